#!/usr/bin/env python3
"""A linker launcher for the release tests: links as asked and, when the
output is the setup, changes one byte in the middle of it (inside the
carried sound banks, which are most of the file) and writes the PE checksum
anew, as a setup changed between the build and its publication would look:
well-formed, no time stamp, its payload one byte off.

    tamper-link.py LINKER ARGS...      (CMAKE_CXX_LINKER_LAUNCHER)

With SYLV_TAMPER=digest it changes one hex digit of the digest the setup
carries for the sound bank syac.3bs instead: the payload as built, the
table of digests one character off.
"""
import importlib.util
import os
import struct
import subprocess
import sys

status = subprocess.call(sys.argv[1:])
if status != 0:
    sys.exit(status)
args = sys.argv[1:]
out = next((args[i + 1] for i in range(len(args) - 1) if args[i] == "-o"), "")
if os.path.basename(out) != "sylvsetup.exe":
    sys.exit(0)

here = os.path.dirname(os.path.abspath(__file__))
module_place = importlib.util.spec_from_file_location("pe_info", os.path.join(here, "../../tools/release/pe-info.py"))
pe_info = importlib.util.module_from_spec(module_place)
module_place.loader.exec_module(pe_info)

with open(out, "rb") as f:
    data = bytearray(f.read())
if os.environ.get("SYLV_TAMPER") == "digest":
    line = data.find(b"SYAC 3BS ")
    if line < 0:
        sys.exit("tamper-link.py: no digest of SYAC 3BS in %s" % out)
    middle = line + len(b"SYAC 3BS ")
    data[middle] = ord("1") if data[middle] == ord("0") else ord("0")
else:
    middle = len(data) // 2
    data[middle] = (data[middle] + 1) % 256
pe = struct.unpack_from("<I", data, 0x3C)[0]
checksum_offset = pe + 24 + 64
struct.pack_into("<I", data, checksum_offset, pe_info.pe_checksum(bytes(data), checksum_offset))
with open(out, "wb") as f:
    f.write(data)
print("tamper-link.py: changed the byte at %d of %s" % (middle, out), file=sys.stderr)
