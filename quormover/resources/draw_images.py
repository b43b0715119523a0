#!/usr/bin/env python3
# Draws the library's 16 x 16 pictures (the bitmap strips and the icons) as PNG files:
# python3 draw_images.py <resources folder>. Bitmaps have a white background, which the
# lists take as transparent; icons have an alpha channel.
import os
import struct
import sys
import zlib

WHITE = (255, 255, 255)


class Canvas:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.pixels = [[background for _ in range(width)] for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y0, colour)
            self.put(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.put(x0, y, colour)
            self.put(x1, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps),
                     colour)

    def save(self, path, alpha):
        rows = b""
        for row in self.pixels:
            rows += b"\0"
            for colour in row:
                if alpha:
                    rows += bytes(colour if len(colour) == 4 else colour + (255,))
                else:
                    rows += bytes(colour[:3])

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data
                    + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6 if alpha else 2, 0, 0, 0)
        with open(path, "wb") as file:
            file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                       + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


class Cell:
    """One 16 x 16 picture at an offset of a canvas."""

    def __init__(self, canvas, index):
        self.canvas, self.dx = canvas, index * 16

    def __getattr__(self, name):
        method = getattr(self.canvas, name)

        def shifted(*args):
            args = list(args)
            count = 4 if name in ("fill", "frame", "line") else 2
            for i in range(0, count, 2):
                args[i] += self.dx
            return method(*args)

        return shifted


NAVY, BLUE, SKY = (0, 0, 128), (40, 90, 200), (170, 200, 240)
GREEN, DARK_GREEN = (40, 160, 60), (0, 100, 30)
YELLOW, GOLD, BROWN = (250, 220, 80), (200, 150, 20), (130, 80, 20)
RED, DARK_RED = (210, 40, 40), (130, 0, 0)
GREY, DARK, BLACK, PAPER = (150, 150, 150), (80, 80, 80), (0, 0, 0), (250, 250, 236)
PURPLE, TEAL, ORANGE = (120, 50, 160), (0, 128, 128), (240, 130, 20)


def window(c, title):
    c.fill(1, 2, 14, 13, PAPER)
    c.frame(1, 2, 14, 13, DARK)
    c.fill(2, 3, 13, 4, title)


def general(c):
    c.fill(3, 3, 12, 12, SKY)
    c.frame(3, 3, 12, 12, BLUE)
    c.fill(6, 6, 9, 9, BLUE)


def dialog(c):
    window(c, BLUE)
    c.fill(4, 7, 11, 7, GREY)
    c.fill(8, 10, 12, 11, GREY)
    c.frame(8, 10, 12, 11, DARK)


def browser(c):
    window(c, BLUE)
    for y in (6, 8, 10, 12):
        c.line(2, y, 13, y, GREY)
    c.line(6, 5, 6, 12, GREY)


def mdi(c):
    c.fill(0, 1, 11, 10, PAPER)
    c.frame(0, 1, 11, 10, DARK)
    c.fill(1, 2, 10, 3, NAVY)
    c.fill(4, 5, 15, 14, PAPER)
    c.frame(4, 5, 15, 14, DARK)
    c.fill(5, 6, 14, 7, BLUE)


def procedure(c):
    c.fill(3, 1, 12, 14, PAPER)
    c.frame(3, 1, 12, 14, DARK)
    for y, x1 in ((4, 10), (6, 8), (8, 10), (10, 9), (12, 7)):
        c.line(5, y, x1, y, DARK_GREEN)


def menu(c):
    c.fill(1, 1, 14, 3, BLUE)
    c.fill(3, 4, 12, 14, PAPER)
    c.frame(3, 4, 12, 14, DARK)
    for y in (6, 9, 12):
        c.line(5, y, 10, y, BLACK)


def reserved(c):
    c.frame(3, 3, 12, 12, GREY)
    c.line(3, 3, 12, 12, GREY)


def error(c):
    c.fill(3, 3, 12, 12, RED)
    c.line(5, 5, 10, 10, WHITE)
    c.line(10, 5, 5, 10, WHITE)


def help_file(c):
    c.fill(2, 1, 13, 14, (230, 240, 255))
    c.frame(2, 1, 13, 14, NAVY)
    c.fill(6, 3, 9, 4, NAVY)
    c.put(10, 5, NAVY), c.put(10, 6, NAVY), c.put(9, 7, NAVY), c.put(8, 8, NAVY)
    c.fill(7, 9, 8, 10, NAVY)
    c.fill(7, 12, 8, 13, NAVY)


def hint(c):
    c.fill(2, 2, 13, 10, YELLOW)
    c.frame(2, 2, 13, 10, GOLD)
    c.line(4, 11, 4, 14, GOLD)
    c.line(5, 11, 7, 11, GOLD)


