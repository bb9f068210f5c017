#!/usr/bin/env python3
"""Writes the seed inputs of the file-system fuzzers into fuzz/corpus/ (run from the repository root)."""
import io
import os
import struct
import zipfile

PACK_KEY = 0xA7  # the byte laid over disguised packs (core/files/PackFile.h)


def small_pack(method):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        z.writestr("Texto/DefText.sb", "TEXT { HELLO \"Hello\" }\n" * 20)
        z.writestr("FONTS/DEFAULT.FNT", bytes(range(64)))
        z.writestr("ui/", b"")
        z.writestr("empty.txt", b"")
        z.comment = b"seed"
    return out.getvalue()


def chunk(ident, body):
    return struct.pack("<II", ident, 8 + len(body)) + body


def text(s):
    raw = s.encode("cp1252") + b"\0"
    return struct.pack("<H", len(raw)) + raw


def wide(s):
    raw = s.encode("utf-16-le") + b"\0\0"
    return struct.pack("<H", len(raw) // 2) + raw


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


deflated = small_pack(zipfile.ZIP_DEFLATED)
stored = small_pack(zipfile.ZIP_STORED)
disguised = bytes(b ^ PACK_KEY for b in deflated)
for fuzzer in ("fuzz_pack_index", "fuzz_pack_entry"):
    folder = os.path.join("fuzz", "corpus", fuzzer)
    write(folder, "deflated.zip", deflated)
    write(folder, "stored.zip", stored)
    write(folder, "disguised.zip", disguised)

nested = chunk(2, chunk(0, text("config.sb")) + chunk(1, wide("Ej\u00e9rcito")) + chunk(2, chunk(3, b"\1\2\3\4")))
write(os.path.join("fuzz", "corpus", "fuzz_chunk_reader"), "nested.bin", nested + chunk(0xFFFFFFFF, b""))
