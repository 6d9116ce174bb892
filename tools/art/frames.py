"""Profile picture frames (a ring with a clear centre) and the coloured discs drawn behind avatars."""
import math

from svgkit import PAL, n, pts, lin, rad, doc, ring_path

C = 128
R_IN, R_OUT = 104, 126

METALS = [
    # ring ramp (light, mid, dark), detail colour, disc behind the avatar (centre, edge)
    (("#F6C08A", "#B86B32", "#5E2E0E"), "#FFD9B0", ("#E8A46A", "#6E3414")),   # bronze
    (("#FFFFFF", "#B8C2D0", "#5A6476"), "#FFFFFF", ("#D2DEEE", "#46567A")),   # silver
    (("#FFF3C0", PAL["gold"], "#7A4800"), "#FFF6D6", ("#FFD66B", "#A86400")),  # gold
    (("#F0FEFF", "#7FE8FF", "#2558C8"), "#FFFFFF", ("#9AF2FF", "#1C48B0")),   # diamond
]


def at(r, deg):
    a = math.radians(deg)
    return C + r * math.cos(a), C + r * math.sin(a)


def gem(cx, cy, s, light, dark):
    """A faceted diamond: a kite with a lighter top half."""
    outline = [(cx, cy - s), (cx + s * 0.8, cy - s * 0.2), (cx, cy + s), (cx - s * 0.8, cy - s * 0.2)]
    top = [(cx, cy - s), (cx + s * 0.8, cy - s * 0.2), (cx - s * 0.8, cy - s * 0.2)]
    return (f'<polygon points="{pts(outline)}" fill="{dark}" stroke="#FFFFFF" stroke-width="1.5" '
            f'stroke-linejoin="round"/><polygon points="{pts(top)}" fill="{light}"/>')


def sparkle(cx, cy, r):
    s = [(cx, cy - r), (cx + r * 0.22, cy - r * 0.22), (cx + r, cy), (cx + r * 0.22, cy + r * 0.22),
         (cx, cy + r), (cx - r * 0.22, cy + r * 0.22), (cx - r, cy), (cx - r * 0.22, cy - r * 0.22)]
    return f'<polygon points="{pts(s)}" fill="#FFFFFF"/>'


def leaf(deg, r, sign, tilt, length, width):
    """A laurel leaf starting on the ring at angle deg, pointing along the ring and tilted out or in."""
    bx, by = at(r, deg)
    a = math.radians(deg + sign * 90 + tilt)  # along the ring (sign picks the way), turned by tilt
    tx, ty = bx + length * math.cos(a), by + length * math.sin(a)
    mx, my = (bx + tx) / 2, (by + ty) / 2
    nx, ny = -math.sin(a) * width, math.cos(a) * width
    return (f"M{n(bx)},{n(by)} Q{n(mx + nx)},{n(my + ny)} {n(tx)},{n(ty)} "
            f"Q{n(mx - nx)},{n(my - ny)} {n(bx)},{n(by)}Z")


def frame(i):
    ramp, detail, _ = METALS[i]
    defs = lin("ring", [(0, ramp[0]), (0.5, ramp[1]), (1, ramp[2])], x1=0.15, y1=0, x2=0.85, y2=1)
    defs += lin("shine", [(0, "#FFFFFF", 0.55), (1, "#FFFFFF", 0)])
    b = f'<path d="{ring_path(C, C, R_OUT, R_IN)}" fill="url(#ring)"/>'
    # Top shine, then dark inner and outer edges so the ring reads on any background.
    b += (f'<path d="M{n(at(119, 200)[0])},{n(at(119, 200)[1])} A119,119 0 0 1 {n(at(119, 340)[0])},'
          f'{n(at(119, 340)[1])}" fill="none" stroke="url(#shine)" stroke-width="6" stroke-linecap="round"/>')
    b += f'<circle cx="{C}" cy="{C}" r="{R_IN + 1}" fill="none" stroke="{ramp[2]}" stroke-width="3"/>'
    b += f'<circle cx="{C}" cy="{C}" r="{R_OUT - 1}" fill="none" stroke="{ramp[2]}" stroke-width="2"/>'
    b += f'<circle cx="{C}" cy="{C}" r="{R_IN + 4.5}" fill="none" stroke="{detail}" stroke-opacity="0.6" stroke-width="1.5"/>'
    if i == 0:
        for k in range(8):
            x, y = at(115, k * 45 + 22.5)
            b += f'<circle cx="{n(x)}" cy="{n(y)}" r="5.5" fill="{ramp[2]}"/><circle cx="{n(x - 1)}" cy="{n(y - 1)}" r="3.5" fill="{detail}"/>'
    elif i == 1:
        for k in range(16):
            x, y = at(115, k * 22.5 + 11.25)
            b += f'<circle cx="{n(x)}" cy="{n(y)}" r="3.6" fill="{detail}" stroke="{ramp[2]}" stroke-width="1.2"/>'
        b += gem(C, C - 115, 10, "#FFFFFF", "#9AA6B8")
    elif i == 2:
        # Two laurel branches climb from the bottom of the ring to the star at the top.
        leaves = []
        for sign in (1, -1):
            for k in range(9):
                deg = 90 + sign * (12 + k * 17)
                leaves.append(leaf(deg, 115, sign, -28, 15, 4.5))
                leaves.append(leaf(deg, 115, sign, 28, 15, 4.5))
        b += f'<path d="{" ".join(leaves)}" fill="{detail}" stroke="{ramp[2]}" stroke-width="1.2"/>'
        star = []
        for k in range(10):
            r = 13 if k % 2 == 0 else 5.5
            a = math.radians(-90 + k * 36)
            star.append((C + r * math.cos(a), C - 115 + r * math.sin(a)))
        b += f'<polygon points="{pts(star)}" fill="{detail}" stroke="{ramp[2]}" stroke-width="1.5" stroke-linejoin="round"/>'
    else:
        for k in range(8):
            x, y = at(115, k * 45 - 90)
            b += gem(x, y, 11 if k == 0 else 8, "#FFFFFF", "#5AC8F0" if k % 2 else "#8C7CFF")
        for x, y, r in ((40, 36, 9), (222, 52, 7), (226, 206, 8), (30, 214, 6)):
            b += sparkle(x, y, r)
    return doc(256, 256, b, defs)


def frame_back(i):
    _, _, disc = METALS[i]
    defs = rad("disc", [(0, disc[0]), (1, disc[1])], cx=0.5, cy=0.38, r=0.6)
    defs += lin("shine", [(0, "#FFFFFF", 0.35), (1, "#FFFFFF", 0)])
    b = f'<circle cx="{C}" cy="{C}" r="118" fill="url(#disc)"/>'
    # Soft rays from behind the head, as if a spotlight stood behind the player.
    rays = []
    for k in range(12):
        a0, a1 = math.radians(k * 30), math.radians(k * 30 + 12)
        rays.append(pts([(C, C), (C + 118 * math.cos(a0), C + 118 * math.sin(a0)),
                         (C + 118 * math.cos(a1), C + 118 * math.sin(a1))]))
    b += "".join(f'<polygon points="{r}" fill="#FFFFFF" fill-opacity="0.07"/>' for r in rays)
    b += '<ellipse cx="128" cy="70" rx="70" ry="40" fill="url(#shine)"/>'
    return doc(256, 256, b, defs)
