#!/usr/bin/env python3
"""Draws the fuel-card screens' pictures into this folder, for the scale-2 screen (name@2x.*): the
fuel company's banner, the card icon, the station shop's banner and its six goods-class tiles. Shapes
come from make_images.py; pictures named .jpg are encoded by `cjpeg` (Debian: libjpeg-turbo-progs).
python3 assets/make_fuelcard_images.py"""

import math
import os
import subprocess

from make_images import HERE, render_rect, write_png_file, box, box_outline, disc, minus, path, polygon, ring, segment, union

RED = (206, 32, 41)
DEEP_RED = (150, 18, 28)
YELLOW = (255, 204, 0)
WHITE = (255, 255, 255)


def picture(name, width_pt, height_pt, shade):
    stem, ext = os.path.splitext(name)
    width, height = width_pt * 2, height_pt * 2
    # The shade works in square units: y runs to height / width down the picture.
    aspect = height / width
    rows = render_rect(width, height, lambda x, y: tuple(shade(x, y * aspect)) + (255,), samples=2)
    target = os.path.join(HERE, stem + "@2x" + ext)
    if ext == ".png":
        write_png_file(target, width, height, rows)
        return
    # cjpeg reads a binary PPM: RGB rows without alpha.
    ppm = b"P6 %d %d 255\n" % (width, height) + b"".join(
        bytes(b for i, b in enumerate(r) if i % 4 != 3) for r in rows)
    with open(target, "wb") as out:
        subprocess.run(["cjpeg", "-quality", "85"], input=ppm, stdout=out, check=True)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def layers(background, *parts):
    """background(x, y) -> colour; parts: (shape, colour) drawn in order, the last on top."""
    def shade(x, y):
        colour = background(x, y)
        for shape, c in parts:
            if shape(x, y):
                colour = c(x, y) if callable(c) else c
        return colour
    return shade


def petals(cx, cy, r, count):
    """The fuel company's sun: petals around a disc."""
    def inside(x, y):
        dx, dy = x - cx, y - cy
        d = math.hypot(dx, dy)
        if d > r:
            return False
        a = math.atan2(dy, dx) * count / 2
        return d < r * (0.35 + 0.65 * abs(math.cos(a)))
    return inside


def pump(x0, y0, s):
    """A fuel pump of height s standing at (x0, y0) top-left."""
    body = box(x0, y0, x0 + 0.45 * s, y0 + s, 0.04 * s)
    window = box(x0 + 0.08 * s, y0 + 0.1 * s, x0 + 0.37 * s, y0 + 0.35 * s, 0.02 * s)
    hose = path([(x0 + 0.45 * s, y0 + 0.3 * s), (x0 + 0.62 * s, y0 + 0.36 * s), (x0 + 0.62 * s, y0 + 0.8 * s),
                 (x0 + 0.7 * s, y0 + 0.86 * s)], 0.05 * s)
    return union(minus(body, window), hose)


# ---------------------------------------------------------------- the pictures

def banner():
    sky = lambda x, y: mix(RED, DEEP_RED, y / 0.5)
    road = polygon([(0.0, 0.5), (1.0, 0.5), (1.0, 0.42), (0.0, 0.46)])
    stripe = polygon([(0.0, 0.40), (1.0, 0.30), (1.0, 0.33), (0.0, 0.43)])
    return layers(sky, (stripe, YELLOW), (road, (120, 12, 20)),
                  (petals(0.2, 0.22, 0.14, 10), YELLOW), (disc(0.2, 0.22, 0.045), RED),
                  (pump(0.66, 0.08, 0.32), WHITE))


def card_icon():
    card = box(0.08, 0.2, 0.92, 0.8, 0.08)
    band = box(0.08, 0.33, 0.92, 0.42)
    sun = petals(0.7, 0.62, 0.12, 8)
    return layers(lambda x, y: WHITE, (card, RED), (band, YELLOW), (sun, YELLOW))


