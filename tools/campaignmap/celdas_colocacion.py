#!/usr/bin/env python3
"""Writes an empty placement cache that names the cell size of a map's placement grids.

    celdas_colocacion.py OUT SIZE

The game reads the cell size of the cache beside the map in place of its own and computes every province's
grid anew, then writes the cache whole. The Europe map's provinces are small beside the game's cells (a
thin peninsula like Jutland has none whose four corners all lie inside it), and a province without a usable
cell takes no army at all.
"""
import struct
import sys

out, size = sys.argv[1], float(sys.argv[2])
with open(out, "wb") as f:
    # Magic, version 100, cell width and depth, no grids.
    f.write(b"PNEG" + struct.pack("<IffI", 100, size, size, 0))
