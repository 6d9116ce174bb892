"""Small helpers for writing plain SVG 1.1 that nanosvg (inside SDL2_image) draws correctly.

Only paths, basic shapes, linear and radial gradients, opacity and strokes are used: no text,
filters, masks, clip paths, patterns, CSS or external references.
"""
import math

# The studio palette. Every picture takes its colours from here so the set stays consistent.
PAL = {
    "night": "#050716",      # deepest background
    "navy": "#0A0F33",       # panel body, dark end
    "navy2": "#16206A",      # panel body, light end
    "indigo": "#2A2F8A",     # glows behind the stage
    "blue": "#2F6FE0",       # highlight fill, light end
    "blue2": "#163596",      # highlight fill, dark end
    "cyan": "#3FD8FF",       # light accents, beams
    "cyan2": "#1B9BD8",
    "gold": "#F6A200",       # rims; the same colour as the answer letters
    "gold_lt": "#FFD66B",
    "gold_dk": "#9C6400",
    "amber": "#FFB02E",      # picked answer, light end
    "amber2": "#F07D00",     # picked answer, dark end
    "green": "#5EE27A",      # correct answer, light end
    "green2": "#159B3F",     # correct answer, dark end
    "red": "#E8313F",        # crosses, close button
    "red2": "#9E1020",
    "white": "#FFFFFF",
    "grey": "#8A8FA3",       # used jokers
    "grey2": "#3A3E52",
    "ink": "#0A0E2E",        # dark text on gold and amber
}


def n(v):
    """Formats a number with at most one decimal and no trailing zeros, to keep files small."""
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    if s == "-0":
        s = "0"
    return s


def pts(points):
    return " ".join(f"{n(x)},{n(y)}" for x, y in points)


def poly_path(points):
    return "M" + " L".join(f"{n(x)},{n(y)}" for x, y in points) + "Z"


def signed_area(points):
    a = 0.0
    for i, (x1, y1) in enumerate(points):
        x2, y2 = points[(i + 1) % len(points)]
        a += x1 * y2 - x2 * y1
    return a / 2


def clockwise(points):
    """Returns the polygon wound clockwise on screen (y down), so shapes of one path union
    under the nonzero fill rule."""
    return points if signed_area(points) > 0 else list(reversed(points))


def counter(points):
    return list(reversed(clockwise(points)))


def lin(gid, stops, x1=0, y1=0, x2=0, y2=1, user=False):
    """A linear gradient; stops are (offset, colour) or (offset, colour, opacity)."""
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    c = _coord(user)
    s = "".join(_stop(st) for st in stops)
    return (f'<linearGradient id="{gid}" x1="{c(x1)}" y1="{c(y1)}" x2="{c(x2)}" y2="{c(y2)}"{units}>'
            f"{s}</linearGradient>")


def rad(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
    units = ' gradientUnits="userSpaceOnUse"' if user else ""
    c = _coord(user)
    f = ""
    if fx is not None:
        f = f' fx="{c(fx)}" fy="{c(fy)}"'
    s = "".join(_stop(st) for st in stops)
    return f'<radialGradient id="{gid}" cx="{c(cx)}" cy="{c(cy)}" r="{c(r)}"{f}{units}>{s}</radialGradient>'


def _coord(user):
    """Gradient coordinates: plain numbers in user space, percentages for bounding-box units.
    nanosvg reads a bare number in a bounding-box gradient as pixels, so 0..1 would collapse."""
    if user:
        return n
    return lambda v: n(v * 100) + "%"


def _stop(st):
    if len(st) == 2:
        off, col = st
        return f'<stop offset="{n(off)}" stop-color="{col}"/>'
    off, col, op = st
    return f'<stop offset="{n(off)}" stop-color="{col}" stop-opacity="{op:g}"/>'


def doc(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{d}{body}</svg>\n')


def circle_pts(cx, cy, r, a0, a1, steps):
    """Points along a circle from angle a0 to a1 (degrees, clockwise on screen)."""
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def ring_path(cx, cy, r_out, r_in):
    """A ring as one path: outer circle clockwise, inner counter-clockwise (nonzero leaves the hole)."""
    def circ(r, sweep):
        return (f"M{n(cx - r)},{n(cy)} A{n(r)},{n(r)} 0 1 {sweep} {n(cx + r)},{n(cy)} "
                f"A{n(r)},{n(r)} 0 1 {sweep} {n(cx - r)},{n(cy)}Z")
    return circ(r_out, 1) + " " + circ(r_in, 0)


def stadium_path(x, y, w, h):
    """A horizontal pill (rounded ends of radius h/2) as a path, clockwise."""
    r = h / 2
    return (f"M{n(x + r)},{n(y)} H{n(x + w - r)} A{n(r)},{n(r)} 0 0 1 {n(x + w - r)},{n(y + h)} "
            f"H{n(x + r)} A{n(r)},{n(r)} 0 0 1 {n(x + r)},{n(y)}Z")


def round_rect_path(x, y, w, h, r, ccw=False):
    pts_ = [
        f"M{n(x + r)},{n(y)}", f"H{n(x + w - r)}", f"A{n(r)},{n(r)} 0 0 1 {n(x + w)},{n(y + r)}",
        f"V{n(y + h - r)}", f"A{n(r)},{n(r)} 0 0 1 {n(x + w - r)},{n(y + h)}", f"H{n(x + r)}",
        f"A{n(r)},{n(r)} 0 0 1 {n(x)},{n(y + h - r)}", f"V{n(y + r)}", f"A{n(r)},{n(r)} 0 0 1 {n(x + r)},{n(y)}Z",
    ]
    if not ccw:
        return " ".join(pts_)
    return (f"M{n(x + r)},{n(y)} A{n(r)},{n(r)} 0 0 0 {n(x)},{n(y + r)} V{n(y + h - r)} "
            f"A{n(r)},{n(r)} 0 0 0 {n(x + r)},{n(y + h)} H{n(x + w - r)} "
            f"A{n(r)},{n(r)} 0 0 0 {n(x + w)},{n(y + h - r)} V{n(y + r)} "
            f"A{n(r)},{n(r)} 0 0 0 {n(x + w - r)},{n(y)}Z")


def glow(cx, cy, rx, ry, gid):
    """A soft elliptical glow. nanosvg sizes a bounding-box radial gradient by the diagonal of the
    box, which leaves a hard edge on a wide ellipse; a scaled circle fades out evenly instead."""
    return (f'<circle cx="0" cy="0" r="100" fill="url(#{gid})" '
            f'transform="matrix({rx / 100:.4g} 0 0 {ry / 100:.4g} {n(cx)} {n(cy)})"/>')
