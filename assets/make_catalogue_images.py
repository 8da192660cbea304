#!/usr/bin/env python3
"""Draws the catalogue's images into this folder with the helpers of make_images.py: the twelve tiles
of the category tab (a colour each and a simple emblem), the telephone and location icons of the
merchant rows and the nearby header, and the scanner's frame. python3 assets/make_catalogue_images.py"""

import math

from make_images import (THEME, WHITE, arc, both_scales, box, box_outline, disc, icon, path, polygon, ring,
                         segment, union)

W = 0.06

# (file name, background colour, emblem)
TILES = [
    ("class_item0", (236, 132, 64), union(box_outline(0.25, 0.35, 0.75, 0.70, 0.02, W),
                                          path([(0.20, 0.35), (0.50, 0.18), (0.80, 0.35)], W))),   # wholesale
    ("class_item1", (222, 86, 74), union(arc(0.5, 0.50, 0.26, 0.18, 0, math.pi, W),
                                         segment(0.20, 0.50, 0.80, 0.50, W))),                    # food: a bowl
    ("class_item2", (176, 136, 70), union(disc(0.5, 0.52, 0.20), segment(0.5, 0.32, 0.58, 0.20, W))),  # produce
    ("class_item3", (74, 126, 204), union(box_outline(0.30, 0.22, 0.70, 0.78, 0.02, W),
                                          box(0.44, 0.62, 0.56, 0.78))),                          # hotel
    ("class_item4", (160, 92, 196), union(ring(0.5, 0.45, 0.18, W), path([(0.5, 0.63), (0.5, 0.80)], W))),  # leisure
    ("class_item579", (86, 170, 88), union(polygon([(0.5, 0.20), (0.76, 0.55), (0.5, 0.80), (0.24, 0.55)]))),  # greens
    ("class_item6", (60, 160, 150), union(polygon([(0.18, 0.75), (0.42, 0.35), (0.58, 0.58), (0.66, 0.46),
                                                   (0.84, 0.75)]), disc(0.70, 0.28, 0.06))),  # countryside
    ("class_item7", (70, 150, 210), union(ring(0.5, 0.5, 0.24, W), path([(0.5, 0.34), (0.5, 0.5), (0.62, 0.58)], W))),  # clock
    ("class_item8", (240, 170, 60), union(disc(0.5, 0.42, 0.16), arc(0.5, 0.80, 0.26, 0.20, math.pi, 2 * math.pi, W))),
    ("class_item9", (214, 160, 40), union(ring(0.5, 0.5, 0.24, W), segment(0.42, 0.42, 0.58, 0.58, W),
                                          segment(0.58, 0.42, 0.42, 0.58, W))),                   # points: a coin
    ("class_item10", (196, 70, 110), union(box_outline(0.20, 0.32, 0.80, 0.68, 0.04, W),
                                           segment(0.60, 0.32, 0.60, 0.68, 0.03))),               # a ticket
    ("class_item16", (200, 50, 50), union(box_outline(0.30, 0.24, 0.62, 0.80, 0.03, W),
                                          path([(0.62, 0.40), (0.74, 0.48), (0.74, 0.70)], W))),  # a fuel pump
]


def tile(colour, emblem):
    return lambda x, y: WHITE + (255,) if emblem(x, y) else colour + (255,)


def search_item():
    # the platform's search item on the theme-coloured bar: a white magnifier
    both_scales("system-item-12", 22, icon(union(ring(0.42, 0.42, 0.26, 0.09), segment(0.62, 0.62, 0.86, 0.86, 0.11)),
                                           WHITE))


def main():
    search_item()
    for name, colour, emblem in TILES:
        both_scales(name, 100, tile(colour, emblem))
    # telephone: a handset
    both_scales("tel", 16, icon(union(arc(0.5, 0.5, 0.32, 0.32, math.radians(100), math.radians(260), 0.16),
                                      disc(0.40, 0.20, 0.10), disc(0.40, 0.80, 0.10)), THEME))
    # location: a pin
    both_scales("dinwei", 20, icon(union(arc(0.5, 0.38, 0.26, 0.26, math.radians(150), math.radians(390), 0.1),
                                         path([(0.28, 0.52), (0.50, 0.90), (0.72, 0.52)], 0.1),
                                         disc(0.5, 0.38, 0.09)), THEME))
    # the scanner's frame: four green corners around a clear window
    green = (34, 200, 90)
    L = 0.16
    corners = union(path([(0.04, 0.04 + L), (0.04, 0.04), (0.04 + L, 0.04)], 0.03),
                    path([(0.96 - L, 0.04), (0.96, 0.04), (0.96, 0.04 + L)], 0.03),
                    path([(0.04, 0.96 - L), (0.04, 0.96), (0.04 + L, 0.96)], 0.03),
                    path([(0.96 - L, 0.96), (0.96, 0.96), (0.96, 0.96 - L)], 0.03))
    both_scales("bg_scanner", 140, icon(corners, green))


if __name__ == "__main__":
    main()
