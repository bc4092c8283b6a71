#!/usr/bin/env python3
"""Renders icon.svg (plain rectangles only) to the PNG sizes the window embeds.

Run it after changing icon.svg:  python3 render_icon.py
"""
import re
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SIZES = (16, 32, 48, 64, 128, 256)
SAMPLES = 4  # per pixel and axis


def parse(svg):
    view = [float(v) for v in re.search(r'viewBox="([^"]+)"', svg).group(1).split()]
    rects = []
    for m in re.finditer(r"<rect\b([^>]*)/>", svg):
        a = dict(re.findall(r'(\w+)="([^"]*)"', m.group(1)))
        colour = a["fill"].lstrip("#")
        rects.append((float(a["x"]), float(a["y"]), float(a["width"]), float(a["height"]),
                      float(a.get("rx", 0)), tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))))
    return view, rects


def inside(r, px, py):
    x, y, w, h, rx, _ = r
    if not (x <= px < x + w and y <= py < y + h):
        return False
    if rx <= 0:
        return True
    cx = min(max(px, x + rx), x + w - rx)
    cy = min(max(py, y + rx), y + h - rx)
    return (px - cx) ** 2 + (py - cy) ** 2 <= rx * rx


def render(view, rects, size):
    vx, vy, vw, vh = view
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            acc = [0, 0, 0, 0]
            for sj in range(SAMPLES):
                for si in range(SAMPLES):
                    px = vx + (i + (si + 0.5) / SAMPLES) * vw / size
                    py = vy + (j + (sj + 0.5) / SAMPLES) * vh / size
                    hit = None
                    for r in rects:
                        if inside(r, px, py):
                            hit = r[5]
                    if hit:
                        acc[0] += hit[0]; acc[1] += hit[1]; acc[2] += hit[2]; acc[3] += 255
            n = SAMPLES * SAMPLES
            alpha = acc[3] // n
            if alpha:
                row += bytes([acc[0] * 255 // acc[3], acc[1] * 255 // acc[3], acc[2] * 255 // acc[3], alpha])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, data):
    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b"")


def main():
    view, rects = parse((HERE / "icon.svg").read_text())
    for size in SIZES:
        (HERE / f"icon_{size}.png").write_bytes(png(size, render(view, rects, size)))


if __name__ == "__main__":
    main()
