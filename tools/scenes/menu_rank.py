"""The leaderboard screen of the main menu (tools/scenes/make_main.py): the panel mainmenu.panel_cup
with the podium of the first three, the scrolling list of ranks 4 to 200, the player's own row,
and the mainmenu fields that refer to them.

Children of panel_cup: 0 the card, 1 the title, 2 the podium (Spot1 to Spot3), 3 the list (a
scroll content rectangle whose content is mainmenu.panel_cup_alt), 4 the player's own row, 5 the
empty-board text, 6 the back button, 7 the close button.

A podium spot, a list row and the own row share one order of children (MenuViews.h): 0 the rank
(on a spot, the pedestal that carries it), 1 the frame background, 2 the avatar, 3 the frame, 4
the nick, 5 the score. The list holds its first row (rank 4) in a content as tall as one row and
the space under it; mainmenu makes the others, up to 197 (rank 200), as copies of it when the
board fills them, stacks them that far apart, and shows as many as the board has players.
"""
from scenekit import CYAN, GOLD, GOLD_LIGHT, INK, WHITE, close_button, image, label, node, pill, text, veil

PANEL = "panel_cup"
ROW_HEIGHT = 116
ROW_PITCH = 126  # the rows stand this far apart: the content's height over its rows
LIST_BOX = [50, 762, 980, 6 * ROW_PITCH]
ME_BOX = [50, 1540, 980, ROW_HEIGHT]
# The pedestals of ranks 1 to 3, with their colours.
MEDALS = [[255, 206, 64, 255], [205, 214, 226, 255], [214, 140, 74, 255]]


def pictures(box, active=True):
    """Children 1 to 3: the frame background, the avatar and the frame, in one square BOX."""
    return [
        node("FrameBack", box, active, image=image("art/frame_backs/0.svg", raycast=False)),
        node("Avatar", box, active, image=image("art/avatars/00.svg", raycast=False)),
        node("Frame", box, active, image=image("art/frames/0.svg", raycast=False)),
    ]


def line(rank, rank_color, plate, box):
    """A row of the list, or the own row: rank, pictures, nick and score across a PLATE picture
    (rasterised once for every row, where a plain rounded rectangle is filled again each frame)."""
    w, h = box[2], box[3]
    side = h - 16
    return node("Row", box, image=image(plate, raycast=False), children=[
        node("Rank", [8, 0, 120, h], text=text(rank, 45, rank_color, bold=True, wrap=False, fit=24)),
        *pictures([132, 8, side, side]),
        # A long nick takes a second line rather than shrinking out of reach of the eye.
        node("Nick", [146 + side, 0, w - 146 - side - 300, h],
             text=text("", 40, WHITE, bold=True, align="left", wrap=True, fit=24, shrink=34)),
        node("Score", [w - 296, 0, 276, h], text=text("", 38, GOLD_LIGHT, bold=True, align="right", wrap=False,
                                                      fit=16)),
    ])


def spot(rank, pedestal, x, bottom=500, w=300):
    """A place on the podium standing on BOTTOM: the pedestal with its rank, the pictures above
    it, the nick and the score between them."""
    side = 180 if rank == 1 else 156
    h = side + 110 + pedestal
    return node(f"Spot{rank}", [x, bottom - h, w, h], children=[
        node("Pedestal", [24, h - pedestal, w - 48, pedestal], image=image("art/pedestal.svg", MEDALS[rank - 1],
                                                                           raycast=False),
             children=[node("Rank", text=text(str(rank), 64, INK, bold=True, wrap=False))]),
        # Until the board names who stands here the place shows its pedestal alone.
        *pictures([(w - side) // 2, 0, side, side], active=False),
        node("Nick", [0, side + 4, w, 56], False, text=text("", 38, WHITE, bold=True, wrap=False, fit=18)),
        node("Score", [0, side + 58, w, 46], False, text=text("", 34, GOLD_LIGHT, bold=True, wrap=False, fit=14)),
    ])


def podium():
    # Ranks 2, 1 and 3 from left to right, the first one standing highest.
    return node("Podium", [50, 250, 980, 500], children=[
        spot(1, 170, 340),
        spot(2, 110, 20),
        spot(3, 80, 660),
    ])


def rank_list():
    # The first row; the menu makes the others as copies of it when the board fills them.
    row = line("4", GOLD, "art/rank_row.svg", [0, 0, LIST_BOX[2], ROW_HEIGHT])
    row["name"] = "Row1"
    content = node("panel_cup_alt", rect={"anchor": [0, 0, 1, 0], "offset": [0, 0, 0, ROW_PITCH]},
                   children=[row])
    # The list itself is drawn by its rows alone: a backdrop under them would paint every pixel twice.
    return node("List", LIST_BOX, image=image(color=[0, 0, 0, 0]), scroll={"vertical": True},
                children=[content])


def own_row():
    # Shown once the board has answered and the row holds the player's rank.
    me = line("200+", GOLD_LIGHT, "art/rank_row_own.svg", ME_BOX)
    me["name"] = "Me"
    me["active"] = False
    return me


def leader_panel():
    """mainmenu.panel_cup, hidden until the leaderboard button opens it."""
    return veil(PANEL, [
        node("Card", [30, 130, 1020, 1700], image=image("art/panel.svg")),
        label("Title", [120, 150, 840, 100], "ZENTROVANCILAR", 62, GOLD_LIGHT),
        podium(),
        rank_list(),
        own_row(),
        label("Empty", [LIST_BOX[0] + 40, LIST_BOX[1] + 300, LIST_BOX[2] - 80, 120], "Sıralama burada görünecek.", 46,
              CYAN),
        pill("Back", [330, 1690, 420, 110], "gold", "GERİ", 54, "mainmenu.close_panels(5)"),
        close_button("Close", [920, 140, 100, 100], "mainmenu.close_panels(5)"),
    ])


def rank_fields(canvas):
    """mainmenu's fields of the leaderboard screen, with CANVAS the path of the panel's parent."""
    base = f"{canvas}/{PANEL}"
    spots = [f"{base}/Podium/Spot{k}" for k in (1, 2, 3)]
    me = f"{base}/Me"
    return {
        PANEL: base,
        "panel_cup_alt": f"{base}/List/panel_cup_alt",
        "nicking": [f"{s}/Nick" for s in spots] + [f"{me}/Nick"],
        "sirammages": [f"{s}/Avatar" for s in spots] + [f"{me}/Avatar"],
        "sira_frames": [f"{s}/Frame" for s in spots],
        "sira_frames_back": [f"{s}/FrameBack" for s in spots],
        "sccoring": [f"{s}/Score" for s in spots] + [f"{me}/Score"],
        "my_frames": [f"{me}/FrameBack", f"{me}/Frame"],
        "sira_me": f"{me}/Rank",
        "rank_empty": f"{base}/Empty",
    }
