#!/usr/bin/env python3
# Writes the seed files of fuzz_dds_texture (run from the repository root): DXT1 with mips, DXT5, A8R8G8B8, a cube.
import struct


def header(w, h, mips, fourcc, caps2=0):
    b = bytearray(128)
    b[0:4] = b"DDS "
    struct.pack_into("<IIIII", b, 4, 124, 0x1007 | (0x20000 if mips else 0), h, w, 0)
    struct.pack_into("<I", b, 28, mips)
    struct.pack_into("<I", b, 76, 32)
    if fourcc:
        struct.pack_into("<II", b, 80, 4, fourcc)
    else:
        struct.pack_into("<IIIIIII", b, 80, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    struct.pack_into("<II", b, 108, 0x1000, caps2)
    return bytes(b)


DXT1, DXT5 = 0x31545844, 0x35545844
out = "fuzz/corpus/fuzz_dds_texture/"
open(out + "dxt1_mips.dds", "wb").write(header(8, 8, 3, DXT1) + bytes(range(32)) + bytes(8) + bytes(8))
open(out + "dxt5.dds", "wb").write(
    header(4, 4, 1, DXT5) + bytes([255, 0, 1, 2, 3, 4, 5, 6, 0x1F, 0xF8, 0, 0, 0x1B, 0xE4, 0x1B, 0xE4]))
open(out + "argb.dds", "wb").write(header(2, 2, 0, 0) + bytes(range(16)))
open(out + "cube.dds", "wb").write(header(4, 4, 1, DXT1, 0xFE00) + bytes(48))
