"""The menu store's pictures: the entry cards of the avatar and frame pages in their four looks,
the store front's cards (normal and chosen, money and diamond), the joker rows, the reward box,
the purchase notice's money and diamond icons and the ribbon of the advert reward panel."""
from svgkit import PAL, doc, glow, lin, pts, rad, round_rect_path

# Rim, body and inner-line colours of each card look.
LOOKS = {
    "normal": (("#FFE49A", PAL["gold"], "#8A5300"), ("#1D2980", "#0D1448", "#060A28"), PAL["cyan"]),
    "diamond": (("#E6FBFF", PAL["cyan"], "#1B6FA8"), ("#1A3C8C", "#0E2363", "#07123A"), "#E6FBFF"),
    "chosen": (("#D8FFE0", PAL["green"], PAL["green2"]), ("#1F5E4A", "#0F3A35", "#06201E"), PAL["gold_lt"]),
    "frame": (("#F2F4FA", "#B8BFD3", "#5A607A"), ("#2A2F8A", "#16206A", "#0A0F33"), PAL["cyan"]),
}


def card(w, h, look, r=34):
    """A glossy card with a coloured rim, a dark body, a top gloss and a thin inner line."""
    rim, body, line = LOOKS[look]
    defs = lin("rim", [(0, rim[0]), (0.5, rim[1]), (1, rim[2])])
    defs += lin("body", [(0, body[0]), (0.45, body[1]), (1, body[2])])
    defs += lin("gloss", [(0, "#FFFFFF", 0.16), (1, "#FFFFFF", 0)])
    defs += rad("glow", [(0, PAL["indigo"] if look != "chosen" else PAL["green2"], 0.55), (1, PAL["indigo"], 0)])
    b = f'<path d="{round_rect_path(0, 0, w, h, r)}" fill="url(#rim)"/>'
    b += f'<path d="{round_rect_path(6, 6, w - 12, h - 12, r - 6)}" fill="url(#body)"/>'
    b += glow(w / 2, h * 0.4, w * 0.42, h * 0.34, "glow")
    b += f'<path d="{round_rect_path(10, 10, w - 20, h * 0.3, r - 10)}" fill="url(#gloss)"/>'
    b += (f'<path d="{round_rect_path(14, 14, w - 28, h - 28, r - 14)}" fill="none" stroke="{line}" '
          f'stroke-opacity="0.45" stroke-width="2"/>')
    if look == "diamond":
        for x in (w * 0.18, w * 0.82):
            b += gem_shape(x, 22, 11)
    if look == "chosen":
        b += tick(w - 46, 44, 22)
    return doc(w, h, b, defs)


def gem_shape(cx, cy, s, light="#E6FBFF", dark=PAL["cyan2"]):
    top = [(cx - s, cy - s * 0.3), (cx - s * 0.5, cy - s), (cx + s * 0.5, cy - s), (cx + s, cy - s * 0.3)]
    bottom = [(cx - s, cy - s * 0.3), (cx + s, cy - s * 0.3), (cx, cy + s)]
    return (f'<polygon points="{pts(top)}" fill="{light}"/>'
            f'<polygon points="{pts(bottom)}" fill="{dark}"/>')


def tick(cx, cy, r):
    """A green disc with a white tick: the chosen mark."""
    t = [(cx - r * 0.5, cy), (cx - r * 0.12, cy + r * 0.4), (cx + r * 0.55, cy - r * 0.38)]
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{PAL["green2"]}" stroke="#FFFFFF" stroke-width="3"/>'
            f'<path d="M{t[0][0]:.1f},{t[0][1]:.1f} L{t[1][0]:.1f},{t[1][1]:.1f} L{t[2][0]:.1f},{t[2][1]:.1f}" '
            f'fill="none" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')


def entry(look):
    return card(320, 420, look)


def front_card(look):
    return card(480, 460, look)


def joker_row():
    return card(1000, 190, "normal", r=40)


def disc():
    """The plain disc behind an avatar on its entry."""
    defs = rad("d", [(0, "#3A3FB0"), (0.75, "#1D2980"), (1, "#0A0F33")])
    return doc(256, 256, f'<circle cx="128" cy="128" r="118" fill="url(#d)"/>', defs)


def coin():
    defs = lin("c", [(0, "#FFE690"), (0.5, PAL["gold"]), (1, "#C46A00")])
    b = '<circle cx="48" cy="48" r="44" fill="url(#c)" stroke="#8A5300" stroke-width="4"/>'
    b += '<circle cx="48" cy="48" r="32" fill="none" stroke="#FFF6D6" stroke-opacity="0.7" stroke-width="3"/>'
    # A dollar sign of plain strokes: an S and a bar.
    b += ('<path d="M60,34 C56,28 38,27 37,37 C36,47 60,46 60,58 C60,69 40,69 35,62" fill="none" '
          'stroke="#6E4000" stroke-width="7" stroke-linecap="round"/>')
    b += '<rect x="45" y="20" width="6" height="56" rx="3" fill="#6E4000"/>'
    return doc(96, 96, b, defs)