def report(c):
    c.fill(3, 1, 12, 14, PAPER)
    c.frame(3, 1, 12, 14, DARK)
    c.fill(5, 9, 6, 12, RED)
    c.fill(7, 6, 8, 12, GREEN)
    c.fill(9, 4, 10, 12, BLUE)


def module(c):
    c.fill(1, 4, 14, 13, YELLOW)
    c.frame(1, 4, 14, 13, BROWN)
    c.fill(1, 2, 6, 4, GOLD)
    c.frame(1, 2, 6, 4, BROWN)
    c.fill(4, 7, 6, 9, BLUE)
    c.fill(9, 7, 11, 9, GREEN)


def empty_module(c):
    c.fill(1, 4, 14, 13, (250, 240, 200))
    c.frame(1, 4, 14, 13, GOLD)
    c.fill(1, 2, 6, 4, (250, 240, 200))
    c.frame(1, 2, 6, 4, GOLD)


def z_procedure(c):
    c.fill(2, 2, 13, 13, PURPLE)
    c.line(4, 4, 11, 4, WHITE)
    c.line(11, 5, 4, 10, WHITE)
    c.line(4, 11, 11, 11, WHITE)


def all_objects(c):
    for dx, dy in ((0, 0), (3, 3), (6, 6)):
        c.fill(1 + dx, 1 + dy, 8 + dx, 8 + dy, SKY)
        c.frame(1 + dx, 1 + dy, 8 + dx, 8 + dy, BLUE)


def picture(c):
    c.fill(1, 2, 14, 13, SKY)
    c.frame(1, 2, 14, 13, DARK)
    c.fill(10, 4, 12, 6, YELLOW)
    for x in range(2, 14):
        top = 12 - min(abs(x - 6), 5)
        c.line(x, top, x, 12, GREEN)


def assembly(c):
    c.fill(2, 4, 9, 11, TEAL)
    c.frame(2, 4, 9, 11, DARK)
    c.fill(7, 1, 13, 7, ORANGE)
    c.frame(7, 1, 13, 7, DARK)
    c.fill(6, 9, 14, 14, SKY)
    c.frame(6, 9, 14, 14, DARK)


def developer(c):
    c.fill(5, 1, 10, 6, (240, 200, 160))
    c.frame(5, 1, 10, 6, BROWN)
    c.fill(3, 8, 12, 14, BLUE)
    c.frame(3, 8, 12, 14, NAVY)


def application(c):
    window(c, DARK_GREEN)
    c.fill(4, 7, 7, 10, GREEN)
    c.fill(9, 7, 12, 10, ORANGE)


def sql_query(c):
    c.fill(3, 1, 12, 14, PAPER)
    c.frame(3, 1, 12, 14, DARK)
    c.fill(5, 4, 10, 5, BLUE)
    c.fill(5, 7, 8, 8, BLUE)
    c.fill(5, 10, 10, 11, BLUE)


def strip(pictures, path):
    canvas = Canvas(16 * len(pictures), 16, WHITE)
    for index, draw in enumerate(pictures):
        draw(Cell(canvas, index))
    canvas.save(path, alpha=False)


def grey_copy(draw):
    def drawn(c):
        draw(c)
        for y in range(16):
            for x in range(16):
                r, g, b = c.canvas.pixels[y][c.dx + x][:3]
                if (r, g, b) != WHITE:
                    level = (r * 30 + g * 59 + b * 11) // 100
                    level = 120 + level * 110 // 255
                    c.canvas.pixels[y][c.dx + x] = (level, level, level)
    return drawn


def icon(draw, path):
    canvas = Canvas(16, 16, (0, 0, 0, 0))
    draw(Cell(canvas, 0))
    canvas.save(path, alpha=True)


def main(folder):
    # By object type code: 0 general, 1 dialog, 2 browser, 3 MDI window, 4 procedure,
    # 5 menu, 6 reserved, 7 error, 8 help, 9 hint, 10 report, 11 module, 12 Z procedure,
    # 13 all objects, 14 an empty module.
    strip([general, dialog, browser, mdi, procedure, menu, reserved, error, help_file, hint,
           report, module, z_procedure, all_objects, empty_module],
          os.path.join(folder, "bitmap", "19012.png"))
    # The tabs: objects, modules, reports, pictures, help files, assemblies; then grey.
    tabs = [all_objects, module, report, picture, help_file, assembly]
    strip(tabs + [grey_copy(t) for t in tabs], os.path.join(folder, "bitmap", "27007.png"))
    # By the kind code of a key: 13 an assembly, 14 a picture.
    strip([general, dialog, browser, mdi, procedure, menu, reserved, error, help_file, hint,
           report, module, z_procedure, assembly, picture],
          os.path.join(folder, "bitmap", "27008.png"))
    icon(developer, os.path.join(folder, "icon", "27002.png"))
    icon(application, os.path.join(folder, "icon", "27003.png"))
    icon(report, os.path.join(folder, "icon", "27006.png"))
    icon(sql_query, os.path.join(folder, "icon", "27013.png"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
