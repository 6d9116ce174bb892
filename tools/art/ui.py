"""Studio backdrop, answer lozenges, panels, buttons, bars and the title mark."""
import math

from svgkit import (PAL, glow, n, pts, poly_path, lin, rad, doc, ring_path, stadium_path,
                    round_rect_path, clockwise, counter)


def hexagon(x0, x1, y0, y1, tip):
    """A lozenge: pointed at both ends, flat top and bottom."""
    ym = (y0 + y1) / 2
    return [(x0, ym), (x0 + tip, y0), (x1 - tip, y0), (x1, ym), (x1 - tip, y1), (x0 + tip, y1)]


def inset_hexagon(x0, x1, y0, y1, tip, d):
    """The lozenge moved in by d on every side, so a rim drawn between the two stays even."""
    hh = (y1 - y0) / 2
    alpha = math.atan2(hh, tip)
    k = d / math.sin(alpha)
    return hexagon(x0 + k, x1 - k, y0 + d, y1 - d, tip * (hh - d) / hh)


def top_half(hexa):
    (l, a, b, r, _, _) = hexa
    return [l, a, b, r]


# Fill ramps (top, middle, bottom) of the looks shared by lozenges, rows and buttons.
LOOKS = {
    "normal": (("#1D2980", "#0C1244", "#060A28"), ("#FFE49A", "#F6A200", "#8A5300"), PAL["cyan"], 0.35),
    "highlight": (("#2F5FD0", "#1C3FA0", "#0E2470"), ("#FFF3C4", "#FFD66B", "#B37400"), "#FFFFFF", 0.5),
    "picked": (("#FFD86E", "#FFA81C", "#E87400"), ("#FFF6D0", "#FFE08A", "#B36A00"), "#FFFFFF", 0.6),
    "correct": (("#9CF5AC", "#42CC62", "#138A37"), ("#F2FFF2", "#B8F5C4", "#2F8F48"), "#FFFFFF", 0.6),
    # A wrong pick: deep enough a red that its white texts stay readable on it.
    "wrong": (("#C42434", "#A0141F", "#640812"), ("#FFD0D0", "#E8505A", "#7A0A14"), "#FFFFFF", 0.5),
}


def ramp(gid, cols):
    return lin(gid, [(0, cols[0]), (0.5, cols[1]), (1, cols[2])])


def lozenge_shape(x0, x1, y0, y1, tip, look, gloss=0.22):
    """Rim, body, gloss and inner line of one lozenge; returns (defs, body)."""
    body_c, rim_c, line_c, line_op = LOOKS[look]
    defs = ramp("rim", rim_c) + ramp("body", body_c)
    defs += lin("gloss", [(0, "#FFFFFF", gloss), (1, "#FFFFFF", 0.02)])
    outer = hexagon(x0, x1, y0, y1, tip)
    inner = inset_hexagon(x0, x1, y0, y1, tip, 5)
    line = inset_hexagon(x0, x1, y0, y1, tip, 10)
    out = f'<path d="{poly_path(outer)}" fill="url(#rim)"/>'
    out += f'<path d="{poly_path(inner)}" fill="url(#body)"/>'
    out += f'<path d="{poly_path(top_half(inner))}" fill="url(#gloss)"/>'
    out += (f'<path d="{poly_path(line)}" fill="none" stroke="{line_c}" stroke-opacity="{line_op}" '
            f'stroke-width="1.5"/>')
    return defs, out


def tail(xa, xb, y, fade_at):
    """The thin gold line that runs from a lozenge tip out toward the screen edge."""
    defs = lin("tail", [(0, PAL["gold"], 0.15), (1, PAL["gold_lt"], 1)] if fade_at == xa else
               [(0, PAL["gold_lt"], 1), (1, PAL["gold"], 0.15)], x1=xa, y1=0, x2=xb, y2=0, user=True)
    body = f'<rect x="{n(xa)}" y="{n(y - 1.5)}" width="{n(xb - xa)}" height="3" fill="url(#tail)"/>'
    return defs, body


