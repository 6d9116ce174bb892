"""The title mark: the word ZENTROVAN built from geometric letter outlines (paths, not text)."""
import math

from svgkit import PAL, glow, n, pts, poly_path, lin, rad, doc, clockwise, counter
from ui import hexagon, inset_hexagon, top_half

W, H, S = 74, 128, 22     # letter width, height and stroke weight
D = 30                    # horizontal thickness of diagonal strokes


def rect(x, y, w, h):
    return clockwise([(x, y), (x + w, y), (x + w, y + h), (x, y + h)])


def letter(ch):
    """Outlines of one letter in a W x H box; outer shapes wind clockwise, holes the other way."""
    if ch == "Z":
        return [clockwise([(0, 0), (W, 0), (W, S), (D, H - S), (W, H - S), (W, H), (0, H), (0, H - S),
                           (W - D, S), (0, S)])]
    if ch == "E":
        m = (H - S) / 2
        return [clockwise([(0, 0), (W, 0), (W, S), (S, S), (S, m), (W - 10, m), (W - 10, m + S), (S, m + S),
                           (S, H - S), (W, H - S), (W, H), (0, H)])]
    if ch == "N":
        return [rect(0, 0, S, H), rect(W - S, 0, S, H),
                clockwise([(0, 0), (D, 0), (W, H), (W - D, H)])]
    if ch == "T":
        return [rect(0, 0, W, S), rect((W - S) / 2, 0, S, H)]
    if ch == "V":
        return [clockwise([(0, 0), (D, 0), (W / 2, H - 2.4 * S), (W - D, 0), (W, 0), (W / 2 + D / 2, H),
                           (W / 2 - D / 2, H)])]
    if ch == "A":
        return [clockwise([(0, H), (W / 2 - D / 2, 0), (W / 2 + D / 2, 0), (W, H), (W - D, H),
                           (W / 2, 2.4 * S), (D, H)]),
                rect(W * 0.22, H * 0.64, W * 0.56, S * 0.8)]
    if ch == "O":
        return [ellipse_pts(W / 2, H / 2, W / 2, H / 2, True),
                ellipse_pts(W / 2, H / 2, W / 2 - S, H / 2 - S, False)]
    if ch == "R":
        hb = H * 0.56
        r = hb / 2
        bowl = [(0, 0), (W - r, 0)] + arc_pts(W - r, r, r, -90, 90) + [(0, hb)]
        hole = [(S, S), (W - r, S)] + arc_pts(W - r, r, r - S, -90, 90) + [(S, hb - S)]
        leg = [(W * 0.36, hb - S), (W * 0.36 + D, hb - S), (W, H), (W - D, H)]
        return [rect(0, 0, S, H), clockwise(bowl), counter(hole), clockwise(leg)]
    raise ValueError(ch)


def arc_pts(cx, cy, r, a0, a1, steps=12):
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def ellipse_pts(cx, cy, rx, ry, cw, steps=36):
    p = [(cx + rx * math.cos(2 * math.pi * i / steps), cy + ry * math.sin(2 * math.pi * i / steps))
         for i in range(steps)]
    return clockwise(p) if cw else counter(p)


def word_path(word, x0, y0, gap):
    parts = []
    for i, ch in enumerate(word):
        ox = x0 + i * (W + gap)
        for shape in letter(ch):
            parts.append(poly_path([(ox + x, y0 + y) for x, y in shape]))
    return " ".join(parts)


def logo():
    w, h = 900, 400
    gap = 17
    word = "ZENTROVAN"
    total = len(word) * W + (len(word) - 1) * gap
    x0, y0 = (w - total) / 2, 136
    defs = lin("rim", [(0, "#FFE49A"), (0.5, PAL["gold"]), (1, "#8A5300")])
    defs += lin("plate", [(0, "#1D2980"), (0.5, "#0C1244"), (1, "#060A28")])
    defs += lin("gold", [(0, "#FFF6D0"), (0.45, PAL["gold_lt"]), (0.55, PAL["gold"]), (1, "#C46A00")],
                x1=0, y1=y0, x2=0, y2=y0 + H, user=True)
    defs += lin("gloss", [(0, "#FFFFFF", 0.18), (1, "#FFFFFF", 0.02)])
    defs += rad("halo", [(0, PAL["cyan"], 0.35), (1, PAL["cyan"], 0)])
    b = glow(450, 200, 450, 200, "halo")
    # A fan of short rays above the plate, like lights over a stage.
    rays = []
    for i in range(15):
        a = math.radians(200 + i * (140 / 14))
        r0, r1 = 138, 168 if i % 2 else 184
        rays.append(f"M{n(450 + r0 * 2.2 * math.cos(a))},{n(200 + r0 * math.sin(a))} "
                    f"L{n(450 + r1 * 2.2 * math.cos(a))},{n(200 + r1 * math.sin(a))}")
    b += (f'<path d="{" ".join(rays)}" fill="none" stroke="{PAL["cyan"]}" stroke-opacity="0.8" '
          f'stroke-width="6" stroke-linecap="round"/>')
    plate = hexagon(8, 892, 104, 296, 70)
    inner = inset_hexagon(8, 892, 104, 296, 70, 7)
    b += f'<path d="{poly_path(plate)}" fill="url(#rim)"/>'
    b += f'<path d="{poly_path(inner)}" fill="url(#plate)"/>'
    b += f'<path d="{poly_path(top_half(inner))}" fill="url(#gloss)"/>'
    letters = word_path(word, x0, y0, gap)
    # Dark outline first, then the gold letters over it.
    b += (f'<path d="{letters}" fill="{PAL["ink"]}" stroke="{PAL["ink"]}" stroke-width="10" '
          f'stroke-linejoin="round" transform="translate(0,5)"/>')
    b += f'<path d="{letters}" fill="url(#gold)" stroke="#5A3300" stroke-width="2.5" stroke-linejoin="round"/>'
    b += f'<path d="{letters}" fill="url(#gold)"/>'
    # Underline: a thin gold bar with a cyan diamond at its centre.
    b += '<rect x="250" y="318" width="400" height="4" fill="url(#rim)"/>'
    b += f'<polygon points="{pts([(450, 306), (468, 320), (450, 334), (432, 320)])}" fill="{PAL["cyan"]}" stroke="#FFFFFF" stroke-width="2"/>'
    return doc(w, h, b, defs)
