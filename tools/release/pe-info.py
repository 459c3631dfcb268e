#!/usr/bin/env python3
"""Prints the PE header facts a release depends on, one file a line:

    FILE machine=i386 timestamp=0 checksum=0x0002a3ca computed=0x0002a3ca signature=0

`timestamp` is the link time stamp (0: none), `checksum` the header's check
sum and `computed` the sum of the file as it is, `signature` the size of the
Authenticode certificate table (0: not signed).

    pe-info.py --check-reproducible FILE...   exit 1 unless every file has no
                                              time stamp and a right checksum
    pe-info.py --resource FILE TYPE NAME OUT  write the resource TYPE NAME (names,
                                              or numbers: 16 1 is the version) to OUT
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


def headers(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, pe + 6)[0]
    opt_size = struct.unpack_from("<H", data, pe + 20)[0]
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    directories = opt + (96 if magic == 0x10B else 112)
    sections = []
    for i in range(count):
        at = opt + opt_size + 40 * i
        vsize, vaddr, rsize, raddr = struct.unpack_from("<IIII", data, at + 8)
        sections.append((vaddr, max(vsize, rsize), raddr))
    return directories, sections


def resource(path, type_name, name):
    """The bytes of the resource of the named type and name."""
    with open(path, "rb") as f:
        data = f.read()
    directories, sections = headers(data)
    rva, _size = struct.unpack_from("<II", data, directories + 2 * 8)

    def offset(at_rva):
        for vaddr, size, raddr in sections:
            if vaddr <= at_rva < vaddr + size:
                return at_rva - vaddr + raddr
        raise ValueError("address 0x%x lies in no section" % at_rva)

    base = offset(rva)

    def entries(table):
        named, ids = struct.unpack_from("<HH", data, base + table + 12)
        for i in range(named + ids):
            key, target = struct.unpack_from("<II", data, base + table + 16 + 8 * i)
            if key & 0x80000000:
                at = base + (key & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, at)[0]
                key = data[at + 2:at + 2 + 2 * length].decode("utf-16-le").upper()
            yield key, target

    def find(table, wanted):
        wanted = int(wanted) if wanted.isdigit() else wanted.upper()
        for key, target in entries(table):
            if key == wanted:
                if not target & 0x80000000:
                    raise ValueError("bad resource directory")
                return target & 0x7FFFFFFF
        raise KeyError(wanted)

    names = find(find(0, type_name), name)
    for _lang, target in entries(names):
        data_rva, size = struct.unpack_from("<II", data, base + target)
        start = offset(data_rva)
        return data[start:start + size]
    raise KeyError(name)


def main(argv):
    if argv[:1] == ["--resource"]:
        if len(argv) != 5:
            print(__doc__.strip(), file=sys.stderr)
            return 2
        try:
            blob = resource(argv[1], argv[2], argv[3])
        except KeyError:
            print("%s: no resource %s %s" % (argv[1], argv[2], argv[3]), file=sys.stderr)
            return 1
        with open(argv[4], "wb") as f:
            f.write(blob)
        return 0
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
