"""The builders every scene generator in tools/scenes shares: the palette, nodes and widgets,
the common controls, the loading screen that the bootstrap and the main menu both carry, and
the writer that lays a scene out as assets/scenes/NAME.json.

Boxes are [x, y, width, height] in the parent's space, on the portrait 1080 x 1920 screen.
assets/scenes/README.md describes the scene format these builders write.
"""
import json
import math
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")

GOLD = [246, 162, 0, 255]  # the answer letters and the ordinary money tree rows
GOLD_LIGHT = [255, 214, 107, 255]
WHITE = [255, 255, 255, 255]
INK = [10, 14, 46, 255]
RED = [255, 112, 112, 255]  # light enough to read on the dark panels
GREEN = [94, 226, 122, 255]
CYAN = [63, 216, 255, 255]
DIM = [3, 5, 20, 222]  # the veil behind a modal panel; it also keeps presses off what lies below

# ---------------------------------------------------------------------------------------------
# Nodes and widgets


def node(name, box=None, active=True, children=None, **widgets):
    """WIDGETS are the node's other properties (text, image, button, center, animator, ...)."""
    n = {"name": name}
    if not active:
        n["active"] = False
    if box is not None:
        n["box"] = box
    n.update(widgets)
    if children:
        n["children"] = children
    return n


def text(t, size, color=WHITE, bold=False, align=None, valign=None, wrap=None, fit=None, shrink=None, lean=None):
    w = {"text": t, "size": size, "color": color}
    if bold:
        w["bold"] = True
    if align:
        w["align"] = align
    if valign:
        w["valign"] = valign
    if wrap is not None:
        w["wrap"] = wrap
    if fit:
        w["fit"] = fit
    if shrink:
        w["shrink"] = shrink
    if lean:
        w["lean"] = lean
    return w


def image(sprite=None, color=None, raycast=None, **more):
    w = {}
    if sprite:
        w["sprite"] = sprite
    if color:
        w["color"] = color
    if raycast is not None:
        w["raycast"] = raycast
    w.update(more)
    return w


# ---------------------------------------------------------------------------------------------
# Common controls


