#!/usr/bin/env python3
"""Draws the program's icons: a timeline (a line with three event markers) on
the window background colour, written as .ico files of 32-bit images.

    make_icons.py APP_ICO SMALL_ICO

APP_ICO gets 16, 32 and 48 pixel images, SMALL_ICO the 16 pixel one.
"""
import struct
import sys

BACKGROUND = (0x1E, 0x2D, 0x44)
LINE = (0xE8, 0xEC, 0xF2)
MARKERS = [(0xF2, 0x8C, 0x28), (0x3C, 0xB4, 0x9B), (0x4A, 0x90, 0xE2)]


def draw(size):
    """Rows of (r, g, b, a) pixels, top row first."""
    corner = max(2, size // 6)
    line_half = max(1, size // 24)
    marker_half = max(1, size // 10)
    middle = size // 2
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            # Rounded square: transparent outside the corner circles.
            cx = min(max(x, corner), size - 1 - corner)
            cy = min(max(y, corner), size - 1 - corner)
            if (x - cx) ** 2 + (y - cy) ** 2 > corner ** 2:
                row.append((0, 0, 0, 0))
                continue
            colour = BACKGROUND
            if abs(y - middle) < line_half and size // 8 <= x < size - size // 8:
                colour = LINE
            for i, marker in enumerate(MARKERS):
                mx = size * (i + 1) // 4
                my = middle - size // 5 if i % 2 == 0 else middle + size // 5
                if abs(x - mx) <= marker_half and abs(y - my) <= marker_half:
                    colour = marker
                if x == mx and min(my, middle) <= y <= max(my, middle):
                    colour = marker
            row.append(colour + (255,))
        pixels.append(row)
    return pixels


def bitmap(size):
    """The icon image: a BITMAPINFOHEADER of double height, the colour rows
    bottom-up, then the 1-bit AND mask (all zero: the alpha decides)."""
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b''.join(bytes((b, g, r, a)) for row in reversed(draw(size)) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + colour + bytes(mask_row * size)


def write_icon(path, sizes):
    images = [bitmap(size) for size in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write_icon(sys.argv[1], [16, 32, 48])
    write_icon(sys.argv[2], [16])


if __name__ == '__main__':
    main()
