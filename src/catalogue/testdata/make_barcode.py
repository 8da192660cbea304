#!/usr/bin/env python3
"""Draws the EAN-13 barcode of a demo goods of the sandbox as a PNG for the folder camera of the
end-to-end scan: python3 make_barcode.py 6927135000016 camera/6927135000016.png"""

import struct
import sys
import zlib

L = ["0001101", "0011001", "0010011", "0111101", "0100011", "0110001", "0101111", "0111011", "0110111", "0001011"]
G = ["0100111", "0110011", "0011011", "0100001", "0011101", "0111001", "0000101", "0010001", "0001001", "0010111"]
R = ["1110010", "1100110", "1101100", "1000010", "1011100", "1001110", "1010000", "1000100", "1001000", "1110100"]
PARITY = ["LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG", "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"]


def modules(code):
    digits = [int(c) for c in code]
    bits = "101"
    for i, d in enumerate(digits[1:7]):
        bits += (L if PARITY[digits[0]][i] == "L" else G)[d]
    bits += "01010"
    for d in digits[7:]:
        bits += R[d]
    return bits + "101"


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + r for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    code, path = sys.argv[1], sys.argv[2]
    bits = "0" * 12 + modules(code) + "0" * 12
    scale, height = 3, 180
    row = bytes(0 if b == "1" else 255 for b in bits for _ in range(scale))
    write_png(path, len(row), height, [row] * height)


if __name__ == "__main__":
    main()
