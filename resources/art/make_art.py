#!/usr/bin/env python3
"""Draws the setup wizard's artwork and writes it as Windows BMP and ICO files.

    make_art.py OUTDIR

Writes into OUTDIR:
  brand.bmp   64 x 64, 8 bits per pixel (256-colour palette); the bottom-left
              pixel holds the colour that is drawn transparent
  sylv.ico    the form's icon: 64 x 64, 32 x 32 and 16 x 16, 256 colours each
  cancel.bmp  36 x 18: the Cancel button's picture, normal and disabled side
              by side; magenta is transparent
  next.bmp    32 x 16: the Next button's picture, the same way
              (both 8 bits per pixel with a palette of exactly the colours
              they use, about a hundred: every pixel as drawn, in about half
              the bytes of 24 bits per pixel)

Everything is drawn from shapes here, supersampled and reduced to its
palette, so the files come out the same on every build.
"""
import math
import struct
import sys

KEY = (255, 0, 255)      # transparent colour of the bitmaps
MATTE = (226, 226, 226)  # what half-covered edge pixels are blended towards
SS = 4                   # supersampling per axis


# ------------------------------------------------------------------ shapes

def smooth(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def dist_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def emblem(x, y):
    """The brand emblem in unit coordinates (0..1, y down): a round glade
    with a tree by a brook under a pale sky. Returns (rgb, covered)."""
    cx, cy, r = 0.5, 0.5, 0.47
    d = math.hypot(x - cx, y - cy)
    if d > r:
        return None
    if d > r - 0.035:  # the rim
        return (34, 104, 70)
    # sky
    colour = smooth((150, 205, 240), (222, 240, 250), (y - 0.05) / 0.55)
    # a low sun
    if in_circle(x, y, 0.72, 0.30, 0.075):
        colour = (255, 236, 150)
    # far hill
    far = 0.60 - 0.05 * math.sin(x * 5.0 + 0.6)
    if y > far:
        colour = smooth((120, 180, 110), (96, 160, 92), (y - far) / 0.2)
    # near meadow
    near = 0.70 - 0.04 * math.sin(x * 7.0 + 2.0)
    if y > near:
        colour = smooth((88, 170, 72), (60, 140, 60), (y - near) / 0.25)
    # the brook: a band winding from the far hill down to the bottom left
    t = y - 0.62
    centre = 0.74 - t * 1.1 + 0.05 * math.sin(t * 16.0)
    half = 0.012 + t * 0.24
    if t > 0 and abs(x - centre) < half:
        colour = smooth((110, 180, 235), (40, 110, 200), t / 0.3)
        if abs(x - centre + half * 0.35) < half * 0.16:
            colour = (200, 234, 252)  # glint
    # the tree: trunk and a crown of three leafy domes
    if 0.285 < x < 0.335 and 0.42 < y < 0.74:
        colour = (110, 76, 44)
    crown = [(0.31, 0.30, 0.14, (46, 128, 62)),
             (0.22, 0.40, 0.11, (38, 112, 56)),
             (0.40, 0.41, 0.11, (42, 120, 58))]
    for (tx, ty, tr, c) in crown:
        if in_circle(x, y, tx, ty, tr):
            shade = (x - tx + y - ty) / (2 * tr)  # light from the top left
            colour = smooth((c[0] + 50, c[1] + 60, c[2] + 40), c, 0.5 + shade)
    # a leaf floating on the brook
    lx, ly = 0.50, 0.80
    u, v = (x - lx) * 0.8 + (y - ly) * 0.6, -(x - lx) * 0.6 + (y - ly) * 0.8
    if (u / 0.07) ** 2 + (v / 0.03) ** 2 <= 1.0:
        colour = (150, 200, 60) if abs(v) > 0.004 else (90, 140, 40)
    return colour


def cancel_mark(x, y, disabled):
    cx, cy, r = 0.5, 0.5, 0.46
    if not in_circle(x, y, cx, cy, r):
        return None
    top, bottom = ((232, 104, 88), (184, 40, 32)) if not disabled else ((200, 200, 200), (150, 150, 150))
    colour = smooth(top, bottom, y)
    if math.hypot(x - cx, y - cy) > r - 0.07:
        colour = (150, 30, 24) if not disabled else (128, 128, 128)
    w = 0.085
    if (dist_to_segment(x, y, 0.32, 0.32, 0.68, 0.68) < w or
            dist_to_segment(x, y, 0.68, 0.32, 0.32, 0.68) < w):
        colour = (255, 255, 255) if not disabled else (240, 240, 240)
    return colour


def next_mark(x, y, disabled):
    cx, cy, r = 0.5, 0.5, 0.46
    if not in_circle(x, y, cx, cy, r):
        return None
    top, bottom = ((110, 200, 110), (40, 140, 60)) if not disabled else ((200, 200, 200), (150, 150, 150))
    colour = smooth(top, bottom, y)
    if math.hypot(x - cx, y - cy) > r - 0.07:
        colour = (30, 110, 50) if not disabled else (128, 128, 128)
    white = (255, 255, 255) if not disabled else (240, 240, 240)
    if 0.24 < x < 0.56 and abs(y - 0.5) < 0.085:
        colour = white
    if 0.50 <= x < 0.76 and abs(y - 0.5) < (0.76 - x) * 0.95:
        colour = white
    return colour


def render(shape, w, h):
    """Rows of (r, g, b, coverage) from a shape function."""
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(SS):
                for sx in range(SS):
                    c = shape((px + (sx + 0.5) / SS) / w, (py + (sy + 0.5) / SS) / h)
                    if c is not None:
                        hits += 1
                        for i in range(3):
                            acc[i] += c[i]
            cover = hits / (SS * SS)
            if hits:
                rgb = tuple(acc[i] / hits for i in range(3))
            else:
                rgb = KEY
            row.append((rgb, cover))
        rows.append(row)
    return rows


def keyed(rows):
    """Opaque pixels with KEY where the shape does not reach; half-covered
    edge pixels blended towards the matte."""
    out = []
    for row in rows:
        line = []
        for rgb, cover in row:
            if cover < 0.4:
                line.append(KEY)
            else:
                line.append(tuple(int(round(rgb[i] * cover + MATTE[i] * (1 - cover))) for i in range(3)))
        out.append(line)
    return out


# ------------------------------------------------------------------ palette

def median_cut(colours, count):
    """Up to `count` palette colours for a {colour: frequency} map."""
    boxes = [list(colours.items())]
    while len(boxes) < count:
        best, best_range, axis = None, -1, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for a in range(3):
                values = [c[a] for c, _ in box]
                if max(values) - min(values) > best_range:
                    best, best_range, axis = i, max(values) - min(values), a
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda e: e[0][axis])
        total = sum(n for _, n in box)
        run, cut = 0, 1
        for j, (_, n) in enumerate(box):
            run += n
            if run >= total / 2:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes.append(box[:cut])
        boxes.append(box[cut:])
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple(int(round(sum(c[a] * n for c, n in box) / total)) for a in range(3)))
    return palette


