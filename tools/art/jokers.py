"""The joker sprite list: round icons in three looks (bright, resting, used with a red cross)."""
import math

from svgkit import PAL, n, pts, lin, rad, doc

LOOK = {
    # ring ramp, disc (centre, edge), icon colour, accent colour
    "bright": (("#FFF3C0", PAL["gold"], "#A86A00"), ("#3B6BE6", "#0A1046"), "#FFFFFF", PAL["gold_lt"]),
    "rest": (("#D9B866", "#A57A1E", "#5E4008"), ("#23388F", "#080D38"), "#B9C3E2", "#C9A24A"),
    "used": (("#B4B8C6", "#767A8C", "#3E4152"), ("#474B5E", "#17192A"), "#7E8396", "#7E8396"),
}


def icon_5050(c, a):
    def five(x):
        return (f"M{n(x + 13)},47 H{n(x + 1.5)} L{n(x + 0.5)},58.5 Q{n(x + 3.5)},56.5 {n(x + 7)},56.5 "
                f"Q{n(x + 13.5)},56.5 {n(x + 13.5)},64.8 Q{n(x + 13.5)},73 {n(x + 6.5)},73 Q{n(x + 2)},73 {n(x)},70")
    d = " ".join([five(22), five(66)])
    out = (f'<path d="{d}" fill="none" stroke="{c}" stroke-width="4.6" stroke-linecap="round" '
           f'stroke-linejoin="round"/>')
    for x in (40, 84):
        out += (f'<rect x="{x}" y="47" width="13.5" height="26" rx="6.7" ry="6.7" fill="none" stroke="{c}" '
                f'stroke-width="4.6"/>')
    out += f'<circle cx="60" cy="53.5" r="2.8" fill="{a}"/><circle cx="60" cy="66.5" r="2.8" fill="{a}"/>'
    return out


def person(cx, top, scale):
    r = 9.5 * scale
    hy = top + r
    sy = hy + r + 3 * scale
    w = 15 * scale
    bottom = sy + 17 * scale
    body = (f"M{n(cx - w)},{n(bottom)} Q{n(cx - w)},{n(sy)} {n(cx)},{n(sy)} "
            f"Q{n(cx + w)},{n(sy)} {n(cx + w)},{n(bottom)}Z")
    return f'<circle cx="{n(cx)}" cy="{n(hy)}" r="{n(r)}"/><path d="{body}"/>'


def icon_audience(c, a):
    back = f'<g fill="{c}" fill-opacity="0.7">{person(36, 38, 0.9)}{person(84, 38, 0.9)}</g>'
    front = f'<g fill="{c}" stroke="#0A1046" stroke-width="2.5">{person(60, 33, 1.15)}</g>'
    return back + front


def icon_phone(c, a):
    # Drawn lying flat around the origin, then turned so the earpiece sits top left.
    handle = "M-21,-1 Q0,22 21,-1"
    cups = ("M-32,-12 h16 a4,4 0 0 1 4,4 v8 a4,4 0 0 1 -4,4 h-16 a5,5 0 0 1 -5,-5 v-6 a5,5 0 0 1 5,-5Z "
            "M32,-12 h-16 a4,4 0 0 0 -4,4 v8 a4,4 0 0 0 4,4 h16 a5,5 0 0 0 5,-5 v-6 a5,5 0 0 0 -5,-5Z")
    return (f'<g transform="matrix(0.7071 0.7071 -0.7071 0.7071 60 57)">'
            f'<path d="{handle}" fill="none" stroke="{c}" stroke-width="13" stroke-linecap="round"/>'
            f'<path d="{cups}" fill="{c}"/></g>')


def icon_x2(c, a):
    x = (f'<path d="M33,50 L51,72 M51,50 L33,72" fill="none" stroke="{a}" stroke-width="7" '
         f'stroke-linecap="round"/>')
    two = (f'<path d="M60,53 Q60,42 72,42 Q84,42 84,52.5 Q84,60 75,65.5 L61,76 H86" fill="none" '
           f'stroke="{c}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>')
    return x + two


def icon_expert(c, a):
    board = pts([(60, 34), (98, 49), (60, 64), (22, 49)])
    cap = "M37,56 V71 Q60,84 83,71 V56 L60,65Z"
    out = f'<path d="{cap}" fill="{c}" fill-opacity="0.8"/>'
    out += f'<polygon points="{board}" fill="{c}" stroke="#0A1046" stroke-width="2" stroke-linejoin="round"/>'
    out += (f'<path d="M60,49 L88,54 V72" fill="none" stroke="{a}" stroke-width="3" stroke-linecap="round" '
            f'stroke-linejoin="round"/>')
    out += f'<circle cx="60" cy="49" r="3.2" fill="{a}"/><path d="M84,70 h8 l2,10 h-12Z" fill="{a}"/>'
    return out


def question_mark(c, cx, cy, k, sw):
    d = (f"M{n(cx - 14 * k)},{n(cy - 14 * k)} Q{n(cx - 14 * k)},{n(cy - 28 * k)} {n(cx)},{n(cy - 28 * k)} "
         f"Q{n(cx + 14 * k)},{n(cy - 28 * k)} {n(cx + 14 * k)},{n(cy - 15 * k)} "
         f"Q{n(cx + 14 * k)},{n(cy - 6 * k)} {n(cx + 5 * k)},{n(cy - 2 * k)} "
         f"Q{n(cx)},{n(cy + 1 * k)} {n(cx)},{n(cy + 8 * k)} V{n(cy + 10 * k)}")
    return (f'<path d="{d}" fill="none" stroke="{c}" stroke-width="{n(sw)}" stroke-linecap="round" '
            f'stroke-linejoin="round"/><circle cx="{n(cx)}" cy="{n(cy + 24 * k)}" r="{n(sw * 0.62)}" fill="{c}"/>')


