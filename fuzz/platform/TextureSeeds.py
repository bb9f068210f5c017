#!/usr/bin/env python3
# Writes the seed files of fuzz_dds_texture (run from the repository root): DDS files (DXT1 with mips, DXT5,
# A8R8G8B8, a cube) and small BMP, TGA (run-length) and PNG images.
import struct
import zlib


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


def bmp(w, h):
    stride = (w * 3 + 3) & ~3
    pixels = b"".join(bytes([x * 40 % 256, y * 60 % 256, 200]) for y in range(h) for x in range(w))
    rows = b"".join(pixels[y * w * 3:(y + 1) * w * 3].ljust(stride, b"\0") for y in range(h))
    return (b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(rows), 0, 0, 0, 0) + rows)


def tga_rle(w, h):
    body = b"".join(bytes([0x80 | (w - 1), 10, 20, 30]) for _ in range(h))
    return bytes([0, 0, 10]) + bytes(9) + struct.pack("<HHBB", w, h, 24, 0x20) + body


def png(w, h):
    rows = (b"\0" + b"".join(bytes([x * 50 % 256, y * 70 % 256, 90, 128]) for x in range(w)) for y in range(h))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


open(out + "small.bmp", "wb").write(bmp(3, 2))
open(out + "small.tga", "wb").write(tga_rle(4, 3))
open(out + "small.png", "wb").write(png(4, 4))