def answer_lozenge(side, look):
    w, h = 516, 120
    if side == "left":
        d1, b1 = tail(0, 30, 60, 0)
        d2, b2 = lozenge_shape(26, 512, 10, 110, 34, look)
    else:
        d1, b1 = tail(486, 516, 60, 516)
        d2, b2 = lozenge_shape(4, 490, 10, 110, 34, look)
    return doc(w, h, b1 + b2, d1 + d2)


def question_panel():
    w, h = 1032, 260
    defs = lin("tl", [(0, PAL["gold"], 0.15), (1, PAL["gold_lt"], 1)], x1=0, y1=0, x2=16, y2=0, user=True)
    defs += lin("tr", [(0, PAL["gold_lt"], 1), (1, PAL["gold"], 0.15)], x1=1016, y1=0, x2=1032, y2=0, user=True)
    d2, b2 = lozenge_shape(12, 1020, 12, 248, 64, "normal", gloss=0.16)
    body = '<rect x="0" y="128.5" width="16" height="3" fill="url(#tl)"/>'
    body += '<rect x="1016" y="128.5" width="16" height="3" fill="url(#tr)"/>'
    body += b2
    # A faint cyan glow across the middle lifts the question off the backdrop.
    defs += rad("glow", [(0, PAL["indigo"], 0.55), (1, PAL["indigo"], 0)])
    body += glow(516, 130, 430, 96, "glow")
    return doc(w, h, body, defs + d2)


def studio_background():
    w, h = 1080, 1920
    defs = lin("sky", [(0, "#0C1146"), (0.45, "#080C30"), (1, "#03040F")])
    defs += rad("halo", [(0, "#3A3FB0", 0.45), (0.55, PAL["indigo"], 0.2), (1, PAL["indigo"], 0)])
    defs += lin("beam", [(0, PAL["cyan"], 0.2), (0.55, PAL["cyan"], 0.05), (1, PAL["cyan"], 0)])
    defs += lin("beamv", [(0, "#8E7CFF", 0.16), (1, "#8E7CFF", 0)])
    defs += rad("floor", [(0, "#7FE8FF", 0.45), (0.3, PAL["cyan"], 0.25), (0.65, "#2E5BD8", 0.12), (1, PAL["indigo"], 0)])
    defs += rad("disc", [(0, "#1A2278", 0.5), (0.8, "#121A60", 0.2), (1, "#121A60", 0)])
    defs += rad("vig", [(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.55)])
    defs += rad("lamp", [(0, "#FFF3C4", 1), (0.35, PAL["gold"], 0.7), (1, PAL["gold"], 0)])
    b = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
    b += glow(540, 880, 760, 900, "halo")
    # Light beams fanning down from lamps above the frame.
    for x, spread, lean in ((90, 150, 120), (320, 170, 40), (540, 190, 0), (760, 170, -40), (990, 150, -120)):
        poly = [(x - 14, -10), (x + 14, -10), (x + lean + spread, 1500), (x + lean - spread, 1500)]
        b += f'<polygon points="{pts(poly)}" fill="url(#beam)"/>'
    for x0, x1 in ((-40, 700), (1120, 380)):
        poly = [(x0, 260), (x0, 340), (x1 + 160, 1650), (x1 - 160, 1650)]
        b += f'<polygon points="{pts(poly)}" fill="url(#beamv)"/>'
    # Circular motif in the middle of the set.
    cx, cy = 540, 880
    b += f'<circle cx="{cx}" cy="{cy}" r="420" fill="url(#disc)"/>'
    b += (f'<circle cx="{cx}" cy="{cy}" r="400" fill="none" stroke="{PAL["cyan"]}" stroke-opacity="0.14" '
          f'stroke-width="3"/>')
    b += (f'<circle cx="{cx}" cy="{cy}" r="340" fill="none" stroke="{PAL["gold"]}" stroke-opacity="0.16" '
          f'stroke-width="4"/>')
    b += (f'<circle cx="{cx}" cy="{cy}" r="250" fill="none" stroke="{PAL["cyan"]}" stroke-opacity="0.10" '
          f'stroke-width="2"/>')
    ticks = []
    for i in range(72):
        a = math.radians(i * 5)
        r0, r1 = (412, 440) if i % 6 == 0 else (414, 426)
        ticks.append(f"M{n(cx + r0 * math.cos(a))},{n(cy + r0 * math.sin(a))} "
                     f"L{n(cx + r1 * math.cos(a))},{n(cy + r1 * math.sin(a))}")
    b += (f'<path d="{" ".join(ticks)}" fill="none" stroke="{PAL["cyan"]}" stroke-opacity="0.2" '
          f'stroke-width="3"/>')
    # Spokes between the inner rings, like a lit stage floor seen from above.
    spokes = []
    for i in range(24):
        a = math.radians(i * 15 + 7.5)
        spokes.append(f"M{n(cx + 262 * math.cos(a))},{n(cy + 262 * math.sin(a))} "
                      f"L{n(cx + 328 * math.cos(a))},{n(cy + 328 * math.sin(a))}")
    b += (f'<path d="{" ".join(spokes)}" fill="none" stroke="{PAL["gold"]}" stroke-opacity="0.12" '
          f'stroke-width="6"/>')
    # Stage floor glow with two rings at the bottom.
    b += glow(540, 1790, 700, 230, "floor")
    b += (f'<ellipse cx="540" cy="1790" rx="520" ry="120" fill="none" stroke="{PAL["gold"]}" '
          f'stroke-opacity="0.22" stroke-width="4"/>')
    b += (f'<ellipse cx="540" cy="1790" rx="640" ry="165" fill="none" stroke="{PAL["cyan"]}" '
          f'stroke-opacity="0.18" stroke-width="3"/>')
    # Lamps along the top arc.
    for i in range(9):
        x = 60 + i * 120
        y = 150 - 60 * math.cos((x - 540) / 540 * 1.2)
        b += f'<circle cx="{n(x)}" cy="{n(y)}" r="30" fill="url(#lamp)"/>'
        b += f'<circle cx="{n(x)}" cy="{n(y)}" r="6" fill="#FFF3C4"/>'
    b += f'<rect width="{w}" height="{h}" fill="url(#vig)"/>'
    return doc(w, h, b, defs)