def icon_mystery(c, a):
    sparks = ""
    for x, y, r in ((30, 40, 5), (90, 42, 4), (88, 82, 3.5)):
        s = [(x, y - r * 2), (x + r * 0.5, y - r * 0.5), (x + r * 2, y), (x + r * 0.5, y + r * 0.5),
             (x, y + r * 2), (x - r * 0.5, y + r * 0.5), (x - r * 2, y), (x - r * 0.5, y - r * 0.5)]
        sparks += f'<polygon points="{pts(s)}" fill="{a}"/>'
    return sparks + question_mark(c, 60, 60, 1.0, 10)


def icon_eye(c, a, iris_a, iris_b):
    return (f'<path d="M20,60 Q60,20 100,60 Q60,100 20,60Z" fill="{c}" stroke="#0A1046" stroke-width="2"/>'
            f'<circle cx="60" cy="60" r="16" fill="url(#iris)"/>'
            f'<circle cx="60" cy="60" r="7" fill="#0A1046"/><circle cx="54.5" cy="54.5" r="3.5" fill="#FFFFFF"/>')


def arrow_arc(cx, cy, r, a0, a1, c, sw):
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))
    arc = f"M{n(p0[0])},{n(p0[1])} A{r},{r} 0 0 1 {n(p1[0])},{n(p1[1])}"
    t = math.radians(a1 + 90)           # direction of travel at the end (clockwise)
    nx, ny = math.cos(t), math.sin(t)
    ox, oy = math.cos(math.radians(a1)), math.sin(math.radians(a1))
    tip = (p1[0] + nx * 11, p1[1] + ny * 11)
    left = (p1[0] + ox * 10 - nx * 2, p1[1] + oy * 10 - ny * 2)
    right = (p1[0] - ox * 10 - nx * 2, p1[1] - oy * 10 - ny * 2)
    return (f'<path d="{arc}" fill="none" stroke="{c}" stroke-width="{sw}" stroke-linecap="round"/>'
            f'<polygon points="{pts([tip, left, right])}" fill="{c}" stroke="{c}" stroke-width="2" '
            f'stroke-linejoin="round"/>')


def icon_change(c, a):
    return (arrow_arc(60, 60, 30, 195, 318, c, 7) + arrow_arc(60, 60, 30, 15, 138, c, 7)
            + question_mark(a, 60, 60, 0.5, 5.5))


ICONS = {"5050": icon_5050, "audience": icon_audience, "phone": icon_phone, "x2": icon_x2,
         "expert": icon_expert, "mystery": icon_mystery, "eye": icon_eye, "change": icon_change}


def joker(kind, look, bought=False):
    ring, disc, c, a = LOOK[look]
    defs = lin("ring", [(0, ring[0]), (0.5, ring[1]), (1, ring[2])])
    defs += rad("disc", [(0, disc[0]), (1, disc[1])], cx=0.5, cy=0.4, r=0.6)
    defs += lin("gloss", [(0, "#FFFFFF", 0.35 if look != "used" else 0.15), (1, "#FFFFFF", 0)])
    iris = {"bright": ("#9BF3FF", "#1B6FD0"), "rest": ("#7DB8D8", "#1E4A8A"), "used": ("#A0A4B2", "#4A4E60")}[look]
    defs += rad("iris", [(0, iris[0]), (1, iris[1])], cx=0.4, cy=0.4, r=0.6)
    b = ""
    if look == "bright":
        defs += rad("halo", [(0.75, PAL["gold"], 0.45), (1, PAL["gold"], 0)])
        b += '<circle cx="60" cy="60" r="60" fill="url(#halo)"/>'
    b += '<circle cx="60" cy="60" r="55" fill="url(#ring)"/>'
    b += '<circle cx="60" cy="60" r="49" fill="url(#disc)"/>'
    b += '<circle cx="60" cy="60" r="49" fill="none" stroke="#000000" stroke-opacity="0.35" stroke-width="2"/>'
    if kind == "eye":
        b += icon_eye(c, a, *iris)
    else:
        b += ICONS[kind](c, a)
    b += '<path d="M20,52 A40,40 0 0 1 100,52 Q60,38 20,52Z" fill="url(#gloss)"/>'
    if look == "used":
        cross = "M31,31 L89,89 M89,31 L31,89"
        b += f'<path d="{cross}" fill="none" stroke="#3A0508" stroke-width="14" stroke-linecap="round"/>'
        b += f'<path d="{cross}" fill="none" stroke="{PAL["red"]}" stroke-width="9" stroke-linecap="round"/>'
    if bought:
        # Bought for this run only: a small green plus badge at the top right.
        b += '<circle cx="94" cy="26" r="15" fill="#063D18"/><circle cx="94" cy="26" r="12.5" fill="#2FBF57"/>'
        b += ('<path d="M94,19 V33 M87,26 H101" fill="none" stroke="#FFFFFF" stroke-width="4" '
              'stroke-linecap="round"/>')
    return doc(120, 120, b, defs)


# The 20 entries in the order the game screen indexes them.
SPRITES = [
    ("5050", "bright"), ("5050", "rest"), ("5050", "used"),
    ("audience", "bright"), ("audience", "rest"), ("audience", "used"),
    ("phone", "bright"), ("phone", "rest"), ("phone", "used"),
    ("x2", "bright"), ("x2", "used"),
    ("expert", "bright"), ("expert", "used"),
    ("mystery", "bright"), ("mystery", "used"),
    ("eye", "bright"), ("eye", "used"),
    ("change", "bright"), ("change", "used"),
    ("x2", "bright", True),
]
