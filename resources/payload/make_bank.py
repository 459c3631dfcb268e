#!/usr/bin/env python3
"""Writes a sound bank for the setup's payload.

    make_bank.py OUT NAME SIZE VERSION

The bank begins with NAME in lower case as its four-byte tag and carries
VERSION as the byte at offset 6; the rest is a deterministic byte stream drawn
from the name, so the same arguments always give the same file.
"""
import hashlib
import os
import sys


def bank_bytes(name: str, size: int, version: int) -> bytes:
    tag = name.lower().encode("ascii")
    if len(tag) != 4:
        raise ValueError(f"bank name must have four letters: {name!r}")
    if not 0 <= version <= 255:
        raise ValueError(f"version byte out of range: {version}")
    if size < 7:
        raise ValueError(f"a bank needs at least 7 bytes: {size}")
    body = bytearray(hashlib.shake_256(b"sylv bank " + tag).digest(size))
    body[0:4] = tag
    body[4:6] = b"\x00\x00"
    body[6] = version
    return bytes(body)


def main(argv: list) -> int:
    if len(argv) != 5:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out, name, size, version = argv[1], argv[2], int(argv[3]), int(argv[4])
    data = bank_bytes(name, size, version)
    # Build folders of one clone share the banks: a file of its own to write,
    # then one rename, so that two builds making the same bank never mix.
    tmp = f"{out}.{os.getpid()}.tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
