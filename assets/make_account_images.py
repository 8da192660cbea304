#!/usr/bin/env python3
"""Draws the account screens' images into this folder with the shapes and PNG writer of
make_images.py: the header background and avatar placeholders, the form's picture, the address
cards' buttons and the account tab's row icons. python3 assets/make_account_images.py"""

import math
import os

from make_images import (GREY, HERE, render_rect, write_png_file, THEME, WHITE, arc, box, box_outline, disc, icon, minus, path, polygon, ring, segment,
                         union, both_scales)

W = 0.085


def both_rect(name, width, height, shade):
    write_png_file(os.path.join(HERE, name + ".png"), width, height, render_rect(width, height, shade, samples=2))
    write_png_file(os.path.join(HERE, name + "@2x.png"), width * 2, height * 2,
                   render_rect(width * 2, height * 2, shade, samples=2))


def header_background(x, y):
    """The theme colour fading to a lighter teal, with two soft hills along the bottom."""
    t = y
    top = (2, 150, 128)
    bottom = (120, 214, 196)
    c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
    hill = 0.82 + 0.06 * math.sin(x * math.pi * 2.2 + 0.6)
    if y > hill:
        c = tuple(min(255, v + 22) for v in c)
    return c + (255,)


def person(bg, fg):
    """A head and shoulders on a round background."""
    face = disc(0.5, 0.40, 0.17)
    body = minus(disc(0.5, 0.98, 0.33), box(0.0, 0.0, 1.0, 0.68))
    outline = disc(0.5, 0.5, 0.5)

    def shade(x, y):
        if not outline(x, y):
            return (0, 0, 0, 0)
        if face(x, y) or body(x, y):
            return fg + (255,)
        return bg + (255,)
    return shade


def smiley(x, y):
    shape = union(ring(0.5, 0.5, 0.40, W), disc(0.36, 0.40, 0.06), disc(0.64, 0.40, 0.06),
                  arc(0.5, 0.52, 0.20, 0.16, math.radians(20), math.radians(160), W))
    return GREY + (255,) if shape(x, y) else (0, 0, 0, 0)


RED = (226, 82, 72)

BUTTONS = {
    # edit: a pencil
    "btn_edit": (union(path([(0.22, 0.78), (0.72, 0.28)], 0.16), polygon([(0.14, 0.86), (0.18, 0.68), (0.32, 0.82)])),
                 GREY),
    # delete: a bin
    "btn_del": (union(path([(0.15, 0.25), (0.85, 0.25)], W), path([(0.40, 0.25), (0.40, 0.14), (0.60, 0.14), (0.60, 0.25)], W),
                      path([(0.24, 0.32), (0.30, 0.88), (0.70, 0.88), (0.76, 0.32)], W),
                      segment(0.43, 0.42, 0.44, 0.76, 0.06), segment(0.57, 0.42, 0.56, 0.76, 0.06)), GREY),
    # not the default: an empty circle
    "btn_selectNo": (ring(0.5, 0.5, 0.36, W), GREY),
    "cellSelectNo": (ring(0.5, 0.5, 0.36, W), GREY),
}


def check_disc(x, y):
    if not disc(0.5, 0.5, 0.42)(x, y):
        return (0, 0, 0, 0)
    tick = path([(0.30, 0.52), (0.45, 0.66), (0.72, 0.36)], 0.10)
    return WHITE + (255,) if tick(x, y) else THEME + (255,)


ROWS = {
    # my orders: a list on a sheet
    "cell_myOrder": union(box_outline(0.18, 0.10, 0.82, 0.90, 0.08, W), segment(0.32, 0.34, 0.68, 0.34, W),
                          segment(0.32, 0.52, 0.68, 0.52, W), segment(0.32, 0.70, 0.56, 0.70, W)),
    # delivery addresses: a pin
    "cell_myAddress": union(arc(0.5, 0.40, 0.27, 0.27, math.radians(150), math.radians(390), W),
                            path([(0.27, 0.54), (0.50, 0.88), (0.73, 0.54)], W), disc(0.5, 0.40, 0.09)),
    # personal information: a card with a person
    "cell_myInfo": union(box_outline(0.08, 0.18, 0.92, 0.82, 0.08, W), ring(0.34, 0.42, 0.09, 0.07),
                         arc(0.34, 0.70, 0.15, 0.12, math.pi, 2 * math.pi, 0.07), segment(0.56, 0.40, 0.80, 0.40, W),
                         segment(0.56, 0.60, 0.76, 0.60, W)),
    # password: a padlock
    "cell_myPwd": union(box(0.20, 0.44, 0.80, 0.90, 0.08), arc(0.5, 0.44, 0.20, 0.24, math.pi, 2 * math.pi, W)),
}


def main():
    both_rect("userbg", 375, 200, header_background)
    both_scales("defultHead11", 100, person((235, 240, 239), (178, 196, 192)))
    both_scales("defultHeadEdit", 50, person((230, 230, 230), (170, 170, 170)))
    both_scales("biaoqing_1", 25, smiley)
    for name, (shape, colour) in BUTTONS.items():
        both_scales(name, 18, icon(shape, colour))
    both_scales("cellSelectYes", 18, check_disc)
    for name, shape in ROWS.items():
        both_scales(name, 25, icon(shape, THEME))


if __name__ == "__main__":
    main()