def shop_banner():
    sky = lambda x, y: mix((120, 170, 210), (200, 225, 240), y / 0.4)
    wall = box(0.12, 0.14, 0.88, 0.4)
    awning = lambda x, y: 0.1 <= x <= 0.9 and 0.1 <= y <= 0.17
    awning_colour = lambda x, y: RED if int((x - 0.1) / 0.05) % 2 == 0 else WHITE
    window = box(0.17, 0.21, 0.47, 0.34, 0.01)
    door = box(0.56, 0.21, 0.7, 0.4, 0.01)
    sign = box(0.3, 0.04, 0.7, 0.1, 0.01)
    goods = union(*[box(0.19 + 0.055 * i, 0.26, 0.23 + 0.055 * i, 0.34) for i in range(5)])
    return layers(sky, (wall, (245, 238, 225)), (awning, awning_colour), (window, (180, 215, 235)),
                  (goods, (230, 150, 40)), (door, (110, 80, 60)), (sign, YELLOW), (petals(0.5, 0.07, 0.025, 8), RED))


def tile(background, *parts):
    bg = lambda x, y: mix(background, tuple(min(255, c + 40) for c in background), y / 1.2)
    return layers(bg, *parts)


TILES = {
    # grain and groceries: a rice sack
    "OilShopClass_1.png": tile((214, 160, 90),
                               (polygon([(0.3, 0.35), (0.7, 0.35), (0.78, 0.95), (0.22, 0.95)]), (245, 230, 200)),
                               (box(0.36, 0.28, 0.64, 0.36, 0.03), (200, 170, 120)),
                               (disc(0.5, 0.68, 0.09), (200, 60, 40))),
    # lubricating oil: a can with a spout
    "oilClass1.png": tile((30, 60, 120),
                          (box(0.28, 0.35, 0.72, 0.95, 0.04), YELLOW),
                          (box(0.42, 0.26, 0.58, 0.36, 0.02), (220, 170, 0)),
                          (box(0.28, 0.55, 0.72, 0.7), (30, 30, 30))),
    # cigarettes: a pack
    "oilClass2.jpg": tile((120, 120, 125),
                          (box(0.3, 0.3, 0.7, 0.95, 0.02), WHITE),
                          (box(0.3, 0.3, 0.7, 0.5, 0.02), RED),
                          (union(*[box(0.36 + 0.1 * i, 0.22, 0.42 + 0.1 * i, 0.32) for i in range(3)]),
                           (230, 200, 150))),
    # snacks: biscuits
    "oilClass3.jpg": tile((240, 140, 40),
                          (union(disc(0.38, 0.55, 0.16), disc(0.62, 0.78, 0.16)), (250, 215, 140)),
                          (union(*[disc(0.33 + 0.08 * (i % 2), 0.5 + 0.08 * (i // 2), 0.02) for i in range(4)]
                                 + [disc(0.57 + 0.08 * (i % 2), 0.73 + 0.08 * (i // 2), 0.02) for i in range(4)]),
                           (150, 90, 40))),
    # drinks: a bottle
    "oilClass4.jpg": tile((40, 170, 200),
                          (union(box(0.36, 0.45, 0.64, 1.0, 0.06), polygon([(0.36, 0.47), (0.45, 0.3), (0.55, 0.3),
                                                                             (0.64, 0.47)]),
                                 box(0.45, 0.18, 0.55, 0.32)), (220, 245, 250)),
                          (box(0.36, 0.62, 0.64, 0.78), RED)),
    # wine and spirits: a bottle and a glass
    "oilClass5.png": tile((110, 20, 40),
                          (union(box(0.22, 0.5, 0.46, 1.0, 0.05), box(0.3, 0.25, 0.38, 0.52)), (30, 80, 40)),
                          (union(polygon([(0.56, 0.55), (0.8, 0.55), (0.72, 0.75), (0.64, 0.75)]),
                                 box(0.67, 0.75, 0.69, 0.95), box(0.6, 0.94, 0.76, 0.97)), (240, 235, 235)),
                          (box(0.25, 0.66, 0.43, 0.8), (240, 220, 160))),
}


def main():
    picture("20087105751846076441.png", 375, 188, banner())
    picture("11525063_025786.png", 30, 30, card_icon())
    picture("aadff.png", 375, 150, shop_banner())
    for name, shade in TILES.items():
        picture(name, 120, 144, shade)


if __name__ == "__main__":
    main()
