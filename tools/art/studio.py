"""The studio set seen by the game's cameras: a picture larger than the screen, of which each
camera shows a part (a view of a position and a zoom). Dark overall, so the game's white text
reads over any part of it; the bright things (lamps, the lit floor, the desk's light strip) are
small or low on the picture."""
import math

from svgkit import PAL, doc, lin, rad, pts, glow, round_rect_path, n

W, H = 2160, 2880  # logical pixels; the cameras' world is this picture, centred on its middle

# Where the things the close-ups look at stand (picture pixels).
SEAT = (800, 2200)   # the player's seat, centre of its back
DESK = (1380, 2210)  # the host's desk, centre of its front


def _defs():
    d = lin("sky", [(0, "#0C1146"), (0.4, "#080C30"), (0.75, "#060926"), (1, "#03040F")])
    d += rad("halo", [(0, "#3A3FB0", 0.42), (0.55, PAL["indigo"], 0.18), (1, PAL["indigo"], 0)])
    d += lin("beam", [(0, PAL["cyan"], 0.18), (0.6, PAL["cyan"], 0.04), (1, PAL["cyan"], 0)])
    d += lin("beamv", [(0, "#8E7CFF", 0.14), (1, "#8E7CFF", 0)])
    d += rad("lamp", [(0, "#FFF3C4", 1), (0.35, PAL["gold"], 0.7), (1, PAL["gold"], 0)])
    d += rad("disc", [(0, "#1A2278", 0.5), (0.8, "#121A60", 0.2), (1, "#121A60", 0)])
    d += rad("floor", [(0, "#7FE8FF", 0.38), (0.3, PAL["cyan"], 0.2), (0.65, "#2E5BD8", 0.1), (1, PAL["indigo"], 0)])
    d += lin("truss", [(0, "#3A3E52"), (1, "#14172A")])
    d += lin("crowd", [(0, "#0B0F38"), (1, "#05071C")])
    d += lin("rim", [(0, "#FFE49A"), (0.5, PAL["gold"]), (1, "#8A5300")])
    d += lin("chair", [(0, "#2A3AA8"), (0.5, "#16206A"), (1, "#0A0F33")])
    d += lin("desk", [(0, "#1D2980"), (0.6, "#0D1448"), (1, "#060A28")])
    d += lin("strip", [(0, PAL["cyan"], 0), (0.5, PAL["cyan"], 0.9), (1, PAL["cyan"], 0)], 0, 0, 1, 0)
    d += lin("screen", [(0, "#3FD8FF", 0.55), (1, "#2F6FE0", 0.25)])
    d += rad("pool", [(0, "#FFE49A", 0.35), (0.5, PAL["gold"], 0.12), (1, PAL["gold"], 0)])
    d += rad("vig", [(0, "#000000", 0), (0.72, "#000000", 0), (1, "#000000", 0.5)])
    return d


def _rig():
    """Two lighting trusses across the top, with their lamps and the beams they throw."""
    b = ""
    for y, lamps, reach in ((250, 15, 2450), (560, 11, 2300)):
        b += f'<rect x="0" y="{y - 18}" width="{W}" height="36" fill="url(#truss)"/>'
        zig = []
        for i in range(0, W, 60):
            zig.append(f"M{i},{y - 18} L{i + 30},{y + 18} L{i + 60},{y - 18}")
        b += f'<path d="{" ".join(zig)}" fill="none" stroke="#5A5F78" stroke-opacity="0.5" stroke-width="3"/>'
        step = W / lamps
        for i in range(lamps):
            x = step * (i + 0.5)
            lean = (x - W / 2) * -0.18
            spread = 150 + 40 * math.cos(i)
            beam = [(x - 16, y + 20), (x + 16, y + 20), (x + lean + spread, reach), (x + lean - spread, reach)]
            b += f'<polygon points="{pts(beam)}" fill="url(#beam)"/>'
        for i in range(lamps):
            x = step * (i + 0.5)
            b += f'<circle cx="{n(x)}" cy="{y + 30}" r="34" fill="url(#lamp)"/>'
            b += f'<circle cx="{n(x)}" cy="{y + 30}" r="7" fill="#FFF3C4"/>'
    for x0, x1 in ((-60, 1500), (W + 60, 660)):
        side = [(x0, 700), (x0, 820), (x1 + 220, 2500), (x1 - 220, 2500)]
        b += f'<polygon points="{pts(side)}" fill="url(#beamv)"/>'
    return b


