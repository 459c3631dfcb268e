#!/usr/bin/env python3
"""Prints the PE header facts a release depends on, one file a line:

    FILE machine=i386 timestamp=0 checksum=0x0002a3ca computed=0x0002a3ca signature=0

`timestamp` is the link time stamp (0: none), `checksum` the header's check
sum and `computed` the sum of the file as it is, `signature` the size of the
Authenticode certificate table (0: not signed).

    pe-info.py --check-reproducible FILE...   exit 1 unless every file has no
                                              time stamp and a right checksum
"""
import array
import struct
import sys

MACHINES = {0x14C: "i386", 0x8664: "x86_64"}


def pe_checksum(data, checksum_offset):
    size = len(data)
    words = array.array("H", data + b"\0" * (size % 2))
    if sys.byteorder != "little":
        words.byteswap()
    total = sum(words)
    # The checksum field itself counts as zero.
    lo, hi = struct.unpack_from("<HH", data, checksum_offset)
    total -= lo + hi
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return (total + size) & 0xFFFFFFFF


def info(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"MZ":
        raise ValueError("not an MZ executable")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE header")
    machine, _sections, timestamp = struct.unpack_from("<HHI", data, pe + 4)
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    if magic == 0x10B:
        directories = opt + 96
    elif magic == 0x20B:
        directories = opt + 112
    else:
        raise ValueError("unknown optional header 0x%x" % magic)
    checksum_offset = opt + 64
    checksum = struct.unpack_from("<I", data, checksum_offset)[0]
    _cert_offset, cert_size = struct.unpack_from("<II", data, directories + 4 * 8)
    return {
        "machine": MACHINES.get(machine, hex(machine)),
        "timestamp": timestamp,
        "checksum": checksum,
        "computed": pe_checksum(data, checksum_offset),
        "signature": cert_size,
    }


def main(argv):
    check = argv[:1] == ["--check-reproducible"]
    files = argv[1:] if check else argv
    if not files:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = 0
    for path in files:
        try:
            i = info(path)
        except (OSError, ValueError, struct.error) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            bad += 1
            continue
        print("%s machine=%s timestamp=%d checksum=0x%08x computed=0x%08x signature=%d"
              % (path, i["machine"], i["timestamp"], i["checksum"], i["computed"], i["signature"]))
        if check and (i["timestamp"] != 0 or i["checksum"] != i["computed"]):
            print("%s: has a link time stamp or a wrong checksum" % path, file=sys.stderr)
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