def diamond():
    s = 40
    cx, cy = 48, 52
    crown = [(cx - s, cy - 14), (cx - s * 0.5, cy - s + 4), (cx + s * 0.5, cy - s + 4), (cx + s, cy - 14)]
    body = [(cx - s, cy - 14), (cx + s, cy - 14), (cx, cy + s)]
    facet = [(cx - s * 0.5, cy - s + 4), (cx, cy - 14), (cx + s * 0.5, cy - s + 4)]
    b = f'<polygon points="{pts(crown)}" fill="#E6FBFF"/>'
    b += f'<polygon points="{pts(body)}" fill="{PAL["cyan2"]}"/>'
    b += f'<polygon points="{pts(facet)}" fill="{PAL["cyan"]}"/>'
    b += f'<polygon points="{pts([(cx - s * 0.3, cy - 14), (cx + s * 0.3, cy - 14), (cx, cy + s)])}" fill="{PAL["cyan"]}"/>'
    return doc(96, 96, b)


def ribbon():
    """The advert reward panel's header: a gold ribbon with folded tails."""
    w, h = 860, 170
    defs = lin("r", [(0, "#FFE690"), (0.5, PAL["gold"]), (1, "#C46A00")])
    defs += lin("t", [(0, "#C46A00"), (1, "#8A5300")])
    b = f'<polygon points="{pts([(0, 50), (110, 50), (110, 160), (0, 160), (40, 105)])}" fill="url(#t)"/>'
    b += f'<polygon points="{pts([(w, 50), (w - 110, 50), (w - 110, 160), (w, 160), (w - 40, 105)])}" fill="url(#t)"/>'
    b += f'<path d="{round_rect_path(70, 10, w - 140, 130, 24)}" fill="url(#r)" stroke="#8A5300" stroke-width="4"/>'
    b += f'<path d="{round_rect_path(84, 20, w - 168, 40, 16)}" fill="#FFFFFF" fill-opacity="0.25"/>'
    return doc(w, h, b, defs)


def gift_box():
    """The reward box: a navy box with a gold ribbon and bow, sparkles around it."""
    w = h = 420
    defs = lin("box", [(0, "#3A3FB0"), (1, "#0D1448")])
    defs += lin("lid", [(0, "#4A55D0"), (1, "#1D2980")])
    defs += lin("gold", [(0, "#FFE690"), (0.5, PAL["gold"]), (1, "#C46A00")])
    defs += rad("halo", [(0, PAL["gold_lt"], 0.55), (1, PAL["gold_lt"], 0)])
    b = glow(210, 230, 200, 180, "halo")
    b += f'<path d="{round_rect_path(70, 200, 280, 190, 14)}" fill="url(#box)" stroke="#0A0F33" stroke-width="4"/>'
    b += f'<path d="{round_rect_path(50, 150, 320, 70, 14)}" fill="url(#lid)" stroke="#0A0F33" stroke-width="4"/>'
    b += '<rect x="188" y="150" width="44" height="240" fill="url(#gold)"/>'
    b += '<rect x="50" y="172" width="320" height="24" fill="url(#gold)" fill-opacity="0.85"/>'
    # The bow: two loops and a knot.
    b += ('<path d="M210,150 C170,80 110,100 140,140 C150,152 180,152 210,150Z" fill="url(#gold)" '
          'stroke="#8A5300" stroke-width="4"/>')
    b += ('<path d="M210,150 C250,80 310,100 280,140 C270,152 240,152 210,150Z" fill="url(#gold)" '
          'stroke="#8A5300" stroke-width="4"/>')
    b += '<circle cx="210" cy="148" r="18" fill="url(#gold)" stroke="#8A5300" stroke-width="4"/>'
    for cx, cy, r in ((70, 90, 16), (352, 70, 20), (380, 260, 12), (40, 300, 10)):
        star = [(cx, cy - r), (cx + r * 0.25, cy - r * 0.25), (cx + r, cy), (cx + r * 0.25, cy + r * 0.25),
                (cx, cy + r), (cx - r * 0.25, cy + r * 0.25), (cx - r, cy), (cx - r * 0.25, cy - r * 0.25)]
        b += f'<polygon points="{pts(star)}" fill="#FFF6D6"/>'
    return doc(w, h, b, defs)


def files():
    """{path under assets/art: SVG text} of every store picture."""
    out = {f"store/entry_{look}.svg": entry(look) for look in ("normal", "diamond", "chosen", "frame")}
    for look in ("normal", "chosen", "diamond"):
        out[f"store/card_{look}.svg"] = front_card(look)
    out["store/joker_row.svg"] = joker_row()
    out["store/disc.svg"] = disc()
    out["store/coin.svg"] = coin()
    out["store/diamond.svg"] = diamond()
    out["store/ribbon.svg"] = ribbon()
    out["store/gift_box.svg"] = gift_box()
    return out