def _motif(cx, cy):
    """The circular motif on the back wall, behind the stage."""
    b = f'<circle cx="{cx}" cy="{cy}" r="760" fill="url(#disc)"/>'
    for r, col, op, sw in ((730, "cyan", 0.14, 4), (620, "gold", 0.16, 5), (460, "cyan", 0.1, 3), (300, "gold", 0.1, 3)):
        b += (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{PAL[col]}" stroke-opacity="{op}" '
              f'stroke-width="{sw}"/>')
    ticks = []
    for i in range(96):
        a = math.radians(i * 3.75)
        r0, r1 = (742, 790) if i % 8 == 0 else (745, 765)
        ticks.append(f"M{n(cx + r0 * math.cos(a))},{n(cy + r0 * math.sin(a))} "
                     f"L{n(cx + r1 * math.cos(a))},{n(cy + r1 * math.sin(a))}")
    b += f'<path d="{" ".join(ticks)}" fill="none" stroke="{PAL["cyan"]}" stroke-opacity="0.2" stroke-width="4"/>'
    spokes = []
    for i in range(32):
        a = math.radians(i * 11.25 + 5.6)
        spokes.append(f"M{n(cx + 475 * math.cos(a))},{n(cy + 475 * math.sin(a))} "
                      f"L{n(cx + 600 * math.cos(a))},{n(cy + 600 * math.sin(a))}")
    b += f'<path d="{" ".join(spokes)}" fill="none" stroke="{PAL["gold"]}" stroke-opacity="0.1" stroke-width="9"/>'
    return b


def _audience():
    """Three tiers of the audience in the dark, each head and shoulder caught by a faint rim of
    cyan light."""
    b = ""
    for row, (y, size, gap) in enumerate(((1560, 34, 88), (1700, 40, 100), (1850, 46, 114))):
        b += f'<rect x="0" y="{y + size * 0.6}" width="{W}" height="{size * 3}" fill="url(#crowd)"/>'
        shapes, rims = [], []
        x = gap * 0.5 + (row % 2) * gap * 0.5
        i = 0
        while x < W + gap:
            dx = 10 * math.sin(i * 2.3 + row)
            hx, hy = x + dx, y - 6 * math.cos(i * 1.7)
            r = size * (0.9 + 0.12 * math.sin(i * 3.1 + row))
            shapes.append(f'<circle cx="{n(hx)}" cy="{n(hy)}" r="{n(r * 0.55)}"/>')
            shapes.append(f'<ellipse cx="{n(hx)}" cy="{n(hy + r * 1.25)}" rx="{n(r * 1.05)}" ry="{n(r * 0.75)}"/>')
            rims.append(f"M{n(hx - r * 0.5)},{n(hy - r * 0.15)} Q{n(hx)},{n(hy - r * 0.85)} {n(hx + r * 0.5)},{n(hy - r * 0.15)}")
            x += gap
            i += 1
        b += f'<g fill="#070A24">{"".join(shapes)}</g>'
        b += (f'<path d="{" ".join(rims)}" fill="none" stroke="{PAL["cyan"]}" stroke-opacity="{0.16 + 0.05 * row:.2f}" '
              f'stroke-width="3"/>')
    return b


def _stage():
    """The round lit floor in front of the audience, with its rings."""
    cx, cy = W / 2, 2330
    b = f'<rect x="0" y="1990" width="{W}" height="{H - 1990}" fill="#04061A"/>'
    b += f'<rect x="0" y="1984" width="{W}" height="8" fill="{PAL["gold"]}" fill-opacity="0.35"/>'
    b += glow(cx, cy, 1100, 360, "floor")
    for rx, ry, col, op, sw in ((980, 300, "gold", 0.24, 5), (1060, 340, "cyan", 0.18, 4), (760, 220, "cyan", 0.12, 3)):
        b += (f'<ellipse cx="{n(cx)}" cy="{cy}" rx="{rx}" ry="{ry}" fill="none" stroke="{PAL[col]}" '
              f'stroke-opacity="{op}" stroke-width="{sw}"/>')
    # Floor lights round the rim.
    for i in range(28):
        a = math.radians(i * 360 / 28)
        x, y = cx + 1020 * math.cos(a), cy + 320 * math.sin(a)
        b += f'<circle cx="{n(x)}" cy="{n(y)}" r="9" fill="{PAL["cyan"]}" fill-opacity="0.55"/>'
    return b


