#!/usr/bin/env python3
"""Converts an X window dump (xwd, 24 or 32 bits per pixel, ZPixmap) into a PNG, with the
standard library only: xwd_to_png.py in.xwd out.png"""
import struct
import sys
import zlib


def read_xwd(data):
    header = struct.unpack('>25I', data[:100])
    header_size, _version, _format, _depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    # Field 13 is the visual class; the three colour masks follow it.
    red_mask, green_mask, blue_mask = header[14], header[15], header[16]
    # The dump holds one 12-byte colour entry per colour (field 19) after the header.
    colours = header[19]
    pixels = data[header_size + 12 * colours:]
    if bits_per_pixel not in (24, 32):
        raise SystemExit('only 24 and 32 bits per pixel are handled, not %d' % bits_per_pixel)
    step = bits_per_pixel // 8
    order = '<' if byte_order == 0 else '>'

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        row = bytearray()
        for x in range(width):
            chunk = line[x * step:(x + 1) * step]
            value = int.from_bytes(chunk, 'little' if order == '<' else 'big')
            row += bytes(((value & m) >> s) & 0xFF
                         for m, s in zip((red_mask, green_mask, blue_mask), shifts))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b''.join(b'\x00' + row for row in rows)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        out.write(chunk(b'IEND', b''))


if __name__ == '__main__':
    with open(sys.argv[1], 'rb') as source:
        width, height, rows = read_xwd(source.read())
    write_png(sys.argv[2], width, height, rows)
