#!/usr/bin/env python3
"""Draws the screen editor's timer picture, a silver stopwatch on a transparent ground, as the
64 x 64 PNG timer.png beside this file. Run it again after changing the drawing.

Usage: screens/base/items/draw_timer.py   (from anywhere)
"""
import math
import os
import struct
import zlib

SIZE = 64
SAMPLES = 4  # per side of a pixel

CASE = (192, 196, 202)
CASE_EDGE = (112, 118, 126)
DIAL = (255, 255, 255)
TICK = (70, 74, 80)
SUB_DIAL = (150, 156, 164)
RED = (200, 40, 36)
DARK = (40, 42, 46)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    inner, outer = (r - width / 2) ** 2, (r + width / 2) ** 2
    return lambda x, y: inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def stroke(x0, y0, x1, y1, width):
    """A line with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2

    return inside


def hand(cx, cy, degrees, length, width):
    a = math.radians(degrees - 90)  # 0 degrees points up, clockwise
    return stroke(cx, cy, cx + length * math.cos(a), cy + length * math.sin(a), width)


def shapes():
    cx, cy = 32.0, 36.0
    out = [
        (box(27, 2, 37, 7), CASE_EDGE),          # the crown
        (box(29.5, 6, 34.5, 12), CASE),          # its stem
        (ring(50, 13, 4, 2.2), CASE_EDGE),       # the ring at the top right
        (box(55, 31, 61, 39), CASE_EDGE),        # the push button on the right
        (disc(cx, cy, 26), CASE_EDGE),
        (disc(cx, cy, 24.2), CASE),
        (disc(cx, cy, 20.5), DIAL),
    ]
    for k in range(12):
        a = math.radians(k * 30 - 90)
        inner = 16.5 if k % 3 == 0 else 18
        out.append((stroke(cx + inner * math.cos(a), cy + inner * math.sin(a),
                           cx + 19.5 * math.cos(a), cy + 19.5 * math.sin(a),
                           1.6 if k % 3 == 0 else 1.0), TICK))
    out += [
        (ring(cx, cy - 8, 4.5, 1.0), SUB_DIAL),  # the two small dials
        (ring(cx, cy + 8, 4.5, 1.0), SUB_DIAL),
        (hand(cx, cy - 8, 120, 3.5, 1.0), SUB_DIAL),
        (hand(cx, cy + 8, 300, 3.5, 1.0), SUB_DIAL),
        (hand(cx, cy, 300, 12, 2.6), DARK),      # the dark hand
        (hand(cx, cy, 50, 18, 1.8), RED),        # the red hand
        (disc(cx, cy, 2.2), DARK),
    ]
    return out


def render():
    drawing = shapes()
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # PNG filter: none
        for px in range(SIZE):
            r = g = b = a = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None
                    for inside, c in drawing:
                        if inside(x, y):
                            colour = c
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            n = SAMPLES * SAMPLES
            if a:
                row += bytes([r // a, g // a, b // a, 255 * a // n])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "timer.png"), "wb") as f:
        f.write(png(render()))
