#!/usr/bin/env python3
"""Converts uncompressed 8-, 24- or 32-bit BMP files to PNG: bmp_to_png.py IN.bmp OUT.png"""
import struct
import sys
import zlib


def read_bmp(data):
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    header = struct.unpack_from("<I", data, 14)[0]
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if compression not in (0, 3) or bits not in (8, 24, 32):
        raise ValueError("unsupported BMP (%d bits, compression %d)" % (bits, compression))
    palette = []
    if bits == 8:
        used = struct.unpack_from("<I", data, 46)[0] or 256
        start = 14 + header
        palette = [data[start + 4 * i:start + 4 * i + 3][::-1] for i in range(used)]
    bottom_up = height > 0
    height = abs(height)
    stride = (width * bits // 8 + 3) & ~3
    rows = []
    for y in range(height):
        source = height - 1 - y if bottom_up else y
        row = data[offset + source * stride:offset + source * stride + width * bits // 8]
        if bits == 8:
            rows.append(b"".join(palette[i] for i in row))
        else:
            step = bits // 8
            rows.append(b"".join(row[x:x + 3][::-1] for x in range(0, len(row), step)))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: bmp_to_png.py IN.bmp OUT.png")
    with open(sys.argv[1], "rb") as f:
        write_png(sys.argv[2], *read_bmp(f.read()))
