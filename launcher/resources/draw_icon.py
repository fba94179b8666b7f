#!/usr/bin/env python3
"""Draws the applet icon (resource 130): a small window with the word
"applet" in it, 32 x 32 pixels in the 16 standard colours, written as a
Windows .ico file. Run it again after changing the picture:

    python3 launcher/resources/draw_icon.py launcher/resources/applet.ico
"""
import struct
import sys

# The 16 standard colours as (red, green, blue), in palette order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, SILVER, GREY, WHITE = 0, 4, 7, 8, 15
CLEAR = None  # transparent

# Lower-case letters three pixels wide on eight rows: two rows of
# ascender, five of x-height, one of descender.
GLYPHS = {
    "a": ["...", "...", "##.", "..#", ".##", "#.#", ".##", "..."],
    "p": ["...", "...", "##.", "#.#", "#.#", "##.", "#..", "#.."],
    "l": [".#.", ".#.", ".#.", ".#.", ".#.", ".#.", "..#", "..."],
    "e": ["...", "...", ".#.", "#.#", "###", "#..", ".##", "..."],
    "t": [".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#", "..."],
}


def draw():
    size = 32
    pixels = [[CLEAR] * size for _ in range(size)]

    def fill(left, top, right, bottom, colour):  # inclusive corners
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                pixels[y][x] = colour

    fill(2, 4, 30, 28, GREY)          # drop shadow, covered but for its edge
    fill(1, 3, 29, 27, BLACK)         # frame
    fill(2, 4, 28, 8, NAVY)           # title bar
    fill(24, 5, 27, 7, SILVER)        # close box
    fill(2, 9, 28, 26, WHITE)         # client area
    x = 4
    for letter in "applet":
        for row, line in enumerate(GLYPHS[letter]):
            for column, mark in enumerate(line):
                if mark == "#":
                    pixels[13 + row][x + column] = BLACK
        x += 4
    return pixels


def ico(pixels):
    size = len(pixels)
    xor_rows = []
    and_rows = []
    for row in reversed(pixels):  # bottom-up, as in every DIB
        nibbles = [BLACK if p is CLEAR else p for p in row]
        xor_rows.append(bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2)))
        bits = 0
        for p in row:
            bits = (bits << 1) | (1 if p is CLEAR else 0)
        and_rows.append(struct.pack(">I", bits))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    image = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, len(image), 0, 0, 16, 0)
    body = header + palette + image
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(body), 6 + 16)
    return directory + entry + body


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "applet.ico", "wb") as out:
        out.write(ico(draw()))
