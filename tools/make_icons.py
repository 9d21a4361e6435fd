#!/usr/bin/env python3
"""Draws the page's PNG icons (web/site/icon-192.png, icon-512.png): the same picture as
icon.svg, with the standard library alone."""
import struct
import zlib
from pathlib import Path

WOOD, LINE, BLACK, WHITE, EDGE = (220, 179, 92), (59, 42, 20), (17, 17, 17), (247, 243, 236), (141, 133, 119)


def pixel(u, v):
    """The colour at (u, v), both from 0 to 64 as in icon.svg."""
    for cx, cy, fill in ((22, 22, BLACK), (42, 42, WHITE), (32, 32, BLACK)):
        d = ((u - cx) ** 2 + (v - cy) ** 2) ** 0.5
        if d <= 8.5:
            return EDGE if fill == WHITE and d > 7.8 else fill
    on_line = any(abs(u - c) < 0.75 for c in (12, 32, 52)) and 12 <= v <= 52
    on_line |= any(abs(v - c) < 0.75 for c in (12, 32, 52)) and 12 <= u <= 52
    return LINE if on_line else WOOD


def png(size):
    rows = b''
    for y in range(size):
        rows += b'\0' + b''.join(bytes(pixel((x + 0.5) * 64 / size, (y + 0.5) * 64 / size)) for x in range(size))
    chunk = lambda kind, data: struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


site = Path(__file__).resolve().parent.parent / 'web' / 'site'
for size in (192, 512):
    (site / f'icon-{size}.png').write_bytes(png(size))