def indexed(pixels, reserved):
    """A palette of 256 colours (the reserved ones first) and rows of indexes."""
    freq = {}
    for row in pixels:
        for c in row:
            if c not in reserved:
                freq[c] = freq.get(c, 0) + 1
    palette = list(reserved) + median_cut(freq, 256 - len(reserved)) if freq else list(reserved)
    palette += [(0, 0, 0)] * (256 - len(palette))
    cache = {}

    def nearest(c):
        if c not in cache:
            if c in reserved:
                cache[c] = reserved.index(c)
            else:
                cache[c] = min(range(len(reserved), 256),
                               key=lambda i: sum((palette[i][a] - c[a]) ** 2 for a in range(3)))
        return cache[c]

    return palette, [[nearest(c) for c in row] for row in pixels]


# ------------------------------------------------------------------ files

def dib_8bit(palette, rows, height_field=None):
    h, w = len(rows), len(rows[0])
    stride = (w + 3) & ~3
    header = struct.pack('<IiiHHIIiiII', 40, w, height_field or h, 1, 8, 0, stride * h, 3780, 3780,
                         len(palette), 0)
    pal = b''.join(struct.pack('BBBB', c[2], c[1], c[0], 0) for c in palette)
    data = b''.join(bytes(row) + b'\0' * (stride - w) for row in reversed(rows))
    return header + pal + data


def exact_palette(rows):
    """The colours of `rows` in the order they first appear, and rows of
    their indexes: no colour changes (at most 256 colours)."""
    palette, index = [], {}
    for row in rows:
        for c in row:
            if c not in index:
                index[c] = len(palette)
                palette.append(c)
    assert len(palette) <= 256, 'more colours than an 8-bit palette holds'
    return palette, [[index[c] for c in row] for row in rows]


def bmp_file(dib, palette_entries):
    offset = 14 + 40 + palette_entries * 4
    return struct.pack('<2sIHHI', b'BM', 14 + len(dib), 0, 0, offset) + dib


def side_by_side(*images):
    return [sum((img[y] for img in images), []) for y in range(len(images[0]))]


def icon_image(size):
    rows = render(emblem, size, size)
    # Colours over a black background; the AND mask makes the rest transparent.
    colours = [[tuple(int(round(rgb[i] * cover + MATTE[i] * (1 - cover))) for i in range(3)) if cover >= 0.4
                else (0, 0, 0) for rgb, cover in row] for row in rows]
    palette, idx = indexed(colours, [(0, 0, 0)])
    mask_stride = ((size + 31) // 32) * 4
    mask = b''
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, cover) in enumerate(row):
            if cover < 0.4:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return dib_8bit(palette, idx, height_field=size * 2) + mask


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    brand = keyed(render(emblem, 64, 64))
    assert brand[63][0] == KEY, 'the bottom-left pixel must be the transparent colour'
    palette, idx = indexed(brand, [KEY])
    with open(f'{out}/brand.bmp', 'wb') as f:
        f.write(bmp_file(dib_8bit(palette, idx), 256))

    images = [icon_image(s) for s in (64, 32, 16)]
    ico = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip((64, 32, 16), images):
        ico += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 8, len(image), offset)
        offset += len(image)
    with open(f'{out}/sylv.ico', 'wb') as f:
        f.write(ico + b''.join(images))

    for name, shape, size in (('cancel', cancel_mark, 18), ('next', next_mark, 16)):
        normal = keyed(render(lambda x, y: shape(x, y, False), size, size))
        disabled = keyed(render(lambda x, y: shape(x, y, True), size, size))
        palette, idx = exact_palette(side_by_side(normal, disabled))
        with open(f'{out}/{name}.bmp', 'wb') as f:
            f.write(bmp_file(dib_8bit(palette, idx), len(palette)))


if __name__ == '__main__':
    main()
