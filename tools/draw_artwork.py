"""Draws the icons, the logos and the header bitmaps.

usage: draw_artwork.py PICTURE-IDS ARTWORK-FOLDER LOGO-FOLDER

A shape is a function from a point to its signed distance from the outline, negative inside, which gives smooth edges
at any size.
"""

import functools
import itertools
import math
import re
import struct
import sys
from pathlib import Path

NIGHT, NAVY, BLUE, SKY = (9, 26, 58), (19, 62, 124), (26, 108, 204), (116, 190, 250)
WHITE, MIST, GREY, AMBER = (255, 255, 255), (224, 237, 251), (166, 181, 202), (247, 181, 41)
GREEN, RED, MAGENTA = (30, 142, 72), (204, 48, 44), (255, 0, 255)
CLEAR = (0, 0, 0, 0)

SIXTEEN_COLORS = [(r, g, b) for v in (128, 255) for r in (0, v) for g in (0, v) for b in (0, v)][1:]
SIXTEEN_COLORS += [(192, 192, 192)]


def mix(first, second, amount):
    amount = min(max(amount, 0), 1)
    return tuple(round(a + (b - a) * amount) for a, b in zip(first, second))


# --- Shapes


def circle(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def stroke(x1, y1, x2, y2, radius):
    def distance(x, y):
        along = ((x - x1) * (x2 - x1) + (y - y1) * (y2 - y1)) / ((x2 - x1) ** 2 + (y2 - y1) ** 2)
        along = min(max(along, 0), 1)
        return math.hypot(x - x1 - (x2 - x1) * along, y - y1 - (y2 - y1) * along) - radius

    return distance


def box(half_width, half_height):
    return lambda x, y: max(abs(x) - half_width, abs(y) - half_height)


def union(*shapes):
    return lambda x, y: min(shape(x, y) for shape in shapes)


def shrunk(shape, by):
    return lambda x, y: shape(x, y) + by


def outline(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def shield(x, y):
    sides = abs(x) - 0.8 if y < -0.1 else math.hypot(abs(x) + 0.37, y + 0.1) - 1.17
    return max(sides, (abs(x) * 0.3 - 0.98 - y) * 0.96)


def triangle(x, y):
    return max(abs(x) * 0.87 - y * 0.49 - 0.46, y - 0.85)


KEYHOLE = union(circle(0, -0.2, 0.23), lambda x, y: max(abs(x) - 0.11 - y * 0.14, abs(y - 0.14) - 0.3))


class Canvas:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.rows = [[background(x, y) for x in range(width)] for y in range(height)]

    def copy(self):
        twin = Canvas(0, 0, None)
        twin.width, twin.height, twin.rows = self.width, self.height, [row[:] for row in self.rows]
        return twin

    def paint(self, shape, color, cx, cy, size, opacity=1.0):
        """Paints a shape that lies within 1 of the origin; the colour may be a function of the point."""
        for y in range(max(int(cy - size) - 1, 0), min(int(cy + size) + 2, self.height)):
            for x in range(max(int(cx - size) - 1, 0), min(int(cx + size) + 2, self.width)):
                u, v = (x + 0.5 - cx) / size, (y + 0.5 - cy) / size
                cover = min(0.5 - shape(u, v) * size, 1) * opacity
                if cover > 0:
                    ink, below = color(u, v) if callable(color) else color, self.rows[y][x]
                    self.rows[y][x] = (*ink, round(255 * cover)) if below == CLEAR else mix(below, (*ink, 255), cover)


# --- Pictures


def paint_emblem(canvas, cx, cy, size, rim):
    canvas.paint(shield, rim, cx, cy, size)
    face = lambda x, y: mix(mix(SKY, BLUE, (y + 1) / 1.3), NAVY, 0.22 if x > 0 else 0)
    canvas.paint(shrunk(shield, max(0.07, 1 / size)), face, cx, cy, size)
    canvas.paint(KEYHOLE, WHITE, cx, cy, size)


def draw_logo(width, height):
    """The shield, wired into a dark board like a chip."""
    upright = height > width
    cx, cy, size = (width / 2, 104, 44) if upright else (height * 0.7, height / 2, height * 0.3)

    def board(x, y):
        glow = 1 - math.hypot(x - cx, y - cy) / (size * 3.4)
        return mix(mix(NAVY, NIGHT, y / height if upright else x / width), BLUE, max(glow, 0) ** 2 * 0.8)

    canvas = Canvas(width, height, board)
    for lane, length, bend in ((-2, 52, -20), (-1, 104, -16), (0, 150, 0), (1, 78, 16), (2, 38, 20)):
        start = math.sqrt((size * 1.42) ** 2 - (lane * 15) ** 2)
        path = [(lane * 15, start), (lane * 15, start + length - abs(bend) - 8)]
        path += [(lane * 15 + bend, start + length - 7), (lane * 15 + bend, start + length)]
        path = [(cx + across, cy + along) if upright else (cx + along, cy + across) for across, along in path]
        for (x1, y1), (x2, y2) in zip(path, path[1:]):
            half = math.hypot(x2 - x1, y2 - y1) / 2 + 1
            dx, dy = (x2 - x1) / 2 / half, (y2 - y1) / 2 / half
            canvas.paint(stroke(-dx, -dy, dx, dy, 0.7 / half), mix(BLUE, NAVY, 0.2), (x1 + x2) / 2, (y1 + y2) / 2, half)
        canvas.paint(circle(0, 0, 1), SKY, *path[-1], 3)
    canvas.paint(outline(circle(0, 0, 0.97), 0.022), SKY, cx, cy, size * 1.46, 0.55)
    paint_emblem(canvas, cx, cy + 1, size, WHITE)
    return canvas


def draw_wizard_icon(canvas, half):
    paint_emblem(canvas, half, half, half * 0.98, NAVY)


def draw_notice_icon(canvas, half):
    canvas.paint(circle(0, 0, 0.88), BLUE, half, half, half)
    canvas.paint(union(circle(0, -0.42, 0.12), stroke(0, -0.08, 0, 0.44, 0.1)), WHITE, half, half, half)


def draw_caution_icon(canvas, half):
    canvas.paint(triangle, AMBER, half, half, half)
    canvas.paint(union(circle(0, 0.58, 0.11), stroke(0, -0.28, 0, 0.24, 0.09)), NIGHT, half, half, half)


def paint_certificate(canvas, cx, half):
    canvas.paint(box(1, 0.75), NAVY, cx, half * 0.875, half)
    canvas.paint(shrunk(box(1, 0.75), max(0.07, 1 / half)), WHITE, cx, half * 0.875, half)
    for y, end in ((-0.3125, 0.6), (0.0625, -0.1)):
        canvas.paint(stroke(-0.6, y, end, y, 0.0625), BLUE, cx, half * 0.875, half)


def draw_certificate_icon(canvas, half):
    paint_certificate(canvas, half, half)
    canvas.paint(union(stroke(0.35, 0.3, 0.22, 0.86, 0.1), stroke(0.5, 0.3, 0.63, 0.86, 0.1)), BLUE, half, half, half)
    canvas.paint(circle(0.42, 0.28, 0.3), AMBER, half, half, half)


def draw_key_states(size):
    """A badge tells whether the key is usable, unusable, not read or unknown."""
    tick = union(stroke(-0.45, 0, -0.12, 0.35, 0.15), stroke(-0.12, 0.35, 0.45, -0.35, 0.15))
    cross = union(stroke(-0.35, -0.35, 0.35, 0.35, 0.15), stroke(-0.35, 0.35, 0.35, -0.35, 0.15))
    dash = stroke(-0.45, 0, 0.45, 0, 0.18)
    badges = ((GREEN, tick), (RED, cross), (GREY, dash), (AMBER, dash))
    canvas = Canvas(size * len(badges), size, lambda x, y: CLEAR)
    for index, (color, sign) in enumerate(badges):
        paint_certificate(canvas, size * (index + 0.5), size / 2)
        for shape, ink in ((circle(0, 0, 1), color), (sign, WHITE)):
            canvas.paint(shape, ink, size * (index + 0.7), size * 0.7, size * 0.3)
    canvas.rows = [[pixel[:3] if pixel[3] > 127 else MAGENTA for pixel in row] for row in canvas.rows]
    return canvas


def draw_header(band, ids, count, current):
    canvas = band.copy()
    pitch, radius = ids["MARKER_WIDTH"], ids["MARKER_HEIGHT"] / 2
    cy = ids["MARKER_MARGIN"] + radius
    centers = [canvas.width - ids["MARKER_MARGIN"] - pitch * (count - step - 0.5) for step in range(count)]
    for step, cx in enumerate(centers[1:], 1):
        canvas.paint(stroke(-1, 0, 1, 0, 0.1), BLUE if step <= current else GREY, cx - pitch / 2, cy, pitch / 2)
    for step, cx in enumerate(centers):
        canvas.paint(circle(0, 0, 1), BLUE if step <= current else GREY, cx, cy, radius - (0.5 if step == current else 3.5))
        if step >= current:
            canvas.paint(circle(0, 0, 1), WHITE, cx, cy, 3)
    return canvas


# --- Files


def info_header(width, height, bits, compression=0, size=0, colors=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, size, 0, 0, colors, 0)


def write_bitmap(path, header, pixels):
    offset = 14 + len(header)
    path.write_bytes(struct.pack("<2sIII", b"BM", offset + len(pixels), 0, offset) + header + pixels)


def write_true_color(path, canvas):
    padding = bytes(-canvas.width * 3 % 4)
    pixels = b"".join(bytes(c for pixel in row for c in pixel[::-1]) + padding for row in reversed(canvas.rows))
    write_bitmap(path, info_header(canvas.width, canvas.height, 24), pixels)


@functools.cache
def nearest_of_sixteen(color):
    return min(SIXTEEN_COLORS, key=lambda candidate: math.dist(candidate, color))


def reduce_colors(colors, bits):
    """Maps each colour to one of at most 2 ** bits."""
    if bits == 4:
        return {color: nearest_of_sixteen(color) for color in colors}
    for step in itertools.count(1):
        reduced = {color: tuple(255 - (255 - c) // step * step for c in color) for color in colors}
        if len(set(reduced.values())) <= 256:
            return reduced


def write_indexed(path, canvas, bits):
    """Run-length encoded, which makes a header bitmap a tenth of its size."""
    rows = [[(color, len(list(run))) for color, run in itertools.groupby(row)] for row in reversed(canvas.rows)]
    reduced = reduce_colors({color for row in rows for color, _ in row}, bits)
    palette = {color: index for index, color in enumerate(sorted(set(reduced.values())))}
    pixels = bytearray()
    for row in rows:
        for color, length in row:
            value = palette[reduced[color]] * (0x11 if bits == 4 else 1)
            for done in range(0, length, 254):
                pixels += bytes((min(length - done, 254), value))
        pixels += b"\0\0"
    pixels[-1] = 1
    header = info_header(canvas.width, canvas.height, bits, 2 if bits == 4 else 1, len(pixels), len(palette))
    write_bitmap(path, header + b"".join(bytes((b, g, r, 0)) for r, g, b in palette), pixels)


def write_icon(path, draw, sizes=(16, 24, 32, 40, 48)):
    directory, images = struct.pack("<HHH", 0, 1, len(sizes)), b""
    for size in sizes:
        canvas = Canvas(size, size, lambda x, y: CLEAR)
        draw(canvas, size / 2)
        pixels = bytes(c for row in reversed(canvas.rows) for r, g, b, a in row for c in (b, g, r, a))
        image = info_header(size, size * 2, 32) + pixels + bytes((size + 31) // 32 * 4 * size)
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16 * len(sizes) + len(images))
        images += image
    path.write_bytes(directory + images)


def write_logos(folder):
    for width, height in ((164, 382), (431, 127), (626, 160)):
        logo = draw_logo(width, height)
        write_true_color(folder / f"Logo{width}x{height}_24bit.hvb", logo)
        write_indexed(folder / f"Logo{width}x{height}_256.hvb", logo, 8)
        write_indexed(folder / f"Logo{width}x{height}_16.hvb", logo, 4)


def write_headers(folder, ids):
    width = ids["HEADER_WIDTH"]
    band = Canvas(width, ids["HEADER_HEIGHT"], lambda x, y: mix(WHITE, MIST, (x / width - 0.45) / 0.55))
    script = []
    for count in itertools.takewhile(lambda count: f"IDB_STEPS_{count}" in ids, itertools.count(1)):
        for current in range(count):
            header = draw_header(band, ids, count, current)
            for suffix, bits in (("", 8), ("_LOW", 4)):
                number = ids[f"IDB_STEPS_{count}{suffix}"] + current
                write_indexed(folder / f"Header{number}.bmp", header, bits)
                script.append(f'{number} BITMAP "Header{number}.bmp"\n')
    (folder / "HeaderBitmaps.rc2").write_text("".join(script))


def main(picture_ids, artwork, logos):
    ids = {name: int(number) for name, number in re.findall(r"#define (\w+) +(\d+)", picture_ids.read_text())}
    artwork.mkdir(parents=True, exist_ok=True)
    logos.mkdir(parents=True, exist_ok=True)
    write_logos(logos)
    write_icon(artwork / "Wizard.ico", draw_wizard_icon)
    write_icon(artwork / "Notice.ico", draw_notice_icon)
    write_icon(artwork / "Caution.ico", draw_caution_icon)
    write_icon(artwork / "Certificate.ico", draw_certificate_icon)
    write_true_color(artwork / "KeyStates.bmp", draw_key_states(ids["KEY_STATE_IMAGE_SIZE"]))
    write_headers(artwork, ids)


if __name__ == "__main__":
    main(*map(Path, sys.argv[1:]))
