#!/usr/bin/env python3
"""Draws the player's two cursors as Windows .cur files, each with a
32 x 32 and a 16 x 16 monochrome image:

    102 open_hand.cur      the open hand shown over a zoomed movie, hot spot (8, 8)
    103 pointing_hand.cur  the hand with pointing finger over a button, hot spot (4, 0)

Each picture is 16 x 16; the 32 x 32 image holds it in its top-left corner,
so the hot spot is the same in both sizes. Run it again after changing a
picture:

    python3 player/resources/draw_cursors.py player/resources
"""
import os
import struct
import sys

# '#' black outline, '.' white inside, ' ' transparent.
OPEN_HAND = [
    "      ##        ",
    "   ###..###     ",
    "  #..#..#..#    ",
    "  #..#..#..###  ",
    "  #..#..#..#..# ",
    "  #..#..#..#..# ",
    "###..#..#..#..# ",
    "#..#..........# ",
    "#..#..........# ",
    " #............# ",
    "  #...........# ",
    "  #..........#  ",
    "   #.........#  ",
    "    #.......#   ",
    "    #.......#   ",
    "    #########   ",
]

POINTING_HAND = [
    "    ##          ",
    "   #..#         ",
    "   #..#         ",
    "   #..#         ",
    "   #..###       ",
    "   #..#..###    ",
    "   #..#..#..##  ",
    " ###..#..#..#.# ",
    "#..#..........# ",
    "#.............# ",
    " #............# ",
    "  #..........#  ",
    "   #.........#  ",
    "    #.......#   ",
    "    #.......#   ",
    "    #########   ",
]

CURSORS = [
    ("open_hand.cur", OPEN_HAND, (8, 8)),
    ("pointing_hand.cur", POINTING_HAND, (4, 0)),
]


def rows_of_bits(bits, size):
    """Rows of 0/1 values, bottom row first, each padded to 4 bytes."""
    stride = (size + 31) // 32 * 4
    out = bytearray()
    for y in range(size - 1, -1, -1):
        row = bytearray(stride)
        for x in range(size):
            if bits[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def image(picture, size):
    """One cursor image: header, two colours, the colour (XOR) bits, then
    the mask (AND) bits. Black is mask 0 colour 0, white mask 0 colour 1,
    transparent mask 1 colour 0."""
    colour = [[0] * size for _ in range(size)]
    mask = [[1] * size for _ in range(size)]
    for y, line in enumerate(picture):
        for x, c in enumerate(line):
            if c == "#":
                mask[y][x] = 0
            elif c == ".":
                mask[y][x] = 0
                colour[y][x] = 1
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    return header + palette + rows_of_bits(colour, size) + rows_of_bits(mask, size)


def cursor_file(picture, hot_spot):
    for line in picture:
        assert len(line) == 16, line
    assert len(picture) == 16
    images = [image(picture, 32), image(picture, 16)]
    out = struct.pack("<HHH", 0, 2, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 2, 0, hot_spot[0], hot_spot[1], len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, picture, hot_spot in CURSORS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(cursor_file(picture, hot_spot))


if __name__ == "__main__":
    main()
