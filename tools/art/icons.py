"""The game's icon "first": the picture the device shows beside the comeback reminder."""
from svgkit import PAL, doc, lin, rad, round_rect_path, glow, ring_path
from jokers import question_mark


def first():
    """256 x 256: a navy tile with a gold rim, a lit blue disc in a gold ring and a white
    question mark, readable at the 48 px a notification shows it at."""
    w = h = 256
    defs = lin("rim", [(0, "#FFE49A"), (0.5, PAL["gold"]), (1, "#8A5300")])
    defs += lin("tile", [(0, "#1D2980"), (0.55, PAL["navy"]), (1, "#050716")])
    defs += rad("halo", [(0, PAL["cyan"], 0.45), (0.6, PAL["indigo"], 0.25), (1, PAL["indigo"], 0)])
    defs += lin("disc", [(0, PAL["blue"]), (1, PAL["blue2"])])
    defs += lin("ring", [(0, "#FFE49A"), (0.5, PAL["gold"]), (1, "#8A5300")])
    defs += lin("gloss", [(0, "#FFFFFF", 0.35), (1, "#FFFFFF", 0)])
    b = f'<path d="{round_rect_path(4, 4, 248, 248, 52)}" fill="url(#rim)"/>'
    b += f'<path d="{round_rect_path(12, 12, 232, 232, 45)}" fill="url(#tile)"/>'
    b += glow(128, 128, 120, 120, "halo")
    b += f'<path d="{ring_path(128, 128, 92, 78)}" fill="url(#ring)"/>'
    b += '<circle cx="128" cy="128" r="78" fill="url(#disc)"/>'
    b += '<ellipse cx="128" cy="92" rx="60" ry="34" fill="url(#gloss)"/>'
    # The question mark of the quiz, drawn as strokes (the game's pictures carry no text).
    b += question_mark(PAL["white"], 128, 132, 2.6, 22)
    return doc(w, h, b, defs)
