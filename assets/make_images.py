#!/usr/bin/env python3
"""Draws the application's own images into this folder: tab bar icons (grey, and in the theme colour
when selected), the navigation-bar icons (white, for the theme-coloured bar), the placeholder
picture and the launch image of the 375 x 667 point screen at scale 2. Each image is drawn once in unit coordinates and rendered at 1x and @2x, anti-aliased by
4 x 4 supersampling. Needs only the Python standard library: python3 assets/make_images.py"""

import math
import os
import struct
import zlib

GREY = (146, 146, 146)
THEME = (2, 186, 157)  # RGB(0.008, 0.729, 0.616)
WHITE = (255, 255, 255)
HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------- shapes: (x, y) in 0..1 -> inside?

def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2
    return inside


def path(points, width, closed=False):
    pts = points + ([points[0]] if closed else [])
    parts = [segment(*pts[i], *pts[i + 1], width) for i in range(len(pts) - 1)]
    return lambda x, y: any(p(x, y) for p in parts)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= width / 2


def box(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        qx = max(x0 + radius - x, 0.0, x - (x1 - radius))
        qy = max(y0 + radius - y, 0.0, y - (y1 - radius))
        return x0 <= x <= x1 and y0 <= y <= y1 and math.hypot(qx, qy) <= radius + 1e-9
    return inside


def box_outline(x0, y0, x1, y1, radius, width):
    outer = box(x0, y0, x1, y1, radius)
    inner = box(x0 + width, y0 + width, x1 - width, y1 - width, max(radius - width, 0.0))
    return lambda x, y: outer(x, y) and not inner(x, y)


def polygon(points):
    def inside(x, y):
        hit = False
        for i in range(len(points)):
            (ax, ay), (bx, by) = points[i], points[i - 1]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def arc(cx, cy, rx, ry, start, end, width, steps=24):
    pts = [(cx + rx * math.cos(start + (end - start) * i / steps), cy + ry * math.sin(start + (end - start) * i / steps))
           for i in range(steps + 1)]
    return path(pts, width)


# ---------------------------------------------------------------- the images

W = 0.085  # stroke width of the icons

ICONS = {
    # home: a house with a door
    "tab1": union(path([(0.12, 0.50), (0.50, 0.15), (0.88, 0.50)], W),
                  path([(0.24, 0.47), (0.24, 0.86), (0.76, 0.86), (0.76, 0.47)], W),
                  box(0.42, 0.62, 0.58, 0.86)),
    # categories: four tiles
    "tab2": union(box_outline(0.10, 0.10, 0.45, 0.45, 0.06, W), box_outline(0.55, 0.10, 0.90, 0.45, 0.06, W),
                  box_outline(0.10, 0.55, 0.45, 0.90, 0.06, W), box_outline(0.55, 0.55, 0.90, 0.90, 0.06, W)),
    # deals: a price tag
    "tab3": union(path([(0.14, 0.14), (0.52, 0.14), (0.88, 0.50), (0.50, 0.88), (0.14, 0.52)], W, closed=True),
                  disc(0.33, 0.33, 0.075)),
    # nearby: a map pin
    "tab4": union(arc(0.5, 0.40, 0.27, 0.27, math.radians(150), math.radians(390), W),
                  path([(0.27, 0.54), (0.50, 0.88), (0.73, 0.54)], W),
                  disc(0.5, 0.40, 0.09)),
    # account: a person
    "tab5": union(ring(0.5, 0.33, 0.17, W), arc(0.5, 0.90, 0.34, 0.30, math.pi, 2 * math.pi, W)),
}

BAR = {
    # scan: a frame's corners and the scan line
    "item_saomiao": union(path([(0.12, 0.36), (0.12, 0.12), (0.36, 0.12)], W),
                          path([(0.64, 0.12), (0.88, 0.12), (0.88, 0.36)], W),
                          path([(0.12, 0.64), (0.12, 0.88), (0.36, 0.88)], W),
                          path([(0.64, 0.88), (0.88, 0.88), (0.88, 0.64)], W),
                          segment(0.20, 0.50, 0.80, 0.50, 0.07)),
    # cart: a trolley
    "item_cart": union(path([(0.06, 0.16), (0.20, 0.16), (0.32, 0.66), (0.82, 0.66)], W),
                       path([(0.25, 0.30), (0.90, 0.30), (0.82, 0.56), (0.30, 0.56)], W),
                       disc(0.38, 0.82, 0.075), disc(0.74, 0.82, 0.075)),
    # back to the root: three dots
    "item_dian": union(disc(0.20, 0.5, 0.09), disc(0.50, 0.5, 0.09), disc(0.80, 0.5, 0.09)),
}


def placeholder(x, y):
    """The picture of tiles and rows until theirs has loaded: hills and a sun on light grey."""
    hills = polygon([(0.14, 0.74), (0.38, 0.44), (0.54, 0.62), (0.67, 0.50), (0.86, 0.74)])
    sun = disc(0.68, 0.30, 0.075)
    return (200, 200, 200, 255) if hills(x, y) or sun(x, y) else (238, 238, 238, 255)


# The launch image: the theme colour, a shade lighter at the top, with the home icon's house and the
# nearby icon's pin as a white emblem a little above the middle, and three dots near the foot (what
# shows under a start-up advertisement in the picture's 2:3 shape).
LAUNCH_W, LAUNCH_H = 375, 667
LAUNCH_EMBLEM = (0.30, 0.28, 0.70, 0.50)  # x0, y0, x1, y1 in fractions of the screen


def launch_emblem():
    x0, y0, x1, y1 = LAUNCH_EMBLEM
    aspect = (x1 - x0) * LAUNCH_W / ((y1 - y0) * LAUNCH_H)  # the emblem's box is drawn square
    house = union(path([(0.10, 0.52), (0.50, 0.14), (0.90, 0.52)], 0.07),
                  path([(0.22, 0.48), (0.22, 0.90), (0.78, 0.90), (0.78, 0.48)], 0.07))
    pin = union(arc(0.5, 0.52, 0.14, 0.14, math.radians(150), math.radians(390), 0.06),
                path([(0.38, 0.60), (0.50, 0.80), (0.62, 0.60)], 0.06), disc(0.5, 0.52, 0.05))
    emblem = union(house, pin)
    def inside(u, v):
        # u, v across the emblem's box; the box is wider than high on the screen, so squeeze u
        w = u * aspect - (aspect - 1) / 2
        return 0 <= w <= 1 and emblem(w, v)
    return inside


def launch_image():
    emblem = launch_emblem()
    x0, y0, x1, y1 = LAUNCH_EMBLEM
    dots = union(disc(0.44, 0.925, 0.008 * LAUNCH_H / LAUNCH_W), disc(0.50, 0.925, 0.008 * LAUNCH_H / LAUNCH_W),
                 disc(0.56, 0.925, 0.008 * LAUNCH_H / LAUNCH_W))
    def shade(x, y):
        if x0 <= x <= x1 and y0 <= y <= y1 and emblem((x - x0) / (x1 - x0), (y - y0) / (y1 - y0)):
            return WHITE + (255,)
        if 0.90 <= y <= 0.95 and dots(x, 0.925 + (y - 0.925) * LAUNCH_H / LAUNCH_W):
            return WHITE + (255,)
        lift = 0.18 * (1 - y)  # towards white at the top
        return tuple(round(c + (255 - c) * lift) for c in THEME) + (255,)
    return shade


# ---------------------------------------------------------------- rendering and PNG

def render_rect(width, height, shade, samples=4):
    """shade(x, y) -> (r, g, b, a), x and y in 0..1 across the width and the height; samples x samples per
    pixel, averaged by their alpha."""
    rows = []
    n = samples
    for py in range(height):
        row = bytearray()
        for px in range(width):
            acc = [0, 0, 0, 0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = shade((px + (sx + 0.5) / n) / width, (py + (sy + 0.5) / n) / height)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            if acc[3] == 0:
                row += bytes(4)
            else:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                              round(acc[3] / (n * n))])
        rows.append(bytes(row))
    return rows


def render(size, shade):
    return render_rect(size, size, shade)


def write_png_file(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def write_png(name, size, rows):
    write_png_file(os.path.join(HERE, name), size, size, rows)


def icon(shape, colour):
    return lambda x, y: colour + (255,) if shape(x, y) else (0, 0, 0, 0)


def both_scales(name, points, shade):
    write_png(name + ".png", points, render(points, shade))
    write_png(name + "@2x.png", points * 2, render(points * 2, shade))


def main():
    for name, shape in ICONS.items():
        both_scales(name, 25, icon(shape, GREY))
        both_scales(name + "_select", 25, icon(shape, THEME))
    for name, shape in BAR.items():
        both_scales(name, 22, icon(shape, WHITE))
    both_scales("bj", 100, placeholder)
    # At the screen's scale only: the start-up advertisement looks for exactly that.
    write_png_file(os.path.join(HERE, "LaunchImage-667h@2x.png"), LAUNCH_W * 2, LAUNCH_H * 2,
                   render_rect(LAUNCH_W * 2, LAUNCH_H * 2, launch_image(), samples=2))


if __name__ == "__main__":
    main()
