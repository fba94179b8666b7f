#!/usr/bin/env python3
"""Writes a small folder tree of pictures for the Pixmoor demo: make_pictures.py FOLDER"""
import os
import struct
import sys


def write_bmp(path, width, height, colour):
    """A 24-bit BMP with a diagonal stripe pattern in the colour."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            shade = 1.0 if (x + y) // 8 % 2 == 0 else 0.6
            r, g, b = (int(c * shade) for c in colour)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    pixels = b"".join(reversed(rows))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, "wb") as out:
        out.write(header + info + pixels)


def main():
    root = sys.argv[1]
    tree = {
        "Pictures": [("sunset.bmp", (230, 120, 40)), ("sea.bmp", (40, 110, 220))],
        os.path.join("Pictures", "Garden"): [("roses.bmp", (200, 30, 60)), ("lawn.bmp", (60, 170, 60))],
        os.path.join("Pictures", "Garden", "Winter"): [("snow.bmp", (235, 235, 245))],
        os.path.join("Pictures", "Trips"): [("alps.bmp", (120, 120, 160))],
    }
    for folder, pictures in tree.items():
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        for name, colour in pictures:
            write_bmp(os.path.join(root, folder, name), 64, 48, colour)
    with open(os.path.join(root, "Pictures", "notes.txt"), "w") as notes:
        notes.write("not a picture\n")


if __name__ == "__main__":
    main()
