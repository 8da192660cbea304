#!/usr/bin/env python3
"""Draws the pictures of the goods, cart and payment screens into this folder, with the shapes and
the renderer of make_images.py: the two payment services' marks, the row arrow, the cart button and
the tick boxes. Needs only the Python standard library: python3 assets/make_shop_images.py"""

from make_images import GREY, THEME, WHITE, both_scales, box, disc, icon, minus, path, polygon, ring, union

WECHAT_GREEN = (26, 173, 25)
ALIPAY_BLUE = (0, 160, 233)


def on_tile(colour, mark):
    """A rounded tile of the colour with the mark in white."""
    tile = box(0.04, 0.04, 0.96, 0.96, 0.2)

    def shade(x, y):
        if not tile(x, y):
            return (0, 0, 0, 0)
        return WHITE + (255,) if mark(x, y) else colour + (255,)
    return shade


# Two speech bubbles, the larger one behind.
wechat_mark = union(disc(0.40, 0.42, 0.22), polygon([(0.26, 0.56), (0.22, 0.70), (0.36, 0.62)]),
                    minus(disc(0.62, 0.60, 0.17), disc(0.40, 0.42, 0.25)),
                    polygon([(0.72, 0.70), (0.78, 0.82), (0.66, 0.74)]))
# A bold "支"-like mark: a cross bar, a stem and a sweeping stroke.
alipay_mark = union(path([(0.22, 0.30), (0.78, 0.30)], 0.08), path([(0.50, 0.18), (0.50, 0.46)], 0.08),
                    path([(0.28, 0.50), (0.70, 0.50), (0.34, 0.84)], 0.08),
                    path([(0.42, 0.62), (0.80, 0.84)], 0.08))
arrow = path([(0.38, 0.22), (0.64, 0.50), (0.38, 0.78)], 0.09)
cart = union(path([(0.10, 0.22), (0.24, 0.22), (0.34, 0.64), (0.80, 0.64), (0.88, 0.34), (0.28, 0.34)], 0.07),
             disc(0.38, 0.80, 0.07), disc(0.74, 0.80, 0.07))
tick_box = ring(0.5, 0.5, 0.40, 0.07)
tick = path([(0.30, 0.52), (0.45, 0.66), (0.72, 0.36)], 0.09)


def ticked(x, y):
    if disc(0.5, 0.5, 0.44)(x, y):
        return WHITE + (255,) if tick(x, y) else THEME + (255,)
    return (0, 0, 0, 0)


def main():
    both_scales("weixin", 60, on_tile(WECHAT_GREEN, wechat_mark))
    both_scales("alipay", 60, on_tile(ALIPAY_BLUE, alipay_mark))
    both_scales("accmore", 20, icon(arrow, GREY))
    both_scales("btn_cart", 25, icon(cart, WHITE))
    both_scales("cellSelectNo", 20, icon(tick_box, GREY))
    both_scales("cellSelectYes", 20, ticked)


if __name__ == "__main__":
    main()