def label(name, box, t, size, color=WHITE, **kw):
    return node(name, box, text=text(t, size, color, bold=True, wrap=False, fit=max(18, size * 3 // 5), **kw))


def pill(name, box, kind, t, size, on_click=None, active=True, text_color=None, extra=None):
    """A pill button (art/button_KIND.svg) with its label as child 0."""
    color = text_color or (INK if kind == "gold" else WHITE)
    button = {"onClick": on_click} if on_click else {}
    kids = [label("Label", [14, 0, box[2] - 28, box[3]], t, size, color)]
    if extra:
        kids += extra
    return node(name, box, active, kids, image=image(f"art/button_{kind}.svg"), button=button)


def close_button(name, box, on_click=None, interactable=True):
    button = {"onClick": on_click} if on_click else {}
    if not interactable:
        button["interactable"] = False
    return node(name, box, image=image("art/close_x.svg"), button=button)


def veil(name, children, active=False):
    """A full-screen modal panel: the dim veil blocks every press below it. Like every panel it
    fades in and out when shown and hidden."""
    return node(name, None, active, children, image=image(color=DIM), panel=True)


def spare(index):
    # Keeps the positions after it where the code expects them.
    return node(f"Spare{index}")


def pulse(length=1.4, to=1.06, state="Pulse"):
    """An animator that swells the node to TO times its size and back, for ever."""
    return {"default": state, "states": {state: {"length": length, "loop": True, "tracks": [
        {"path": "", "prop": "scale", "keys": [[0, 1], [length / 2, to], [length, 1]]}]}}}


# ---------------------------------------------------------------------------------------------
# The loading screen: a root node of its own in every scene that loads another through it


def loading_screen():
    """The root node LoadingScreen: the loading_screen component and its hidden panel with the
    studio backdrop, the glowing logo, the bar and the percentage."""
    panel = "LoadingScreen/LoadingPanel"
    return node("LoadingScreen", components=[{"type": "loading_screen", "fields": {
        "loading_panel": panel,
        "slider_p": f"{panel}/Bar",
        "bar_image": f"{panel}/Bar/Fill",
        "progresstext": f"{panel}/Percent",
    }}], children=[
        node("LoadingPanel", None, False, [
            node("Background", image=image("art/studio_background.svg")),
            node("Logo", [90, 560, 900, 400], image=image("art/logo.svg"), animator=pulse(2.4, 1.03, "Glow")),
            node("Bar", [140, 1400, 800, 48], image=image("art/loading_bar_back.svg"),
                 slider={"interactable": False, "fillColor": [0, 0, 0, 0], "backColor": [0, 0, 0, 0],
                         "onValueChanged": "loading_screen.bar_fill"},
                 children=[node("Fill", image=image("art/loading_bar_fill.svg", fillMethod="horizontal", fill=0))]),
            node("Percent", [140, 1470, 800, 110], text=text("0%", 72, GOLD_LIGHT, bold=True)),
        ]),
    ])


# ---------------------------------------------------------------------------------------------
# The notice that the progress could not be saved: the last child of the Canvas of every scene
# the player spends time in


def save_notice(canvas="Canvas", box=(60, 1690, 960, 150)):
    """The node saveNotice (near the bottom of the screen unless BOX says otherwise), drawn over
    everything and never in the way of a press. The SaveNotice component shows its Plate and
    writes the text's language."""
    base = f"{canvas}/saveNotice"
    return node("saveNotice", list(box), components=[
        {"type": "SaveNotice", "fields": {"panel": f"{base}/Plate", "label": f"{base}/Plate/Text"}}], children=[
        node("Plate", None, False, [
            node("Text", [30, 0, 900, 150], text=text("İlerlemeniz kaydedilemedi", 50, GOLD_LIGHT, bold=True,
                                                      wrap=False, fit=30)),
        ], image=image("art/panel_small.svg", raycast=False)),
    ])


# ---------------------------------------------------------------------------------------------
# The studio set and the comeback reminder: the same in every scene the player spends time in


STUDIO_PICTURE = "art/studio.svg"
STUDIO_WORLD = [2160, 2880]  # the picture's size: the cameras' world (tools/art/studio.py)
FOV = 60


def camera_at(name, cx, cy, height, enabled=False):
    """A camera node looking straight at the studio picture, centred on (CX, CY) (world units from
    the picture's centre, y down) and seeing HEIGHT of it: at the distance where a 60 degree
    field of view spans that height."""
    distance = height / (2 * math.tan(math.radians(FOV / 2)))
    return node(name, camera={"position": [cx, cy, -round(distance)], "fov": FOV, "enabled": enabled})


# The views of each kind of scene: (centre x, centre y, height seen) in world units. The game's
# standard view puts the player's seat and the host's desk in the band under the walk-away
# button; the close-ups bring one of them up large, the main camera shows the whole set. The
# standard view sees four fifths of the studio's height (2,304 of 2,880): the game rasterises
# the studio at a quarter over the node's height, so this view is copied texel for pixel
# rather than scaled at every frame.
STUDIO_VIEWS = {
    "game": {"standard": (0, -290, 2304), "start": (0, -150, 2800), "main": (0, -240, 2600),
             "player": (-280, 60, 1350), "host": (300, 100, 1350)},
    "menu": {"standard": (0, -100, 2200), "start": (-260, -420, 2700)},
}


def with_studio(nodes, kind):
    """NODES, the scene's roots, with what every scene the player spends time in carries: the
    studio picture as Canvas/Background, seen through the scene's cameras (the root node Studio
    with CamerasBehaviour), and the root node Reminder, whose SendNati schedules the comeback
    reminder when the player leaves. KIND is "menu" (the player camera glides slowly into place)
    or "game" (the game cameras cut about during the suspense after a pick)."""
    canvas = next(r for r in nodes if r["name"] == "Canvas")
    background = canvas["children"][0]
    assert background["name"] == "Background"
    background["image"] = image(STUDIO_PICTURE, world=STUDIO_WORLD)
    views = STUDIO_VIEWS[kind]
    cams = [camera_at("PlayerCamera", *views["start"], enabled=True),
            camera_at("StandardPos", *views["standard"])]
    fields = {"playerCamera": "Studio/PlayerCamera", "standardPos": "Studio/StandardPos"}
    if kind == "game":
        cams += [camera_at("MainCamera", *views["main"]), camera_at("CloseUpPlayer", *views["player"]),
                 camera_at("CloseUpHost", *views["host"])]
        fields.update({"mainCamrera": "Studio/MainCamera", "closeUpPlayerCamera": "Studio/CloseUpPlayer",
                       "closeUpHostCamera": "Studio/CloseUpHost",
                       "minGameCameraEnabledTime": 0.6, "maxGameCameraEnabledTime": 1.4})
    else:
        fields["smooth"] = 0.35  # a slow glide, most of the way in some nine seconds
    studio = node("Studio", components=[{"type": "CamerasBehaviour", "fields": fields}], children=cams)
    return nodes + [studio, node("Reminder", components=[{"type": "SendNati"}])]


# ---------------------------------------------------------------------------------------------
# Output: small lists and objects on one line, the tree indented


def scene_file(name, script, about, nodes, notes="", preload=()):
    """The document of scene NAME, written by tools/scenes/SCRIPT; ABOUT says what it is and
    NOTES, if any, what an editor of the script should know. PRELOAD names the scenes it goes on
    to load, which the game reads and parses ahead while it starts."""
    comment = f"{about} Written by tools/scenes/{script}: edit the script, not this file."
    doc = {"scene": name, "comment": comment + (" " + notes if notes else "")}
    if preload:
        doc["preload"] = list(preload)
    doc["nodes"] = nodes
    return doc


def dump(value, indent=0, lead=0):
    """LEAD is the width of what precedes the value on its line (indent and key)."""
    flat = json.dumps(value, ensure_ascii=False)
    if lead + len(flat) <= 140 or not isinstance(value, (dict, list)):
        return flat
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, list):
        items = [inner + dump(v, indent + 2, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    items = []
    for k, v in value.items():
        key = json.dumps(k, ensure_ascii=False) + ": "
        items.append(inner + key + dump(v, indent + 2, indent + 2 + len(key)))
    return "{\n" + ",\n".join(items) + "\n" + pad + "}"


def write(doc, folder=SCENES):
    """Writes DOC as FOLDER/<its scene name>.json and returns the path."""
    path = os.path.join(folder, doc["scene"] + ".json")
    with open(path, "w", encoding="utf-8") as f:
        f.write(dump(doc) + "\n")
    return path


def find_path(root, path):
    """The node at PATH (child names joined by /) under ROOT."""
    n = root
    for part in path.split("/"):
        n = next(c for c in n.get("children", []) if c.get("name") == part)
    return n


def bind_click(root, path, call):
    """Binds the click of the node at PATH under ROOT to CALL."""
    find_path(root, path).setdefault("button", {})["onClick"] = call