def glass_panel(w, h):
    """Generic dialog panel: gold rim, dark glass body, soft top gloss, thin cyan inner line."""
    r = 40
    defs = lin("rim", [(0, "#FFE49A"), (0.5, PAL["gold"]), (1, "#8A5300")])
    defs += lin("body", [(0, "#18227A", 0.96), (0.35, "#0D1448", 0.95), (1, "#060A28", 0.96)])
    defs += lin("gloss", [(0, "#FFFFFF", 0.12), (1, "#FFFFFF", 0)])
    defs += rad("glow", [(0, PAL["indigo"], 0.45), (1, PAL["indigo"], 0)])
    b = f'<path d="{round_rect_path(0, 0, w, h, r)}" fill="url(#rim)"/>'
    b += f'<path d="{round_rect_path(6, 6, w - 12, h - 12, r - 6)}" fill="url(#body)"/>'
    b += glow(w / 2, h * 0.45, w * 0.45, h * 0.4, "glow")
    b += f'<path d="{round_rect_path(12, 12, w - 24, min(160, h * 0.25), r - 12)}" fill="url(#gloss)"/>'
    b += (f'<path d="{round_rect_path(16, 16, w - 32, h - 32, r - 16)}" fill="none" stroke="{PAL["cyan"]}" '
          f'stroke-opacity="0.3" stroke-width="2"/>')
    # Small gold diamonds on the rim, top and bottom centre.
    for y in (3, h - 3):
        d = [(w / 2, y - 12), (w / 2 + 22, y), (w / 2, y + 12), (w / 2 - 22, y)]
        b += f'<polygon points="{pts(d)}" fill="{PAL["gold_lt"]}" stroke="#8A5300" stroke-width="2"/>'
    return doc(w, h, b, defs)


