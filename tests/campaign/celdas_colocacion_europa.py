#!/usr/bin/env python3
"""Checks the Europe map's placement cache, as the build leaves it: a grid for every province, each with a
usable cell, since a province without one takes no army.

    celdas_colocacion_europa.py CACHE PROVINCES
"""
import struct
import sys

cache, expected = sys.argv[1], int(sys.argv[2])
data = open(cache, "rb").read()
if data[:4] != b"PNEG":
    sys.exit(f"{cache}: not a placement cache")
version, width, depth, count = struct.unpack_from("<IffI", data, 4)
at = 20
empty = []
for _ in range(count):
    (length,) = struct.unpack_from("<H", data, at)
    name = data[at + 2:at + 1 + length].decode()
    at += 2 + length + 4 + 16
    columns, rows = struct.unpack_from("<II", data, at)
    at += 8
    if not any(data[at:at + columns * rows]):
        empty.append(name)
    at += columns * rows
print(f"{count} grids of cells {width} x {depth}")
if count != expected or empty:
    sys.exit(f"{count} grids for {expected} provinces; without a usable cell: {' '.join(empty) or 'none'}")
