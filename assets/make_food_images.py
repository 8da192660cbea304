#!/usr/bin/env python3
"""Draws the pictures of the food screens into this folder, with the shapes and the renderer of
make_images.py: the section arrows of a menu, the delete mark of the search history, and the two ways
of dining (a delivery scooter and a set table). Needs only the Python standard library:
python3 assets/make_food_images.py"""

from make_images import GREY, THEME, WHITE, both_scales, box, disc, icon, minus, path, ring, union

ORANGE = (245, 140, 35)

closed_arrow = path([(0.38, 0.22), (0.64, 0.50), (0.38, 0.78)], 0.10)  # points right: the section is closed
open_arrow = path([(0.22, 0.38), (0.50, 0.64), (0.78, 0.38)], 0.10)    # points down: the section is open
cancel = union(ring(0.5, 0.5, 0.40, 0.07), path([(0.34, 0.34), (0.66, 0.66)], 0.08),
               path([(0.66, 0.34), (0.34, 0.66)], 0.08))


def on_disc(colour, mark):
    """A disc of the colour with the mark in white."""
    round_tile = disc(0.5, 0.5, 0.46)

    def shade(x, y):
        if not round_tile(x, y):
            return (0, 0, 0, 0)
        return WHITE + (255,) if mark(x, y) else colour + (255,)
    return shade


# A scooter with a box on its back.
scooter = union(disc(0.30, 0.70, 0.09), disc(0.70, 0.70, 0.09), path([(0.30, 0.60), (0.62, 0.60), (0.72, 0.34)], 0.07),
                box(0.22, 0.36, 0.46, 0.54, 0.03), path([(0.66, 0.32), (0.78, 0.32)], 0.06))
# A plate between a fork and a knife.
table = union(minus(disc(0.5, 0.5, 0.20), disc(0.5, 0.5, 0.13)), path([(0.20, 0.26), (0.20, 0.74)], 0.06),
              path([(0.14, 0.26), (0.14, 0.42), (0.26, 0.42), (0.26, 0.26)], 0.04),
              path([(0.80, 0.26), (0.80, 0.74)], 0.06))


def main():
    both_scales("jiantousou", 18, icon(closed_arrow, GREY))
    both_scales("jiantoufang", 18, icon(open_arrow, THEME))
    both_scales("cancel", 25, icon(cancel, GREY))
    both_scales("waimai", 60, on_disc(ORANGE, scooter))
    both_scales("yuyue", 60, on_disc(THEME, table))


if __name__ == "__main__":
    main()
