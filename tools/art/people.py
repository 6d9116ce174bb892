"""Cartoon head-and-shoulders people: the player avatars and the portraits of friends and experts.

Every person is drawn from the same parts on a 256 x 256 canvas, centred on (128, 128), so the
set keeps one style. The body ends on a circle of radius R_BODY, so nothing pokes out of the round
frame that the game lays over an avatar.
"""
import math

from svgkit import PAL, n, pts, lin, rad, doc

CX, CY = 128, 128
HX, HY, HRX, HRY = 128, 110, 43, 50   # the head ellipse

SKIN = ["#FFDCC2", "#F5C6A0", "#E8B08A", "#C98E62", "#A86D45", "#7E4E2E", "#5C3720"]
HAIR = {"black": "#1E1A1A", "dark": "#3B2416", "brown": "#6B4226", "auburn": "#A0472A",
        "blonde": "#E0B45A", "fair": "#F0D38A", "grey": "#A9AAB4", "white": "#E6E6EA", "ginger": "#C2572B"}


def shade(hex_colour, k):
    """Darkens (k < 1) or lightens (k > 1) a colour."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if k <= 1:
        r, g, b = (int(c * k) for c in (r, g, b))
    else:
        r, g, b = (int(c + (255 - c) * (k - 1)) for c in (r, g, b))
    return f"#{r:02X}{g:02X}{b:02X}"


def body_outline(r_body, neck_y=174):
    y = 215
    dx = math.sqrt(r_body ** 2 - (y - CY) ** 2)
    xl, xr = CX - dx, CX + dx
    return (f"M{n(xl)},{y} C{n(xl + 6)},188 90,{neck_y + 2} 114,{neck_y} H142 "
            f"C166,{neck_y + 2} {n(xr - 6)},188 {n(xr)},{y} A{r_body},{r_body} 0 0 1 {n(xl)},{y}Z")


def torso(p, r_body):
    """Clothes, neck and collar details."""
    top = p.get("top", "tee")
    cloth = p.get("shirt", "#2F6FE0")
    skin = p["skin"]
    out = f'<path d="{body_outline(r_body)}" fill="{cloth}"/>'
    # A soft light along the shoulders keeps the flat clothes from looking like cut paper.
    out += (f'<path d="{body_outline(r_body)}" fill="url(#cloth)"/>')
    neck = "M113,140 V176 Q128,190 143,176 V140Z"
    if top == "hoodie":
        out += f'<path d="M98,178 Q128,204 158,178 Q152,168 128,170 Q104,168 98,178Z" fill="{shade(cloth, 0.75)}"/>'
    if top in ("suit", "coat", "vest"):
        inner = p.get("inner", "#FFFFFF")
        out += f'<path d="M108,174 L128,238 L148,174Z" fill="{inner}"/>'
    out += f'<path d="{neck}" fill="{skin}"/>'
    out += f'<path d="M113,150 Q128,166 143,150 V140 H113Z" fill="{shade(skin, 0.82)}"/>'
    if top == "tee":
        out += (f'<path d="M112,175 Q128,192 144,175" fill="none" stroke="{shade(cloth, 0.7)}" '
                f'stroke-width="4" stroke-linecap="round"/>')
    elif top == "collar":
        col = p.get("collar", "#FFFFFF")
        out += f'<path d="M110,172 L128,190 L108,200 L100,180Z M146,172 L128,190 L148,200 L156,180Z" fill="{col}"/>'
    elif top == "hoodie":
        s = shade(cloth, 1.5)
        out += (f'<path d="M118,190 V212 M138,190 V212" fill="none" stroke="{s}" stroke-width="3" '
                f'stroke-linecap="round"/>')
    elif top in ("suit", "coat"):
        lap = p.get("lapel", shade(cloth, 0.8))
        out += (f'<path d="M108,174 L128,238 L116,240 L96,184Z M148,174 L128,238 L140,240 L160,184Z" '
                f'fill="{lap}"/>')
        out += f'<path d="M110,172 L128,190 L112,196Z M146,172 L128,190 L144,196Z" fill="{p.get("inner", "#FFFFFF")}"/>'
    elif top == "vest":
        out += (f'<path d="M108,174 L100,240 M148,174 L156,240" fill="none" stroke="{shade(cloth, 0.8)}" '
                f'stroke-width="6"/>')
        out += ('<path d="M62,214 L108,214 M148,214 L194,214" fill="none" stroke="#E6EEF6" stroke-width="8"/>')
    if p.get("tie"):
        out += f'<path d="M124,190 L132,190 L136,224 L128,234 L120,224Z" fill="{p["tie"]}"/>'
        out += f'<path d="M122,182 L134,182 L132,192 L124,192Z" fill="{shade(p["tie"], 0.8)}"/>'
    if p.get("bowtie"):
        bt = p["bowtie"]
        out += f'<path d="M128,190 L112,181 L112,199Z M128,190 L144,181 L144,199Z" fill="{bt}"/>'
        out += f'<circle cx="128" cy="190" r="4" fill="{shade(bt, 0.75)}"/>'
    if p.get("stethoscope"):
        out += ('<path d="M104,180 Q100,214 122,220 M152,180 Q156,212 140,222" fill="none" stroke="#3A4660" '
                'stroke-width="4" stroke-linecap="round"/>')
        out += '<circle cx="140" cy="224" r="7" fill="#B8C2D6" stroke="#3A4660" stroke-width="3"/>'
    if p.get("badge"):
        # A small flask on the coat pocket.
        out += ('<path d="M160,200 h8 v6 l7,14 h-22 l7,-14Z" fill="#8EF0A8" stroke="#2A6A48" stroke-width="2" '
                'stroke-linejoin="round"/>')
    return out


def back_hair(p):
    style = p.get("hair")
    c = p.get("hc", HAIR["brown"])
    if style == "long":
        return f'<path d="M82,104 C78,52 178,52 174,104 L184,192 Q128,210 72,192Z" fill="{shade(c, 0.85)}"/>'
    if style == "bob":
        return f'<path d="M80,106 C76,50 180,50 176,106 L178,156 Q160,170 150,160 L106,160 Q96,170 78,156Z" fill="{shade(c, 0.85)}"/>'
    if style == "ponytail":
        return (f'<path d="M160,70 C196,72 200,120 184,160 C180,140 178,120 166,102Z" fill="{shade(c, 0.85)}"/>'
                f'<circle cx="166" cy="72" r="8" fill="{p.get("band", PAL["gold"])}"/>')
    if style == "afro":
        out = ""
        for i in range(14):
            a = math.radians(180 + i * (200 / 13) - 10)
            x, y = 128 + 56 * math.cos(a), 100 + 52 * math.sin(a)
            out += f'<circle cx="{n(x)}" cy="{n(y)}" r="20"/>'
        return f'<g fill="{shade(c, 0.9)}">{out}<ellipse cx="128" cy="96" rx="60" ry="50"/></g>'
    if style == "bun":
        return f'<circle cx="128" cy="50" r="19" fill="{c}"/><circle cx="122" cy="45" r="6" fill="{shade(c, 1.25)}" fill-opacity="0.5"/>'
    return ""


def front_hair(p):
    style = p.get("hair")
    c = p.get("hc", HAIR["brown"])
    hl = shade(c, 1.35)
    if style in ("short", "bun", "ponytail", "buzz"):
        d = ("M85,110 C80,62 106,52 130,52 C158,52 178,66 171,110 C168,92 160,82 150,78 "
             "C136,88 110,88 96,82 C90,90 87,100 85,110Z")
        if style == "buzz":
            d = "M86,100 C86,62 108,58 128,58 C150,58 170,62 170,100 C164,82 150,74 128,74 C106,74 92,82 86,100Z"
        out = f'<path d="{d}" fill="{c}"/>'
        if style != "buzz":
            out += f'<path d="M104,64 Q124,56 146,62" fill="none" stroke="{hl}" stroke-width="4" stroke-linecap="round" stroke-opacity="0.6"/>'
        return out
    if style == "side":
        d = ("M85,112 C78,58 110,48 134,52 C162,56 178,72 171,112 C170,96 164,86 156,80 "
             "C140,80 116,76 104,66 C100,82 92,92 85,112Z")
        return (f'<path d="{d}" fill="{c}"/><path d="M110,62 Q132,60 152,70" fill="none" stroke="{hl}" '
                f'stroke-width="4" stroke-linecap="round" stroke-opacity="0.6"/>')
    if style == "spiky":
        spikes = [(85, 108), (84, 80), (92, 60), (98, 70), (106, 46), (116, 62), (126, 40), (134, 60),
                  (146, 44), (152, 64), (166, 54), (164, 72), (172, 84), (171, 108), (160, 84), (128, 80), (96, 84)]
        return f'<polygon points="{pts(spikes)}" fill="{c}" stroke="{c}" stroke-width="3" stroke-linejoin="round"/>'
    if style == "curly":
        out = ""
        for x, y, r in ((92, 86, 12), (100, 68, 14), (116, 58, 14), (134, 56, 14), (152, 62, 14), (166, 76, 13),
                        (170, 94, 10), (88, 100, 9), (126, 72, 12), (110, 76, 10), (146, 76, 11)):
            out += f'<circle cx="{x}" cy="{y}" r="{r}"/>'
        return f'<g fill="{c}">{out}</g>'
    if style in ("long", "bob"):
        d = ("M84,124 C78,66 102,52 128,52 C154,52 178,66 172,124 C168,100 162,88 152,80 "
             "C134,90 112,92 98,84 C92,96 86,108 84,124Z")
        return (f'<path d="{d}" fill="{c}"/><path d="M100,66 Q120,56 140,60" fill="none" stroke="{hl}" '
                f'stroke-width="4" stroke-linecap="round" stroke-opacity="0.6"/>')
    if style == "afro":
        return f'<path d="M86,100 C84,66 104,56 128,56 C152,56 172,66 170,100 C160,82 146,78 128,78 C110,78 96,82 86,100Z" fill="{c}"/>'
    if style == "bald":
        return (f'<path d="M85,118 C84,100 88,92 94,88 C96,100 96,110 92,122Z M171,118 C172,100 168,92 162,88 '
                f'C160,100 160,110 164,122Z" fill="{c}"/>'
                f'<ellipse cx="114" cy="72" rx="12" ry="6" fill="#FFFFFF" fill-opacity="0.35"/>')
    return ""


def face(p):
    skin = p["skin"]
    dark = shade(skin, 0.72)
    kid = p.get("age") == "kid"
    old = p.get("age") == "old"
    out = ""
    if not p.get("scarf"):
        out += f'<ellipse cx="85" cy="116" rx="8" ry="11" fill="{skin}"/><ellipse cx="171" cy="116" rx="8" ry="11" fill="{skin}"/>'
        out += f'<ellipse cx="86" cy="116" rx="4" ry="6" fill="{dark}" fill-opacity="0.5"/><ellipse cx="170" cy="116" rx="4" ry="6" fill="{dark}" fill-opacity="0.5"/>'
    out += f'<ellipse cx="{HX}" cy="{HY}" rx="{HRX}" ry="{HRY}" fill="url(#skin)"/>'
    if p.get("earrings") and not p.get("scarf"):
        e = p["earrings"]
        out += f'<circle cx="85" cy="130" r="4.5" fill="{e}"/><circle cx="171" cy="130" r="4.5" fill="{e}"/>'
    out += f'<circle cx="103" cy="130" r="8" fill="#FF6F7A" fill-opacity="{0.4 if kid else 0.28}"/>'
    out += f'<circle cx="153" cy="130" r="8" fill="#FF6F7A" fill-opacity="{0.4 if kid else 0.28}"/>'
    if p.get("freckles"):
        for x, y in ((99, 124), (105, 127), (101, 131), (151, 124), (157, 127), (155, 131)):
            out += f'<circle cx="{x}" cy="{y}" r="1.6" fill="{dark}"/>'
    # Eyes.
    ery = 7.5 if kid else 6.5
    for ex in (110, 146):
        out += f'<ellipse cx="{ex}" cy="113" rx="{5.5 if kid else 5}" ry="{ery}" fill="#2A1A14"/>'
        out += f'<circle cx="{ex + 1.8}" cy="{n(113 - ery * 0.35)}" r="2" fill="#FFFFFF"/>'
    if p.get("lashes"):
        out += ('<path d="M104,108 L100,104 M152,108 L156,104" fill="none" stroke="#2A1A14" stroke-width="2.5" '
                'stroke-linecap="round"/>')
    brow = p.get("brow", shade(p.get("hc", HAIR["dark"]), 0.8))
    out += (f'<path d="M100,99 Q110,93 120,98 M136,98 Q146,93 156,99" fill="none" stroke="{brow}" '
            f'stroke-width="4" stroke-linecap="round"/>')
    out += f'<path d="M124,128 Q128,132 132,128" fill="none" stroke="{dark}" stroke-width="3" stroke-linecap="round"/>'
    if old:
        out += (f'<path d="M112,78 Q128,73 144,78 M115,85 Q128,81 141,85 M98,120 Q96,124 99,127 M158,120 Q160,124 157,127" '
                f'fill="none" stroke="{dark}" stroke-width="2" stroke-linecap="round" stroke-opacity="0.6"/>')
    beard = p.get("beard")
    if beard in ("full", "stubble"):
        c = p.get("bc", p.get("hc", HAIR["dark"]))
        d = ("M86,112 C86,150 104,170 128,170 C152,170 170,150 170,112 C166,132 160,140 150,142 "
             "C142,134 114,134 106,142 C96,140 90,132 86,112Z")
        op = "0.35" if beard == "stubble" else "1"
        out += f'<path d="{d}" fill="{c}" fill-opacity="{op}"/>'
    mouth = p.get("mouth", "smile")
    if mouth == "grin":
        out += '<path d="M110,137 Q128,160 146,137Z" fill="#6B1F1F"/>'
        out += '<path d="M112,137.5 H144 Q143,142 140,143 H116 Q113,142 112,137.5Z" fill="#FFFFFF"/>'
        out += '<path d="M120,151 Q128,147 136,151 Q128,155 120,151Z" fill="#E36A6A"/>'
    elif mouth == "small":
        out += '<path d="M118,141 Q128,148 138,141" fill="none" stroke="#8A3030" stroke-width="4" stroke-linecap="round"/>'
    else:
        out += '<path d="M112,138 Q128,153 144,138" fill="none" stroke="#8A3030" stroke-width="4" stroke-linecap="round"/>'
    if p.get("lips"):
        out += f'<path d="M114,139 Q128,150 142,139 Q128,146 114,139Z" fill="{p["lips"]}"/>'
    if beard in ("full", "moustache"):
        c = p.get("bc", p.get("hc", HAIR["dark"]))
        out += f'<path d="M108,136 Q116,126 128,132 Q140,126 148,136 Q138,138 128,136 Q118,138 108,136Z" fill="{c}"/>'
    return out


def scarf_back(p):
    c = p["scarf"]
    return (f'<path d="M128,44 C72,44 66,108 72,150 C76,184 62,198 56,216 Q128,246 200,216 C194,198 180,184 184,150 '
            f'C190,108 184,44 128,44Z" fill="{c}"/>')


def scarf_front(p):
    c = p["scarf"]
    s = shade(c, 0.8)
    return (f'<path d="M86,120 C84,72 104,60 128,60 C152,60 172,72 170,120 C166,88 150,74 128,74 '
            f'C106,74 90,88 86,120Z" fill="{s}"/>'
            f'<path d="M85,116 C88,160 106,172 128,172 C150,172 168,160 171,116 C178,152 166,190 128,192 '
            f'C90,190 78,152 85,116Z" fill="{c}"/>'
            f'<path d="M100,176 Q128,188 156,176" fill="none" stroke="{s}" stroke-width="3" stroke-linecap="round"/>')


def glasses(p):
    kind = p.get("glasses")
    c = p.get("gc", "#2A2A3A")
    if kind == "round":
        lens = '<circle cx="110" cy="113" r="13"/><circle cx="146" cy="113" r="13"/>'
    elif kind == "square":
        lens = ('<rect x="96" y="102" width="28" height="22" rx="5" ry="5"/>'
                '<rect x="132" y="102" width="28" height="22" rx="5" ry="5"/>')
    else:
        return ""
    return (f'<g fill="#FFFFFF" fill-opacity="0.18" stroke="{c}" stroke-width="3.5">{lens}</g>'
            f'<path d="M123,112 Q128,108 133,112 M97,110 L86,107 M159,110 L170,107" fill="none" stroke="{c}" '
            f'stroke-width="3.5" stroke-linecap="round"/>')


def goggles():
    return ('<path d="M86,86 Q128,70 170,86" fill="none" stroke="#2A3A5A" stroke-width="6"/>'
            '<rect x="98" y="70" width="26" height="18" rx="7" ry="7" fill="#BFF4FF" fill-opacity="0.8" '
            'stroke="#2A3A5A" stroke-width="3.5"/>'
            '<rect x="132" y="70" width="26" height="18" rx="7" ry="7" fill="#BFF4FF" fill-opacity="0.8" '
            'stroke="#2A3A5A" stroke-width="3.5"/>')


def hat(p):
    kind = p.get("hat")
    c = p.get("hatc", PAL["red"])
    d = shade(c, 0.75)
    if kind == "cap":
        return (f'<path d="M84,100 C82,46 174,46 172,100Z" fill="{c}"/>'
                f'<path d="M84,96 Q130,86 190,102 Q190,112 172,110 Q128,100 84,106Z" fill="{d}"/>'
                f'<circle cx="128" cy="52" r="5" fill="{d}"/>'
                f'<path d="M128,52 V98" fill="none" stroke="{d}" stroke-width="2"/>')
    if kind == "beanie":
        return (f'<path d="M82,100 C80,40 176,40 174,100Z" fill="{c}"/>'
                f'<path d="{rr(78, 86, 100, 20, 10)}" fill="{d}"/>'
                f'<circle cx="128" cy="42" r="11" fill="{shade(c, 1.4)}"/>')
    if kind == "hardhat":
        return ('<path d="M80,98 C80,40 176,40 176,98Z" fill="#FFC928"/>'
                '<path d="M120,48 H136 V96 H120Z" fill="#F0A800"/>'
                f'<path d="{rr(68, 92, 120, 14, 7)}" fill="#F0A800"/>'
                '<path d="M92,66 Q100,54 112,50" fill="none" stroke="#FFFFFF" stroke-width="4" stroke-opacity="0.6" '
                'stroke-linecap="round"/>')
    if kind == "beret":
        return (f'<path d="M80,84 C80,52 150,40 184,66 C190,76 176,86 160,84 C140,80 110,82 80,90Z" fill="{c}"/>'
                f'<circle cx="150" cy="50" r="4" fill="{d}"/>')
    if kind == "crown":
        spikes = [(88, 82), (86, 50), (106, 66), (116, 40), (128, 60), (140, 40), (150, 66), (170, 50), (168, 82)]
        out = f'<polygon points="{pts(spikes)}" fill="url(#gold)" stroke="#8A5300" stroke-width="2" stroke-linejoin="round"/>'
        for x, y, col in ((116, 40, "#E8313F"), (140, 40, "#3FD8FF"), (86, 50, "#5EE27A"), (170, 50, "#5EE27A")):
            out += f'<circle cx="{x}" cy="{y}" r="4.5" fill="{col}"/>'
        out += '<circle cx="128" cy="72" r="5" fill="#E8313F"/>'
        return out
    if kind == "tiara":
        d_ = "M94,78 Q128,62 162,78 L156,82 Q128,70 100,82Z M118,70 L128,50 L138,70Z"
        return (f'<path d="{d_}" fill="url(#gold)" stroke="#8A5300" stroke-width="1.5"/>'
                '<circle cx="128" cy="62" r="4" fill="#3FD8FF"/>')
    return ""


def rr(x, y, w, h, r):
    return (f"M{x + r},{y} H{x + w - r} A{r},{r} 0 0 1 {x + w - r},{y + h} H{x + r} "
            f"A{r},{r} 0 0 1 {x + r},{y}Z")


def person(p, backdrop=None):
    """SVG of one person. backdrop: None for a transparent avatar, or (light, dark) for a portrait disc."""
    r_body = 114 if backdrop is None else 120
    skin = p["skin"]
    defs = rad("skin", [(0, shade(skin, 1.12)), (0.75, skin), (1, shade(skin, 0.9))], cx=0.45, cy=0.4, r=0.6)
    defs += lin("cloth", [(0, "#FFFFFF", 0.22), (0.4, "#FFFFFF", 0), (1, "#000000", 0.15)])
    defs += lin("gold", [(0, "#FFF3C0"), (0.5, PAL["gold"]), (1, "#A86A00")])
    b = ""
    if backdrop:
        defs += rad("bd", [(0, backdrop[0]), (1, backdrop[1])], cx=0.5, cy=0.35, r=0.65)
        defs += lin("rim", [(0, "#FFE49A"), (0.5, PAL["gold"]), (1, "#8A5300")])
        b += '<circle cx="128" cy="128" r="126" fill="url(#rim)"/><circle cx="128" cy="128" r="121" fill="url(#bd)"/>'
        b += ('<path d="M40,100 A92,92 0 0 1 216,100" fill="none" stroke="#FFFFFF" stroke-opacity="0.12" '
              'stroke-width="10" stroke-linecap="round"/>')
    if p.get("scarf"):
        b += torso(p, r_body) + scarf_back(p) + face(p) + scarf_front(p)
    else:
        b += back_hair(p) + torso(p, r_body) + face(p) + front_hair(p)
    if p.get("goggles"):
        b += goggles()
    b += glasses(p) + hat(p)
    return doc(256, 256, b, defs)


S = SKIN
H = HAIR

# Avatars 0 to 25. Avatars 0 and 1 are the free starting pair (a man and a woman); 22 to 25, the
# diamond-priced ones, are dressed up with gold.
AVATARS = [
    dict(skin=S[1], hair="short", hc=H["brown"], shirt="#2F6FE0"),
    dict(skin=S[1], hair="long", hc=H["dark"], shirt="#FF6F61", lashes=True, lips="#D9505C"),
    dict(skin=S[4], hair="curly", hc=H["black"], shirt="#2FA36B", top="collar", beard="stubble"),
    dict(skin=S[3], hair="bun", hc=H["black"], shirt="#8B5CF6", lashes=True, earrings=PAL["gold"]),
    dict(skin=S[1], hair="bald", hc=H["grey"], age="old", glasses="round", beard="moustache", bc=H["grey"],
         brow=H["grey"], shirt="#8A5A3A", top="collar", collar="#F2E6D0"),
    dict(skin=S[2], hair="bob", hc=H["white"], age="old", glasses="round", gc="#8A3A6A", lashes=True,
         brow=H["grey"], shirt="#B39DDB", earrings="#FFFFFF"),
    dict(skin=S[5], hair="buzz", hc=H["black"], shirt="#F07D00", top="hoodie"),
    dict(skin=S[2], scarf="#1FA3A8", shirt="#2A3F8F", lashes=True, lips="#C8505A"),
    dict(skin=S[0], hair="spiky", hc=H["ginger"], age="kid", freckles=True, mouth="grin", shirt="#FFC928"),
    dict(skin=S[4], hair="ponytail", hc=H["black"], age="kid", mouth="grin", shirt="#FF7AB6", lashes=True,
         band="#FF7AB6"),
    dict(skin=S[3], hair="short", hc=H["dark"], hat="cap", hatc="#E8313F", shirt="#1B2A6B"),
    dict(skin=S[0], hair="long", hc=H["blonde"], hat="beanie", hatc="#1B9BD8", shirt="#F2F4F8", lashes=True,
         lips="#E0707A"),
    dict(skin=S[6], hair="buzz", hc=H["black"], beard="full", shirt="#2A2F4A", top="suit", tie="#C8102E"),
    dict(skin=S[5], hair="afro", hc=H["black"], shirt="#FFC928", lashes=True, earrings=PAL["gold"],
         lips="#B0404A"),
    dict(skin=S[2], hair="side", hc=H["auburn"], glasses="square", shirt="#5B8DEF", top="collar"),
    dict(skin=S[1], hair="bob", hc=H["ginger"], mouth="grin", shirt="#2FBF57", lashes=True, freckles=True),
    dict(skin=S[4], hair="bald", hc=H["white"], age="old", beard="full", bc=H["white"], brow=H["white"],
         hat="cap", hatc="#2FA36B", glasses="square", shirt="#4A6FA5"),
    dict(skin=S[3], scarf="#7B4FC9", glasses="square", gc="#3A2A5A", shirt="#F2F4F8", lashes=True),
    dict(skin=S[0], hair="side", hc=H["fair"], shirt="#2F6FE0", top="hoodie"),
    dict(skin=S[6], hair="bun", hc=H["black"], shirt="#F6A200", top="collar", collar="#FFF3C0", lashes=True,
         earrings="#FFFFFF", lips="#A0404A"),
    dict(skin=S[1], hair="spiky", hc=H["black"], glasses="square", mouth="grin", shirt="#E8313F"),
    dict(skin=S[2], hair="long", hc=H["auburn"], hat="beret", hatc="#C8102E", shirt="#2A3F8F", lashes=True,
         lips="#C8505A"),
    dict(skin=S[2], hair="side", hc=H["black"], shirt="#14172A", top="suit", lapel="#0A0C18", bowtie=PAL["gold"]),
    dict(skin=S[4], hair="long", hc=H["black"], hat="tiara", shirt="#8B1E3F", lashes=True, earrings=PAL["gold"],
         lips="#B0404A"),
    dict(skin=S[5], hair="short", hc=H["black"], hat="crown", beard="full", shirt="#5B2A8F", top="suit",
         lapel=PAL["gold"], inner="#FFF3C0"),
    dict(skin=S[1], hair="bun", hc=H["blonde"], hat="tiara", shirt=PAL["gold"], lashes=True, earrings="#3FD8FF",
         lips="#E0707A", mouth="grin"),
]

FRIEND_BACK = ("#3FB6E0", "#0E2E6E")
EXPERT_BACK = ("#7A6AF0", "#1A1650")

# Phone friends 1 to 6: Şebnem/Sophia, Yahya/Jonathan, Serpil/Elizabeth, Sercan/Noah, Ceren/Amelia,
# Anıl/Elijah.
KNOWERS = [
    dict(skin=S[1], hair="long", hc=H["dark"], shirt="#FF7AB6", lashes=True, earrings=PAL["gold"], lips="#D9505C"),
    dict(skin=S[2], hair="short", hc=H["black"], beard="full", shirt="#2F6FE0", top="collar"),
    dict(skin=S[1], hair="bob", hc=H["auburn"], glasses="round", gc="#6A2A3A", shirt="#2FA36B", top="collar",
         lashes=True, age="old", brow=H["auburn"], lips="#C8505A"),
    dict(skin=S[3], hair="spiky", hc=H["black"], shirt="#F07D00", top="hoodie", mouth="grin"),
    dict(skin=S[0], hair="ponytail", hc=H["blonde"], shirt="#1FA3A8", lashes=True, lips="#E0707A", band="#1FA3A8"),
    dict(skin=S[4], hair="curly", hc=H["dark"], beard="stubble", shirt="#5EBB46"),
]

# Experts 1 to 6: Doctor Çiğdem/Lily, Professor Aksu/Paul, Chemist Buse/Ruby, Engineer Ali/Benjamin,
# Expert Ebru/Abigail, Professor Bilal/Derek.
EXPERTS = [
    dict(skin=S[1], hair="bun", hc=H["dark"], shirt="#F2F4F8", top="coat", lapel="#D8DEE8", inner="#5B8DEF",
         stethoscope=True, lashes=True, lips="#C8505A"),
    dict(skin=S[2], hair="bald", hc=H["grey"], age="old", glasses="round", beard="moustache", bc=H["grey"],
         brow=H["grey"], shirt="#6B4A32", top="suit", tie="#2A3F8F"),
    dict(skin=S[3], hair="ponytail", hc=H["auburn"], shirt="#F2F4F8", top="coat", lapel="#D8DEE8",
         inner="#8B5CF6", goggles=True, badge=True, lashes=True, band="#8B5CF6", lips="#B8505A"),
    dict(skin=S[2], hair="short", hc=H["dark"], hat="hardhat", shirt="#FF8A1E", top="vest", inner="#3A5A8A"),
    dict(skin=S[1], hair="long", hc=H["black"], glasses="square", shirt="#1B2A6B", top="suit", inner="#F2F4F8",
         lashes=True, earrings="#FFFFFF", lips="#C8505A"),
    dict(skin=S[4], hair="short", hc=H["grey"], age="old", glasses="round", beard="full", bc=H["grey"],
         brow=H["grey"], shirt="#7A5A3A", top="suit", bowtie="#C8102E"),
]
