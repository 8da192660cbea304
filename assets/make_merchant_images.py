#!/usr/bin/env python3
"""Draws the pictures of the merchant and reservation screens into this folder, with the shapes and the
PNG writer of make_images.py: the telephone icon of merchant rows and the five reservation-service
tiles. python3 assets/make_merchant_images.py"""

import math

from make_images import WHITE, arc, both_scales, box, disc, icon, path, polygon, ring, segment, union

BLUE = (35, 166, 228)

# a telephone handset
TEL = union(path([(0.22, 0.18), (0.34, 0.18), (0.42, 0.36), (0.34, 0.44)], 0.14),
            arc(0.62, 0.40, 0.28, 0.40, math.radians(120), math.radians(180), 0.14),
            path([(0.56, 0.66), (0.64, 0.58), (0.82, 0.66), (0.82, 0.78)], 0.14))

TILES = [
    # nails: a hand's fingertip with a painted nail
    ((233, 120, 150), union(box(0.38, 0.30, 0.62, 0.80, 0.12), box(0.42, 0.34, 0.58, 0.52, 0.08))),
    # housekeeping: a house
    ((92, 170, 120), union(path([(0.20, 0.50), (0.50, 0.22), (0.80, 0.50)], 0.07),
                           path([(0.30, 0.46), (0.30, 0.78), (0.70, 0.78), (0.70, 0.46)], 0.07))),
    # dry cleaning: a hanger
    ((110, 140, 210), union(arc(0.5, 0.26, 0.07, 0.07, math.radians(180), math.radians(450), 0.05),
                            path([(0.5, 0.33), (0.18, 0.62), (0.82, 0.62), (0.5, 0.33)], 0.06))),
    # designated driver: a steering wheel
    ((240, 160, 60), union(ring(0.5, 0.5, 0.28, 0.07), disc(0.5, 0.5, 0.07),
                           segment(0.22, 0.5, 0.78, 0.5, 0.06), segment(0.5, 0.5, 0.5, 0.78, 0.06))),
    # bottled water: a drop
    ((70, 170, 220), union(disc(0.5, 0.60, 0.20), polygon([(0.5, 0.18), (0.32, 0.52), (0.68, 0.52)]))),
]


def tile(background, shape):
    return lambda x, y: WHITE + (255,) if shape(x, y) else background + (255,)


def main():
    both_scales("tel", 16, icon(TEL, BLUE))
    for i, (background, shape) in enumerate(TILES):
        both_scales("fuwu_item%d" % i, 120, tile(background, shape))


if __name__ == "__main__":
    main()