def prize_banner():
    w, h = 1000, 200
    d2, b2 = lozenge_shape(34, 966, 22, 178, 70, "normal", gloss=0.16)
    defs = lin("tl", [(0, PAL["gold"], 0.1), (1, PAL["gold_lt"], 1)], x1=0, y1=0, x2=40, y2=0, user=True)
    defs += lin("tr", [(0, PAL["gold_lt"], 1), (1, PAL["gold"], 0.1)], x1=960, y1=0, x2=1000, y2=0, user=True)
    defs += rad("glow", [(0, "#3A3FB0", 0.7), (1, "#3A3FB0", 0)])
    b = '<rect x="0" y="98" width="40" height="4" fill="url(#tl)"/>'
    b += '<rect x="960" y="98" width="40" height="4" fill="url(#tr)"/>'
    b += b2
    b += glow(500, 100, 360, 62, "glow")
    # Gold chevrons just inside each tip point at the prize.
    for x, s in ((78, 1), (922, -1)):
        c = [(x, 78), (x + 22 * s, 100), (x, 122), (x + 10 * s, 100)]
        b += f'<polygon points="{pts(c)}" fill="{PAL["gold_lt"]}"/>'
    return doc(w, h, b, defs + d2)


def sunburst(size=1000, rays=24):
    """Gold rays from the centre that fade out toward the edge: the light behind the top prize."""
    c = size / 2
    defs = rad("ray", [(0, PAL["gold_lt"], 0.9), (0.55, PAL["gold"], 0.35), (1, PAL["gold"], 0)],
               cx=c, cy=c, r=c, user=True)
    defs += rad("core", [(0, "#FFFFFF", 0.85), (0.35, PAL["gold_lt"], 0.45), (1, PAL["gold_lt"], 0)])
    body = ""
    half = math.pi / rays / 2  # each ray takes half of its share of the turn
    for k in range(rays):
        a = 2 * math.pi * k / rays
        tip = [(c, c), (c + c * math.cos(a - half), c + c * math.sin(a - half)),
               (c + c * math.cos(a + half), c + c * math.sin(a + half))]
        body += f'<polygon points="{pts(tip)}" fill="url(#ray)"/>'
    body += glow(c, c, c * 0.45, c * 0.45, "core")
    return doc(size, size, body, defs)


# Fill ramp, rim, shine and the gloss's top opacity. The blue and green ramps are deep enough
# for their white labels to read at 4.5 : 1, gloss included; the gold one carries dark labels.
BUTTONS = {
    "gold": (("#FFE690", "#F6A200", "#C46A00"), "#6E4000", "#FFF6D6", 0.55),
    "blue": (("#2F5EB8", "#1F4CAC", "#102A78"), "#07103F", "#D8E8FF", 0.2),
    "green": (("#1F7F3B", "#17692E", "#0A441C"), "#063D18", "#E0FFE6", 0.2),
}


def button(kind, w=420, h=120):
    body_c, rim, shine, gloss = BUTTONS[kind]
    defs = ramp("body", body_c)
    defs += lin("gloss", [(0, "#FFFFFF", gloss), (1, "#FFFFFF", 0.05)])
    b = f'<path d="{stadium_path(2, 4, w - 4, h - 8)}" fill="{rim}"/>'
    b += f'<path d="{stadium_path(7, 9, w - 14, h - 18)}" fill="url(#body)"/>'
    b += f'<path d="{stadium_path(20, 13, w - 40, (h - 18) * 0.42)}" fill="url(#gloss)"/>'
    b += (f'<path d="{stadium_path(7, 9, w - 14, h - 18)}" fill="none" stroke="{shine}" '
          f'stroke-opacity="0.6" stroke-width="2"/>')
    return doc(w, h, b, defs)


def close_x():
    defs = lin("rim", [(0, "#FFE49A"), (1, "#8A5300")])
    defs += lin("body", [(0, "#FF6B76"), (0.5, PAL["red"]), (1, PAL["red2"])])
    defs += lin("gloss", [(0, "#FFFFFF", 0.5), (1, "#FFFFFF", 0)])
    b = '<circle cx="48" cy="48" r="45" fill="url(#rim)"/>'
    b += '<circle cx="48" cy="48" r="40" fill="url(#body)"/>'
    b += glow(48, 30, 28, 17, "gloss")
    b += ('<path d="M33,33 L63,63 M63,33 L33,63" fill="none" stroke="#FFFFFF" stroke-width="9" '
          'stroke-linecap="round"/>')
    return doc(96, 96, b, defs)