def _seat(cx, cy):
    """The player's seat: a tall chair on a pedestal with a glowing round foot, in a pool of
    light."""
    b = glow(cx, cy + 230, 330, 110, "pool")
    b += f'<ellipse cx="{cx}" cy="{cy + 235}" rx="170" ry="46" fill="#0A0F33"/>'
    b += (f'<ellipse cx="{cx}" cy="{cy + 235}" rx="170" ry="46" fill="none" stroke="{PAL["cyan"]}" '
          f'stroke-opacity="0.7" stroke-width="6"/>')
    b += f'<rect x="{cx - 16}" y="{cy + 90}" width="32" height="150" fill="url(#truss)"/>'
    b += f'<path d="{round_rect_path(cx - 150, cy + 50, 300, 70, 30)}" fill="url(#rim)"/>'
    b += f'<path d="{round_rect_path(cx - 140, cy + 56, 280, 56, 26)}" fill="url(#chair)"/>'
    b += f'<path d="{round_rect_path(cx - 120, cy - 190, 240, 260, 60)}" fill="url(#rim)"/>'
    b += f'<path d="{round_rect_path(cx - 108, cy - 178, 216, 236, 50)}" fill="url(#chair)"/>'
    b += (f'<path d="{round_rect_path(cx - 80, cy - 150, 160, 170, 36)}" fill="none" stroke="{PAL["cyan"]}" '
          f'stroke-opacity="0.35" stroke-width="4"/>')
    # Arm rests.
    for side in (-1, 1):
        x = cx + side * 150
        b += f'<path d="{round_rect_path(x - 22, cy - 10, 44, 120, 20)}" fill="url(#rim)"/>'
    return b


def _desk(cx, cy):
    """The host's desk: the host's chair behind a curved console with a light strip, a small
    screen lit on its top."""
    b = glow(cx, cy + 200, 420, 120, "pool")
    # The host's chair, seen over the desk.
    b += f'<path d="{round_rect_path(cx - 95, cy - 300, 190, 240, 56)}" fill="url(#rim)"/>'
    b += f'<path d="{round_rect_path(cx - 84, cy - 290, 168, 222, 48)}" fill="url(#chair)"/>'
    top = [(cx - 260, cy - 90), (cx + 260, cy - 90), (cx + 300, cy - 40), (cx - 300, cy - 40)]
    body = [(cx - 300, cy - 40), (cx + 300, cy - 40), (cx + 250, cy + 210), (cx - 250, cy + 210)]
    b += f'<polygon points="{pts(top)}" fill="url(#rim)"/>'
    b += f'<polygon points="{pts(body)}" fill="url(#desk)" stroke="#8A5300" stroke-width="4"/>'
    b += f'<rect x="{cx - 240}" y="{cy + 40}" width="480" height="14" fill="url(#strip)"/>'
    b += f'<rect x="{cx - 210}" y="{cy + 120}" width="420" height="8" fill="url(#strip)"/>'
    # A gold diamond on the front, like the panels' rims.
    dm = [(cx, cy + 62), (cx + 34, cy + 90), (cx, cy + 118), (cx - 34, cy + 90)]
    b += f'<polygon points="{pts(dm)}" fill="{PAL["gold_lt"]}" stroke="#8A5300" stroke-width="3"/>'
    # The host's screen, tilted towards them.
    scr = [(cx - 120, cy - 150), (cx + 120, cy - 150), (cx + 140, cy - 92), (cx - 140, cy - 92)]
    b += f'<polygon points="{pts(scr)}" fill="url(#screen)" stroke="#8A5300" stroke-width="3"/>'
    return b


def studio():
    b = f'<rect width="{W}" height="{H}" fill="url(#sky)"/>'
    b += glow(W / 2, 1250, 1300, 1350, "halo")
    b += _motif(W // 2, 1150)
    b += _rig()
    b += _audience()
    b += _stage()
    b += _seat(*SEAT)
    b += _desk(*DESK)
    b += f'<rect width="{W}" height="{H}" fill="url(#vig)"/>'
    return doc(W, H, b, _defs())
