#!/usr/bin/env python3
"""docs/manual/xwd_to_png.py turns window dumps into the manual's pictures: a dump made here, of
known colours (the development environment's background #1e1d23 among them), comes out of it
with every pixel in its own colour, whatever the dump's pixel size, byte order, colour masks,
colour table and line padding."""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'docs',
                      'manual', 'xwd_to_png.py')

# Two rows of three pixels: pure red, green and blue tell a swapped or shifted channel at once.
PIXELS = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
          [(0x1e, 0x1d, 0x23), (255, 255, 255), (0x80, 0x80, 0x00)]]
RGB = (0xFF0000, 0x00FF00, 0x0000FF)
BGR = (0x0000FF, 0x00FF00, 0xFF0000)

# bits per pixel, byte order (0 least significant byte first), masks, colour table entries
CASES = [
    (32, 0, RGB, 0),
    (32, 1, RGB, 0),
    (32, 0, BGR, 0),
    (24, 0, RGB, 0),
    (24, 1, BGR, 0),
    (32, 0, RGB, 256),  # Xvfb's dumps carry a colour table before the pixels
]


def shift(mask):
    return (mask & -mask).bit_length() - 1


def make_xwd(bits, byte_order, masks, colours):
    height, width = len(PIXELS), len(PIXELS[0])
    step = bits // 8
    bytes_per_line = width * step + 4  # padded beyond the pixels, as servers may
    name = b'shot\x00'
    header_size = 100 + len(name)
    header = [header_size, 7, 2, 24, width, height, 0, byte_order, 32, byte_order, 32, bits,
              bytes_per_line, 4, masks[0], masks[1], masks[2], 8, 256, colours, width, height,
              0, 0, 0]
    data = struct.pack('>25I', *header) + name
    data += b''.join(struct.pack('>IHHHBB', i, i * 257, i * 257, i * 257, 7, 0)
                     for i in range(colours))
    for row in PIXELS:
        line = b''
        for colour in row:
            value = sum(c << shift(m) for c, m in zip(colour, masks))
            line += value.to_bytes(step, 'little' if byte_order == 0 else 'big')
        data += line + b'\xee' * (bytes_per_line - len(line))
    return data


def read_png(path):
    with open(path, 'rb') as source:
        data = source.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    position, idat, width, height = 8, b'', 0, 0
    while position < len(data):
        length, kind = struct.unpack('>I4s', data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour_type = struct.unpack('>IIBB', body[:10])
            assert (depth, colour_type) == (8, 2), 'not 8-bit RGB'
        elif kind == b'IDAT':
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    rows, stride = [], 1 + 3 * width
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        assert line[0] == 0, 'a filtered row'
        rows.append([tuple(line[1 + 3 * x:4 + 3 * x]) for x in range(width)])
    return rows


def main():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for bits, byte_order, masks, colours in CASES:
            case = '%d bits, byte order %d, masks %s, %d colours' % (
                bits, byte_order, '/'.join('%06x' % m for m in masks), colours)
            dump = os.path.join(folder, 'in.xwd')
            picture = os.path.join(folder, 'out.png')
            with open(dump, 'wb') as out:
                out.write(make_xwd(bits, byte_order, masks, colours))
            run = subprocess.run([sys.executable, SCRIPT, dump, picture], capture_output=True,
                                 text=True)
            if run.returncode != 0:
                failures.append('%s: exit %d: %s' % (case, run.returncode, run.stderr.strip()))
                continue
            got = read_png(picture)
            if got != PIXELS:
                failures.append('%s: got %s, expected %s' % (case, got, PIXELS))
    for failure in failures:
        print('FAIL ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