def bar_back(w, h):
    defs = lin("body", [(0, "#03051A", 0.9), (1, "#141C5C", 0.9)])
    b = f'<path d="{stadium_path(1, 1, w - 2, h - 2)}" fill="url(#body)" stroke="{PAL["gold"]}" stroke-width="2"/>'
    b += (f'<path d="{stadium_path(5, 5, w - 10, h - 10)}" fill="none" stroke="{PAL["cyan"]}" '
          f'stroke-opacity="0.25" stroke-width="1.5"/>')
    return doc(w, h, b, defs)


def bar_fill(w, h, colours):
    defs = lin("body", [(0, colours[0]), (0.5, colours[1]), (1, colours[2])])
    defs += lin("gloss", [(0, "#FFFFFF", 0.7), (1, "#FFFFFF", 0.05)])
    b = f'<path d="{stadium_path(4, 4, w - 8, h - 8)}" fill="url(#body)"/>'
    gh = (h - 8) * 0.4
    b += f'<path d="{stadium_path(4 + h / 4, 6, w - 8 - h / 2, gh)}" fill="url(#gloss)"/>'
    return doc(w, h, b, defs)


def top_bar():
    w, h = 1080, 300
    defs = lin("body", [(0, "#04061C", 0.97), (0.7, "#0E155A", 0.95), (1, "#17207A", 0.95)])
    defs += lin("rim", [(0, "#FFE49A"), (1, "#8A5300")])
    defs += lin("glow", [(0, PAL["cyan"], 0.3), (1, PAL["cyan"], 0)])
    defs += rad("spot", [(0, "#3A3FB0", 0.45), (1, "#3A3FB0", 0)])
    edge = "M0,0 H1080 V262 H700 L672,282 H408 L380,262 H0Z"
    b = f'<path d="{edge}" fill="url(#body)"/>'
    b += glow(540, 150, 520, 120, "spot")
    b += ('<path d="M0,262 H380 L408,282 H672 L700,262 H1080" fill="none" stroke="url(#rim)" '
          'stroke-width="5" stroke-linejoin="round"/>')
    b += '<path d="M0,266 H378 L406,286 H674 L702,266 H1080 V300 H0Z" fill="url(#glow)"/>'
    b += (f'<path d="M0,250 H372 L400,270 H680 L708,250 H1080" fill="none" stroke="{PAL["cyan"]}" '
          f'stroke-opacity="0.3" stroke-width="1.5"/>')
    return doc(w, h, b, defs)


ROWS = {
    "money_row": (("#141C62", "#0C1246", "#080C34"), (PAL["cyan"], 0.22), 0.55, 0.06),
    "money_row_current": (("#FFE08A", "#FFAE22", "#E87800"), ("#FFF3C4", 1), 1, 0.3),
    "money_row_safe": (("#3A43B8", "#262D92", "#1A2070"), ("#FFFFFF", 0.75), 0.92, 0.12),
}


def money_row(kind):
    w, h = 700, 76
    body_c, (line_c, line_op), op, gloss = ROWS[kind]
    defs = ramp("body", body_c) + lin("gloss", [(0, "#FFFFFF", gloss), (1, "#FFFFFF", 0)])
    outer = hexagon(3, 697, 6, 70, 26)
    b = (f'<path d="{poly_path(outer)}" fill="url(#body)" fill-opacity="{op}" stroke="{line_c}" '
         f'stroke-opacity="{line_op}" stroke-width="2.5"/>')
    b += f'<path d="{poly_path(top_half(inset_hexagon(3, 697, 6, 70, 26, 3)))}" fill="url(#gloss)"/>'
    return doc(w, h, b, defs)


# The leaderboard's plates: a list row, the player's own row, and a podium pedestal (white, so
# that the scene tints it gold, silver or bronze).
PLATES = {
    "rank_row": (("#17207A", "#111866", "#0B1150"), (PAL["cyan"], 0.25), 0.92, 0.08),
    "rank_row_own": (("#6A4614", "#553810", "#3E290B"), ("#FFE49A", 0.8), 0.97, 0.1),
    "pedestal": (("#FFFFFF", "#F2F2F2", "#C8C8C8"), ("#FFFFFF", 0.9), 1, 0.35),
}


def plate(kind, w=980, h=116, r=22):
    body_c, (line_c, line_op), op, gloss = PLATES[kind]
    defs = ramp("body", body_c) + lin("gloss", [(0, "#FFFFFF", gloss), (1, "#FFFFFF", 0)])
    b = (f'<path d="{round_rect_path(2, 2, w - 4, h - 4, r)}" fill="url(#body)" fill-opacity="{op}" '
         f'stroke="{line_c}" stroke-opacity="{line_op}" stroke-width="2.5"/>')
    b += f'<path d="{round_rect_path(6, 6, w - 12, (h - 12) * 0.45, r - 4)}" fill="url(#gloss)"/>'
    return doc(w, h, b, defs)


def audience_bar():
    w, h = 80, 400
    defs = lin("body", [(0, "#A8F5FF"), (0.35, PAL["cyan"]), (1, "#1B5FD0")])
    defs += lin("gloss", [(0, "#FFFFFF", 0.5), (1, "#FFFFFF", 0.05)], x1=0, y1=0, x2=1, y2=0)
    bar = "M8,396 V18 A12,12 0 0 1 20,6 H60 A12,12 0 0 1 72,18 V396Z"
    b = f'<path d="{bar}" fill="url(#body)" stroke="#E0FCFF" stroke-opacity="0.8" stroke-width="2"/>'
    b += '<path d="M15,392 V20 A6,6 0 0 1 21,14 H30 V392Z" fill="url(#gloss)"/>'
    return doc(w, h, b, defs)


def start_button():
    w, h = 600, 170
    defs = lin("rim", [(0, "#FFF4C8"), (0.5, PAL["gold"]), (1, "#6E4000")])
    defs += ramp("body", ("#FFE690", "#FFAE1E", "#DD7000"))
    defs += lin("gloss", [(0, "#FFFFFF", 0.6), (1, "#FFFFFF", 0.06)])
    outer = hexagon(4, 596, 8, 162, 58)
    inner = inset_hexagon(4, 596, 8, 162, 58, 7)
    b = f'<path d="{poly_path(outer)}" fill="url(#rim)"/>'
    b += f'<path d="{poly_path(inner)}" fill="url(#body)"/>'
    b += f'<path d="{poly_path(top_half(inner))}" fill="url(#gloss)"/>'
    b += (f'<path d="{poly_path(inset_hexagon(4, 596, 8, 162, 58, 13))}" fill="none" stroke="#FFF6D6" '
          f'stroke-opacity="0.7" stroke-width="2"/>')
    return doc(w, h, b, defs)


def verdict_badge(right):
    """The round badge over an answer's letter after the verdict: a tick on green for the right
    answer, a cross on red for a wrong pick, so the verdict reads without telling the colours apart."""
    body = ("#2FBF57", "#107A30") if right else ("#E8505A", "#8A0F1C")
    defs = lin("rim", [(0, "#FFFFFF"), (1, "#C8C8C8")])
    defs += lin("body", [(0, body[0]), (1, body[1])])
    b = '<circle cx="40" cy="40" r="38" fill="url(#rim)"/>'
    b += '<circle cx="40" cy="40" r="32" fill="url(#body)"/>'
    mark = "M23,41 L35,53 L58,27" if right else "M27,27 L53,53 M53,27 L27,53"
    b += (f'<path d="{mark}" fill="none" stroke="#FFFFFF" stroke-width="9" stroke-linecap="round" '
          'stroke-linejoin="round"/>')
    return doc(80, 80, b, defs)


def lozenge_outline(side):
    """A bright ring around an answer lozenge: the answer a friend or an expert named."""
    w, h = 516, 120
    x0, x1 = (26, 512) if side == "left" else (4, 490)
    ring = hexagon(x0 - 2, x1 + 2, 4, 116, 37)
    b = (f'<path d="{poly_path(ring)}" fill="none" stroke="{PAL["cyan"]}" stroke-width="7" '
         'stroke-linejoin="round"/>')
    return doc(w, h, b)


def badge_plate(w=120, h=48):
    """The small dark plate that carries an answer's kept poll share."""
    b = (f'<path d="{stadium_path(2, 2, w - 4, h - 4)}" fill="#060A28" fill-opacity="0.96" '
         f'stroke="{PAL["cyan"]}" stroke-width="3"/>')
    return doc(w, h, b)
