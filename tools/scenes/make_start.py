#!/usr/bin/env python3
"""Writes assets/scenes/Start.json, the game scene of one run. Run from anywhere:

    python3 tools/scenes/make_start.py

The game screen's code reaches many widgets by their position among a panel's children, so the
order of every children list below carries meaning; the comments say which position is which.
Boxes are [x, y, width, height] in the parent's space, on the portrait 1080 x 1920 screen.
The Turkish texts live here; the game writes the English ones when it starts in English.
The output is deterministic: running the script on unchanged code changes nothing.
make_scenes.py in this folder writes every scene; assets/scenes/README.md gives the format.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep tools/scenes free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from scenekit import (DIM, GOLD, GOLD_LIGHT, GREEN, INK, RED, WHITE,  # noqa: E402
                      bind_click, close_button, find_path, image, node, pill, pulse, save_notice, scene_file, with_studio,
                      spare, text, veil, write)

# The joker buttons' presses and the joker panels' close controls are bound to the joker
# handlers when this is True; while it is False they are laid out without a binding.
BIND_JOKERS = True

TIMER_GREEN = [70, 210, 55, 255]


def joker_bind(method):
    return f"UIManager.{method}" if BIND_JOKERS else None


# ---------------------------------------------------------------------------------------------
# The upper bar: player picture, back and buy-joker buttons, the eight jokers and the timer

# Joker buttons by upper-bar child: (node name, available sprite entry, use-slot tag, handler).
JOKERS = {
    1: ("JokerPhone", 6, "joker1", "LifelinePhone"),
    2: ("JokerAudience", 3, "joker0", "LifelineAudiense"),
    3: ("Joker5050", 0, "joker2", "Lifeline5050"),
    8: ("JokerDouble", 9, "joker3", "Lifelinex2"),
    10: ("JokerChange", 17, "joker4", "LifelineChange"),
    11: ("JokerMystery", 13, None, "LifelineQuestionMark"),
    12: ("JokerExpert", 11, "joker5", "LifelineExpert"),
    13: ("JokerEye", 15, "joker6", "LifelineGoz"),
}
# Left to right on screen: 50:50, audience, phone, double answer, change, mystery, expert, eye.
JOKER_ROW = [3, 2, 1, 8, 10, 11, 12, 13]
JOKER_SIZE, JOKER_GAP, JOKER_Y = 110, 18, 142
JOKER_X0 = (1080 - (8 * JOKER_SIZE + 7 * JOKER_GAP)) // 2

# Joker index order (jokerler) and use-slot order (jokers_images), as upper-bar children.
JOKER_INDEX_CHILDREN = [3, 1, 2, 8, 10, 11, 12, 13]
USE_SLOT_CHILDREN = [2, 1, 3, 8, 10, 12, 13]

UP = "Canvas/lozengoUp"


def joker_button(child):
    name, entry, tag, handler = JOKERS[child]
    col = JOKER_ROW.index(child)
    box = [JOKER_X0 + col * (JOKER_SIZE + JOKER_GAP), JOKER_Y, JOKER_SIZE, JOKER_SIZE]
    click = joker_bind(handler)
    n = node(name, box, image=image(f"art/jokers/{entry:02d}.svg"), button={"onClick": click} if click else {})
    if tag:
        n = {"name": n["name"], "tag": tag, **{k: v for k, v in n.items() if k != "name"}}
    return n


def timer():
    # The seconds left in a small plate over the notch of the bar, the shrinking bar below it.
    return node("Timer", [0, 276, 1080, 190], children=[
        node("Plate", [430, 0, 220, 104], image=image("art/question_panel.svg", raycast=False)),
        node("Seconds", [430, 0, 220, 104], text=text("30", 72, WHITE, bold=True, wrap=False)),
        node("BarBack", [90, 128, 900, 40], image=image("art/timer_bar_back.svg", raycast=False)),
        node("BarFill", [90, 128, 900, 40],
             image=image("art/timer_bar_fill.svg", TIMER_GREEN, raycast=False, fillMethod="horizontal")),
    ])


def upper_bar():
    kids = [None] * 18
    kids[0] = node("Bar", [0, 0, 1080, 300], image=image("art/top_bar.svg"))
    for child in JOKERS:
        kids[child] = joker_button(child)
    kids[4] = pill("Back", [24, 30, 200, 88], "blue", "GERİ", 38, "UIManager.Back")
    kids[5] = timer()
    for i in (6, 7, 9):
        kids[i] = spare(i)
    kids[14] = pill("BuyJoker", [812, 30, 244, 88], "gold", "JOKER AL", 34)
    # The player's picture: frame background, avatar, frame (set from the profile at start).
    pic = [484, 16, 112, 112]
    kids[15] = node("FrameBack", pic, image=image("art/frame_backs/0.svg", raycast=False))
    kids[16] = node("Avatar", pic, image=image("art/avatars/00.svg", raycast=False))
    kids[17] = node("Frame", pic, image=image("art/frames/0.svg", raycast=False))
    return node("lozengoUp", [0, 0, 1080, 470], children=kids)


# ---------------------------------------------------------------------------------------------
# The question and its four answers

LOZENGE_W, LOZENGE_H = 516, 120
LOZENGE_BOXES = {1: [16, 1240], 2: [548, 1240], 3: [16, 1390], 4: [548, 1390]}
QUESTION_BOX = [24, 940, 1032, 260]
LP = "Canvas/lozengePanel"


def kept_results(left):
    """Children 3 to 7 of an answer lozenge, none of which takes a press: the verdict's tick and
    cross (over the letter), the rings that keep the friend's and the expert's answer marked,
    each with its joker's icon on the top rim, and the poll's share kept beside the answer
    (last, so that a ring does not cross it)."""
    side = "left" if left else "right"
    badge = [48 if left else 26, 30, 60, 60]  # within the letter's own box, which it replaces
    share_x = 380 if left else 26
    icon_x = (230, 290) if left else (196, 256)

    def ring(name, icon, x):
        return node(name, [0, 0, LOZENGE_W, LOZENGE_H], False, [
            node("Icon", [x, -28, 56, 56], image=image(f"art/jokers/{icon:02d}.svg", raycast=False)),
        ], image=image(f"art/lozenge_{side}_outline.svg", raycast=False))
    return [
        node("Tick", badge, False, image=image("art/verdict_right.svg", raycast=False)),
        node("Cross", badge, False, image=image("art/verdict_wrong.svg", raycast=False)),
        ring("PhonePick", 6, icon_x[0]),
        ring("ExpertPick", 11, icon_x[1]),
        node("Share", [share_x, -24, 110, 44], False, [
            node("Text", [0, 0, 110, 44], text=text("0%", 30, WHITE, bold=True, wrap=False)),
        ], image=image("art/badge_plate.svg", raycast=False)),
    ]


def lozenge(k):
    left = k in (1, 3)
    side = "left" if left else "right"
    x, y = LOZENGE_BOXES[k]
    letter_x, text_x = (48, 110) if left else (26, 90)
    return node("ABCD"[k - 1], [x, y, LOZENGE_W, LOZENGE_H], children=[
        # 0: letter label, 1: answer text, 2: the control. The text's frame (kAnswer of
        # LozengeMetrics.h) begins about 20 px after the letter label's "A:" and ends before the
        # right-hand point, whose slant it follows.
        node("Letter", [letter_x, 0, 60, LOZENGE_H],
             text=text("ABCD"[k - 1] + ":", 36, GOLD, bold=True, align="left", wrap=False)),
        node("Text", [text_x, 14, 368, 92], text=text("", 34, WHITE, wrap=True, fit=26, shrink=30, lean=[0, 22])),
        node("Control", [0, 0, LOZENGE_W, LOZENGE_H],
             button={"onClick": f"UIManager.AnswerButton({k})", "tint": False},
             onEnter=f"UIManager.HighLightAnswer({k})", onLeave=f"UIManager.UnhighLightAnswer({k})"),
        *kept_results(left),
    ], image=image(f"art/lozenge_{side}_normal.svg"))


def show_animation():
    # The question drops in, then A, B, C and D slide in one after the other, then the
    # walk-away button; at the end the answer timer may start.
    tracks = [
        {"path": "#2", "prop": "alpha", "keys": [[0, 0], [0.35, 1]]},
        {"path": "#2", "prop": "y", "keys": [[0, 40], [0.35, 0]]},
    ]
    start = 0.45
    for k in range(1, 5):
        t0, t1 = round(start + (k - 1) * 0.3, 2), round(start + k * 0.3, 2)
        dx = -80 if k in (1, 3) else 80
        tracks.append({"path": f"#{k + 2}", "prop": "alpha", "keys": [[0, 0], [t0, 0], [t1, 1]]})
        tracks.append({"path": f"#{k + 2}", "prop": "x", "keys": [[0, dx], [t0, dx], [t1, 0]]})
    tracks.append({"path": "#1", "prop": "alpha", "keys": [[0, 0], [1.5, 0], [1.8, 1]]})
    return {"default": "Show", "states": {"Show": {
        "length": 1.8, "tracks": tracks,
        "events": [{"time": 1.8, "call": "AnimationEventsManager.AllAnswersAreDisplayed"}]}}}


def lozenge_panel():
    return node("lozengePanel", None, False, [
        # 0: the stage between the timer and the question
        node("Stage", [135, 500, 810, 360], image=image("art/logo.svg", raycast=False)),
        # 1: walk away with the money reached
        pill("WalkAway", [330, 1556, 420, 116], "gold", "ÇEKİL", 46, "UIManager.money_taken"),
        # 2: the question area; its child 0 is the question text, in the frame kQuestion of
        # LozengeMetrics.h: centred on the hexagon's middle height, below the number line, its
        # sides following the hexagon's slanted borders
        node("Question", QUESTION_BOX, image=image("art/question_panel.svg"), children=[
            node("Text", [48, 50, 936, 160], text=text("", 42, WHITE, wrap=True, fit=32, shrink=38, lean=[35, 35])),
            # 1: the question's number and its prize, written by the code
            node("Line", [136, 12, 760, 40], text=text("", 30, GOLD_LIGHT, bold=True, wrap=False, fit=22)),
        ]),
        # 3 to 6: answers A to D
        lozenge(1), lozenge(2), lozenge(3), lozenge(4),
    ], animator=show_animation(), components=[{"type": "AnimationEventsManager"}])


# ---------------------------------------------------------------------------------------------
# The money tree

PRIZES = ["100", "200", "300", "500", "1 000", "2 000", "4 000", "8 000", "16 000", "32 000",
          "64 000", "125 000", "250 000", "500 000", "1 000 000"]
ROW_X, ROW_Y0, ROW_W, ROW_H, ROW_STEP = 135, 150, 700, 72, 78


def money_row(question):
    safe = question in (5, 10, 15)
    colour = WHITE if safe else GOLD
    y = ROW_Y0 + (15 - question) * ROW_STEP
    art = "art/money_row_safe.svg" if safe else "art/money_row.svg"
    return node(f"Row{question}", [ROW_X, y, ROW_W, ROW_H], image=image(art, raycast=False), children=[
        # 0 and 1: the highlight of a reached row; 2: the prize; 3: the reached marker
        node("Highlight", [0, 0, ROW_W, ROW_H], False,
             image=image("art/money_row_current.svg", color=[255, 255, 255, 235], raycast=False)),
        node("Tile", [46, 16, 40, 40], False, image=image(color=GOLD_LIGHT, raycast=False)),
        node("Prize", [110, 0, 550, ROW_H], text=text(PRIZES[question - 1] + " $", 40, colour, bold=True,
                                                      align="right", wrap=False)),
        node("Reached", [46, 16, 40, 40], False, text=text("✔", 30, INK, bold=True, wrap=False)),
        node("Number", [-72, 0, 60, ROW_H], text=text(str(question), 34, WHITE if safe else GOLD_LIGHT,
                                                      bold=True, align="right", wrap=False)),
    ])


def money_tree_panel():
    icons = [node(f"Lifeline{n}", [225 + (n - 1) * 170, 22, 110, 110],
                  image=image(f"art/jokers/{3 * (n - 1) + 1:02d}.svg", raycast=False)) for n in (1, 2, 3)]
    rows = [money_row(q) for q in range(15, 0, -1)]  # children 3 to 17, top prize first
    # Opening fades the tree in. The row just won lights up with its prize in black; the rows
    # climbed before it keep their tile and tick on a bar the code darkens to bronze, where
    # their gold or white prize texts stay readable.
    opening = [{"path": "", "prop": "alpha", "keys": [[0, 0], [0.25, 1]]}]
    fade = {"default": "Open", "states": {
        "Open": {"length": 0.25, "tracks": opening},
        "MoneyTreeClose": {"length": 0.25, "tracks": [{"path": "", "prop": "alpha", "keys": [[0, 1], [0.25, 0]]}]},
    }}
    return node("moneyTreePanel", [90, 380, 900, 1350], False, icons + rows,
                image=image("art/panel.svg"), animator=fade)


# ---------------------------------------------------------------------------------------------
# The current prize and the result view

CP = "Canvas/currentPrizePanel"


def profile_pictures(box, active=True):
    return [node("FrameBack", box, active, image=image("art/frame_backs/0.svg", raycast=False)),
            node("Avatar", box, active, image=image("art/avatars/00.svg", raycast=False)),
            node("Frame", box, active, image=image("art/frames/0.svg", raycast=False))]


# After a won question the synopsis sits on a plate above the prize banner, the money tree
# holding the middle of the screen: the banner stands low enough for three lines of it. No
# synopsis shrinks below 30 px, 10 px on a 360 x 640 screen.
PRIZE_TOP = 190
WON_SYNOPSIS_BOX = [24, 4, 1032, 200]
WON_SYNOPSIS_TEXT = [28, 56, 976, 134]
READABLE_SMALLEST = 30


def did_you_know(name, box, heading_box, text_box, heading_size, size, plate=None, smallest=READABLE_SMALLEST):
    widgets = {"image": plate} if plate else {}
    return node(name, box, False, [
        node("Heading", heading_box, text=text("BİLİYOR MUYDUNUZ?", heading_size, GOLD_LIGHT, bold=True, wrap=False)),
        node("Text", text_box, text=text("", size, WHITE, wrap=True, fit=smallest)),
    ], **widgets)


def current_prize_panel():
    pics = profile_pictures([412, 490, 256, 256], active=False)
    kids = [
        # 0: the result view's veil and card
        node("Backdrop", None, False, [node("Card", [60, 240, 960, 1500], image=image("art/panel.svg"))],
             image=image(color=DIM)),
        # 1, 2: the prize banner and the prize text, shown after every won question too
        node("Banner", [40, PRIZE_TOP, 1000, 200], image=image("art/prize_banner.svg", raycast=False)),
        node("Prize", [150, PRIZE_TOP, 780, 200], text=text("0", 88, GOLD_LIGHT, bold=True, wrap=False, fit=48)),
        # 3: the title, NICK TOPLAM KAZANÇ
        node("Title", [100, 390, 880, 80], False, text=text("OYUNCU TOPLAM KAZANÇ", 46, WHITE, bold=True,
                                                            wrap=False, fit=26)),
        spare(4), spare(5), spare(6),
        # 7: the reward text, coloured by the code
        node("Reward", [100, 776, 880, 100], False, text=text("ÖDÜL $0", 64, GREEN, bold=True, wrap=False, fit=36)),
        spare(8), spare(9), spare(10),
        # 11: doubling after a wrong answer; 12: main menu; 13: doubling after a walk-away
        pill("DoubleLost", [300, 910, 480, 130], "green", "x2 ÖDÜL", 48, active=False),
        pill("Menu", [100, 1090, 420, 120], "blue", "ANA MENÜ", 42, "UIManager.Menu", active=False),
        pill("DoubleTaken", [300, 910, 480, 130], "green", "x2 ÖDÜL", 48, active=False),
        # 14, 15: shown by the doubling reward: the congratulation and the counting reward label
        node("Congrats", [100, 776, 880, 100], False,
             text=text("TEBRİKLER x2 KAZANDINIZ.", 46, GOLD_LIGHT, bold=True, wrap=False, fit=28)),
        node("Counter", [100, 910, 880, 130], False, text=text("ÖDÜL: $0", 60, GOLD_LIGHT, bold=True, wrap=False, fit=34)),
        # 16, 17, 18: frame background, avatar, frame
        *pics,
        # 19: play again
        pill("Replay", [560, 1090, 420, 120], "gold", "TEKRAR OYNA", 40, "UIManager.Replay", active=False),
        # 20: the question report group; its child 3 is the label
        node("Report", [290, 1262, 500, 100], False, [
            node("Control", [0, 0, 500, 100], image=image("art/button_blue.svg"),
                 button={"onClick": "UserReportingScript.CreateUserReport"}),
            node("Icon", [36, 0, 60, 100], text=text("⚑", 44, WHITE, wrap=False)),
            spare(2),
            node("Label", [96, 0, 380, 100], text=text("Hata Bildir!", 38, WHITE, bold=True, wrap=False, fit=24)),
        ]),
        # 21: what the question teaches, at the top of the screen after a won question (the
        # money tree holds the middle); 22: the same on the result card
        did_you_know("DidYouKnowWon", WON_SYNOPSIS_BOX, [28, 12, 976, 40], WON_SYNOPSIS_TEXT, 30, 36,
                     image("art/panel_small.svg", raycast=False)),
        did_you_know("DidYouKnow", [100, 1392, 880, 320], [0, 0, 880, 54], [0, 60, 880, 240], 36, 36),
    ]
    return node("currentPrizePanel", None, False, kids, panel=True)


# ---------------------------------------------------------------------------------------------
# The joker panels, in the stage between the timer and the question

JOKER_PANEL_BOX = [60, 455, 960, 470]
BAR_CENTRES = [180, 380, 580, 780]
BAR_Y, BAR_W, BAR_H = 124, 70, 256


def audience_panel():
    tracks = []
    for k, c in enumerate(BAR_CENTRES):
        tracks.append(node(f"Track{'ABCD'[k]}", [c - BAR_W // 2, BAR_Y, BAR_W, BAR_H],
                           image=image("art/audience_bar.svg", [255, 255, 255, 46], raycast=False)))
        tracks.append(node(f"Letter{'ABCD'[k]}", [c - 60, BAR_Y + BAR_H + 6, 120, 60],
                           text=text("ABCD"[k], 40, GOLD, bold=True, wrap=False)))
    kids = [
        node("Icon", [24, 18, 84, 84], image=image("art/jokers/03.svg", raycast=False)),
        close_button("Close", [866, 18, 76, 76], joker_bind("AudiencePanelClose")),
        node("Tracks", None, children=tracks),
    ]
    # 3 to 6: the percentages of A to D; 7 to 10: their bars, filled from the bottom
    kids += [node(f"Percent{'ABCD'[k]}", [c - 80, 62, 160, 56], text=text("0%", 38, WHITE, bold=True, wrap=False))
             for k, c in enumerate(BAR_CENTRES)]
    kids += [node(f"Bar{'ABCD'[k]}", [c - BAR_W // 2, BAR_Y, BAR_W, BAR_H],
                  image=image("art/audience_bar.svg", raycast=False, fill=0, fillMethod="vertical"))
             for k, c in enumerate(BAR_CENTRES)]
    return node("audiencePanel", JOKER_PANEL_BOX, False, kids, image=image("art/panel_small.svg"), panel=True)


def ringing():
    # The telephone rings until the friend answers.
    return {"default": "Ring", "states": {"Ring": {"length": 1.0, "loop": True, "tracks": [
        {"path": "", "prop": "alpha", "keys": [[0, 1], [0.5, 0.35], [1.0, 1]]}]}}}


def phone_panel():
    return node("phonePanel", JOKER_PANEL_BOX, False, panel=True, children=[
        # 0: hidden when the friend answers
        node("Calling", [316, 360, 560, 90], text=text("☎  • • •", 50, GOLD_LIGHT, bold=True, wrap=False),
             animator=ringing()),
        # 1: the countdown, shown when the clock starts; its child 0 is the number
        node("Countdown", [80, 304, 160, 80], False, [
            node("Seconds", [0, 0, 160, 80], text=text("30", 50, WHITE, bold=True, wrap=False)),
        ], image=image("art/question_panel.svg", raycast=False)),
        node("Portrait", [40, 44, 240, 240], image=image("Knowers/1", raycast=False)),
        # 3: the close control, pressable once the friend has answered
        close_button("Close", [866, 18, 76, 76], joker_bind("LifelinePhoneClose"), interactable=False),
        node("Speech", [316, 100, 600, 250], text=text("", 38, WHITE, align="left", valign="top", fit=26)),
        node("Line", [298, 60, 3, 360], image=image(color=[246, 162, 0, 150], raycast=False)),
    ], image=image("art/panel_small.svg"))


def expert_panel():
    return node("expertPanel", JOKER_PANEL_BOX, False, panel=True, children=[
        node("Icon", [118, 310, 84, 84], image=image("art/jokers/11.svg", raycast=False)),
        # 1: the speech, shown after the greeting
        node("Speech", [316, 100, 600, 320], False, [
            node("Text", [0, 0, 600, 320], text=text("", 40, WHITE, align="left", valign="top", fit=26)),
        ]),
        node("Portrait", [40, 44, 240, 240], image=image("Experts/1", raycast=False)),
        # like the phone's, pressable once the expert has answered
        close_button("Close", [866, 18, 76, 76], joker_bind("LifelineExpertClose"), interactable=False),
        node("Line", [298, 60, 3, 360], image=image(color=[246, 162, 0, 150], raycast=False)),
    ], image=image("art/panel_small.svg"))


# ---------------------------------------------------------------------------------------------
# Buying a joker during a question, and its notice

# Purchase buttons by position: joker, sprite entry, Turkish and English button names, price.
PURCHASES = [
    ("Phone", 6, "TELEFON", "PHONE", 1000),
    ("5050", 0, "YARI YARIYA", "50:50", 5000),
    ("Double", 9, "ÇİFT CEVAP", "DOUBLE ANSWER", 10000),
    ("Change", 17, "SORU DEĞİŞİM", "QUESTION CHANGE", 50000),
    ("Mystery", 13, "GİZEMLİ", "MYSTERIOUS", 100000),
    ("Expert", 11, "UZMAN", "EXPERT", 300000),
    ("Eye", 15, "KAHİN", "ORACLE", 500000),
    ("Audience", 3, "SEYİRCİ", "AUDIENCE", 500),
]


def money(amount, english):
    # $1.000 in Turkish, $1,000 in English
    return "$" + f"{amount:,}".replace(",", "," if english else ".")


def purchase_panel(name, title, english):
    buttons = []
    for i, (joker, entry, tr, en, price) in enumerate(PURCHASES):
        x, y = 100 + (i % 2) * 460, 480 + (i // 2) * 190
        buttons.append(node(f"Buy{joker}", [x, y, 420, 170], image=image("art/button_blue.svg"), button={},
                            children=[
                                # The price in the colour the code gives it (red when too dear, green,
                                # grey once bought) on a near-black plate, where all three read.
                                node("Price", [146, 90, 256, 58], text=text(money(price, english), 36, GOLD_LIGHT, bold=True,
                                                                           wrap=False, fit=24),
                                     image=image("art/badge_plate.svg", raycast=False)),
                                node("Icon", [22, 25, 120, 120], image=image(f"art/jokers/{entry:02d}.svg", raycast=False)),
                                node("Name", [150, 24, 250, 64], text=text(en if english else tr, 32, WHITE, bold=True,
                                                                          align="left", wrap=False, fit=20)),
                            ]))
    return veil(name, [
        node("Card", [60, 300, 960, 980], image=image("art/panel.svg")),
        node("Title", [100, 340, 880, 110], text=text(title, 64, GOLD_LIGHT, bold=True, wrap=False, fit=36)),
        close_button("Close", [934, 262, 104, 104]),
        node("Buttons", None, children=buttons),
    ])


def no_money_panel(name, english):
    return veil(name, [
        node("Card", [60, 660, 960, 600], image=image("art/panel_small.svg")),
        node("Coin", [490, 700, 100, 100], text=text("$", 84, GOLD, bold=True, wrap=False)),
        spare(2),
        # 3: heading (the joker's name); 4: not enough money; 5: the amount needed; 6: bought
        node("Heading", [100, 810, 880, 100], text=text("PHONE JOKER" if english else "TELEFON JOKER", 56, GOLD_LIGHT, bold=True, wrap=False, fit=30)),
        node("NoMoney", [100, 930, 880, 90],
             text=text("Not enough money!" if english else "Yeterli paranız yok!", 50, RED, bold=True, wrap=False, fit=30)),
        node("Amount", [100, 1030, 880, 80],
             text=text(("Required Amount : " if english else "Gereken miktar : ") + "$1.000", 44, WHITE, wrap=False, fit=28)),
        node("Bought", [100, 950, 880, 120], False,
             text=text("Purchase complete!" if english else "Satın alma tamamlandı!", 54, GREEN, bold=True, wrap=False, fit=30)),
    ])


# ---------------------------------------------------------------------------------------------
# The time-out, second-chance and top-prize panels


def time_end_panel():
    # Everything lies above the answer rows (which begin at y 1240): a tap meant for an answer
    # in the last moment lands on the veil, not on a way out of the run.
    return veil("timeEndPanel", [
        # 0: the card with the heading and the more-time advert (hidden once the advert paid)
        node("Card", [60, 330, 960, 850], image=image("art/panel.svg"), children=[
            node("Plate", [370, 56, 220, 104], image=image("art/question_panel.svg", raycast=False)),
            node("Zero", [370, 56, 220, 104], text=text("0", 72, [255, 138, 138, 255], bold=True, wrap=False)),
            node("Title", [40, 186, 880, 120], text=text("SÜRE DOLDU", 84, WHITE, bold=True, wrap=False, fit=44)),
            pill("MoreTime", [230, 340, 500, 140], "green", "+30", 56,
                 extra=[node("Play", [40, 0, 80, 140], text=text("▶", 50, WHITE, wrap=False))]),
        ]),
        # 1: main menu; 2: continue after the advert; 3: play again. Leaving shows the right
        # answer for a moment first.
        pill("Menu", [100, 1010, 420, 120], "blue", "ANA MENÜ", 42, "UIManager.TimeUpMenu"),
        pill("Continue", [270, 670, 540, 140], "green", "DEVAM", 56, active=False),
        pill("Replay", [560, 1010, 420, 120], "gold", "TEKRAR OYNA", 40, "UIManager.TimeUpReplay"),
    ])


def back_confirm_panel():
    # BACK while a question waits asks first; the timer stands while it asks.
    return veil("panel_backconfirm", [
        node("Card", [60, 640, 960, 640], image=image("art/panel_small.svg")),
        node("Title", [100, 700, 880, 120], text=text("YARIŞMADAN ÇIKILSIN MI?", 60, GOLD_LIGHT, bold=True, wrap=False, fit=32)),
        node("Line", [120, 840, 840, 200],
             text=text("Bu yarışmada kazandıkların kaybolur.", 44, WHITE, fit=28)),
        # 3: yes, leave; 4: no, play on
        pill("Yes", [100, 1110, 420, 120], "blue", "EVET", 44, "UIManager.BackConfirm"),
        pill("No", [560, 1110, 420, 120], "gold", "HAYIR", 44, "UIManager.BackCancel"),
    ])


def mystery_notice():
    # Said for a moment when the mystery joker finds no used joker to bring back.
    return node("MysteryNotice", [140, 560, 800, 200], False, [
        node("Text", [40, 20, 720, 160], text=text("Geri getirilecek kullanılmış joker yok.", 42, WHITE, bold=True, fit=26)),
    ], image=image("art/panel_small.svg", raycast=False))


def lost_ads_panel():
    watch = pill("Watch", [270, 1040, 540, 150], "green", "KAZAN", 58,
                 extra=[node("Play", [44, 0, 80, 150], text=text("▶", 54, WHITE, wrap=False))])
    watch["animator"] = pulse()
    return veil("panel_lostads", [
        node("Card", [60, 540, 960, 800], image=image("art/panel.svg")),
        node("Wrong", [100, 600, 880, 80], text=text("YANLIŞ CEVAP", 50, RED, bold=True, wrap=False, fit=30)),
        node("Title", [100, 690, 880, 130], text=text("İKİNCİ ŞANS", 88, GOLD_LIGHT, bold=True, wrap=False, fit=48)),
        node("Offer", [130, 846, 820, 150], text=text("1 şans daha kazanmak için reklam izle!", 46, WHITE, fit=30)),
        watch,
        # the refusal: the run ends with the guaranteed prize
        close_button("Refuse", [930, 494, 110, 110], "GameProcess.after_lostads_lost"),
    ])


# The top prize's celebration, in seconds from the panel's opening: the prize ladder climbs to
# the top, the top row flares, the ladder lifts away to show the card, and confetti falls on it.
CLIMB_START, CLIMB_STEP = 0.2, 0.075   # row n lights at CLIMB_START + (n - 1) * CLIMB_STEP
CLIMB_TOP = CLIMB_START + 14 * CLIMB_STEP
LIFT_START, LIFT_END = CLIMB_TOP + 0.55, CLIMB_TOP + 0.95
CONFETTI_COLOURS = [GOLD, GOLD_LIGHT, WHITE, RED, GREEN, [63, 216, 255, 255], [47, 111, 224, 255]]


def climb_row(question, y):
    safe = question in (5, 10, 15)
    art = "art/money_row_safe.svg" if safe else "art/money_row.svg"
    label = PRIZES[question - 1] + " $"
    lit = CLIMB_START + (question - 1) * CLIMB_STEP
    return node(f"Row{question}", [0, y, 600, 42], image=image(art, raycast=False), children=[
        node("Prize", [40, 0, 520, 42], text=text(label, 28, WHITE if safe else GOLD, bold=True, wrap=False)),
        # lights as the climb passes it, and stays lit
        node("Lit", [0, 0, 600, 42], image=image("art/money_row_current.svg", raycast=False), alpha=0, children=[
            node("Prize", [40, 0, 520, 42], text=text(label, 28, INK, bold=True, wrap=False)),
        ], animator={"default": "Climb", "states": {"Climb": {"length": lit + 0.12, "tracks": [
            {"path": "", "prop": "alpha", "keys": [[0, 0], [lit, 0], [lit + 0.12, 1]]}]}}}),
    ])


def climb():
    """The ladder on a card of its own over the top of the prize card: the rows light from 100 $
    up to 1 000 000 $ while a gold marker climbs beside them, then the card lifts away. It takes
    no presses: the controls below it stay where the player sees them."""
    rows = [climb_row(q, 50 + (15 - q) * 46) for q in range(15, 0, -1)]
    first_y, top_y = 50 + 14 * 46, 50
    marker = node("Marker", [-52, first_y + 5, 32, 32], image=image(color=GOLD_LIGHT, radius=16, raycast=False),
                  animator={"default": "Climb", "states": {"Climb": {"length": CLIMB_TOP, "tracks": [
                      {"path": "", "prop": "y", "keys": [[0, 0], [CLIMB_START, 0], [CLIMB_TOP, top_y - first_y]]}]}}})
    ladder = node("Ladder", [180, 0, 600, 780], children=rows + [marker])
    flare = [[0, 1], [CLIMB_TOP, 1], [CLIMB_TOP + 0.15, 1.12], [CLIMB_TOP + 0.3, 1], [CLIMB_TOP + 0.45, 1.12],
             [CLIMB_TOP + 0.6, 1]]
    lift = {"default": "Climb", "states": {"Climb": {"length": LIFT_END, "tracks": [
        {"path": "", "prop": "alpha", "keys": [[0, 1], [LIFT_START, 1], [LIFT_END, 0]]},
        {"path": "", "prop": "y", "keys": [[0, 0], [LIFT_START, 0], [LIFT_END, -60]]},
        {"path": "Ladder/#0", "prop": "scale", "keys": flare},
        {"path": "", "prop": "active", "keys": [[0, 1], [LIFT_END, 0]]}]}}}
    return node("Climb", [60, 330, 960, 780], image=image("art/panel.svg", raycast=False), children=[ladder],
                animator=lift)


def confetti(seed=15, pieces=64):
    """Pieces of coloured paper that fall over the card in two waves once the ladder has gone,
    drifting from side to side and turning (a flattening and widening of each piece)."""
    import random
    rnd = random.Random(seed)
    kids, tracks = [], []
    end = 0
    for k in range(pieces):
        wave = LIFT_START if k % 2 == 0 else LIFT_START + 1.3
        t0 = round(wave + rnd.uniform(0, 0.9), 2)
        fall = round(rnd.uniform(2.2, 3.2), 2)
        x = rnd.randrange(20, 1040)
        w, h = rnd.choice([(26, 42), (30, 30), (20, 48)])
        colour = CONFETTI_COLOURS[k % len(CONFETTI_COLOURS)]
        kids.append(node(f"Piece{k}", [x, -60, w, h], image=image(color=colour, radius=4, raycast=False)))
        sway = rnd.choice([-1, 1]) * rnd.randrange(30, 90)
        tracks.append({"path": f"#{k}", "prop": "y", "keys": [[0, 0], [t0, 0], [round(t0 + fall, 2), 2040]]})
        tracks.append({"path": f"#{k}", "prop": "x", "keys": [
            [0, 0], [t0, 0], [round(t0 + fall / 3, 2), sway], [round(t0 + 2 * fall / 3, 2), -sway // 2],
            [round(t0 + fall, 2), sway]]})
        turn = round(rnd.uniform(0.35, 0.6), 2)
        keys = [[0, 1]]
        t = t0
        while t < t0 + fall:
            keys += [[round(t + turn / 2, 2), 0.3], [round(t + turn, 2), 1]]
            t = round(t + turn, 2)
        tracks.append({"path": f"#{k}", "prop": "scale", "keys": keys})
        end = max(end, t0 + fall, t)
    return node("Confetti", None, children=kids, animator={"default": "Fall", "states": {
        "Fall": {"length": round(end, 2), "tracks": tracks}}})


def million_win_panel():
    top = 350  # the card's top edge; everything below follows it
    title = node("Title", [100, top + 90, 880, 130],
                 text=text("TEBRİKLER", 100, GOLD_LIGHT, bold=True, wrap=False, fit=56))
    title["animator"] = pulse(1.6, 1.05)
    return veil("millionWinPanel", [
        node("Card", [60, top, 960, 1180], image=image("art/panel.svg"), children=[
            node("Brand", [0, 28, 960, 60], text=text("ZENTROVAN", 36, GOLD, bold=True, wrap=False)),
            # the light behind the player's picture, breathing once the ladder has gone
            node("Light", [100, -22, 760, 760], image=image("art/sunburst.svg", raycast=False), alpha=0,
                 animator={"default": "Shine", "states": {
                     "Shine": {"length": 1.6, "loop": True, "tracks": [
                         {"path": "", "prop": "alpha", "keys": [[0, 0.55], [0.8, 1], [1.6, 0.55]]}]},
                 }}),
        ]),
        title,
        # 2: the player's nick
        node("Nick", [100, top + 510, 880, 80], text=text("OYUNCU", 52, WHITE, bold=True, wrap=False, fit=30)),
        # 3, 4: doubling advert and the prize, hidden by the doubling reward, which shows 6
        pill("Double", [300, top + 774, 480, 130], "green", "x2 ÖDÜL", 48),
        node("Amount", [100, top + 600, 880, 150], text=text("1 000 000 $", 100, GOLD, bold=True, wrap=False, fit=56),
             animator={"default": "Pop", "states": {"Pop": {"length": LIFT_END + 0.5, "tracks": [
                 {"path": "", "prop": "scale", "keys": [[0, 1], [LIFT_END, 1], [LIFT_END + 0.2, 1.18],
                                                        [LIFT_END + 0.5, 1]]}]}}}),
        pill("Menu", [100, top + 950, 420, 120], "blue", "ANA MENÜ", 42, "UIManager.Menu"),
        node("Congrats", [100, top + 600, 880, 150], False,
             text=text("TEBRİKLER x2 KAZANDINIZ.", 52, GOLD_LIGHT, bold=True, wrap=False, fit=30)),
        pill("Replay", [560, top + 950, 420, 120], "gold", "TEKRAR OYNA", 40, "UIManager.Replay"),
        # 8, 9, 10: frame background, avatar, frame
        *profile_pictures([412, top + 230, 256, 256]),
        # 11, 12: the celebration
        climb(),
        confetti(),
    ])


def no_question_panel():
    # Ends a run for which no question could be drawn; its one way on is the menu.
    return veil("panel_noquestion", [
        node("Card", [60, 640, 960, 640], image=image("art/panel_small.svg")),
        node("Title", [100, 700, 880, 120], text=text("SORU YÜKLENEMEDİ", 64, GOLD_LIGHT, bold=True, wrap=False, fit=34)),
        node("Line", [120, 850, 840, 220],
             text=text("Soru bankası okunamadı. Yarışma ödülsüz sona eriyor.", 44, WHITE, fit=28)),
        pill("Menu", [330, 1110, 420, 120], "blue", "ANA MENÜ", 42, "UIManager.Menu"),
    ])


# ---------------------------------------------------------------------------------------------
# The question report form and its two popups (the English labels; the form writes the Turkish)

RF = "Canvas/UserReportForm"
FIELD = [255, 255, 255, 40]


def report_answer(k):
    col, row = (k - 1) % 2, (k - 1) // 2
    return node("ABCD"[k - 1], [60 + col * 430, 960 + row * 130, 410, 110], image=image(color=FIELD, raycast=False), children=[
        # 0: the letter, 1: the copy of the answer
        node("Letter", [12, 0, 56, 110], text=text("ABCD"[k - 1] + ":", 34, GOLD, bold=True, align="left", wrap=False)),
        node("Text", [72, 6, 328, 98], text=text("", 34, WHITE, wrap=True, fit=26)),
    ])


def report_form():
    body = node("Body", [60, 230, 960, 1420], image=image("art/panel.svg"), children=[
        # 0: the title, 1: cancel, 2: send (each control carries its own label)
        node("Title", [0, 24, 960, 90], text=text("Report", 56, GOLD_LIGHT, bold=True, wrap=False)),
        node("Cancel", [60, 1270, 400, 110], image=image("art/button_blue.svg"),
             button={"onClick": "UserReportingScript.CancelUserReport"}, text=text("Cancel", 42, WHITE, bold=True, wrap=False)),
        node("Send", [500, 1270, 400, 110], image=image("art/button_gold.svg"),
             button={"onClick": "UserReportingScript.SubmitUserReport"}, text=text("Send", 42, INK, bold=True, wrap=False)),
        # 3, 4, 5: the title input, the category and the player's text
        node("Summary", [60, 130, 840, 90], image=image(color=FIELD), input={"placeholder": "Title", "size": 36, "fit": 28}),
        node("Category", [60, 240, 840, 90], image=image(color=FIELD),
             dropdown={"options": ["Wrong answer", "Spelling mistake", "Unclear question", "Other"], "size": 36}),
        node("Description", [60, 350, 840, 300], image=image(color=FIELD),
             input={"placeholder": "Content (the question is sent automatically)", "size": 34}),
        spare(6),
        # 7: the copy of the question, 8 to 11: its answers A to D, 12: the heading above them
        node("Question", [60, 770, 840, 170], image=image(color=FIELD, raycast=False),
             text=text("", 36, WHITE, wrap=True, fit=28)),
        report_answer(1), report_answer(2), report_answer(3), report_answer(4),
        node("Heading", [60, 690, 840, 70], text=text("Last Question", 40, GOLD, bold=True, align="left", wrap=False)),
    ])
    return veil("UserReportForm", [body])


def report_popup(name, label, progress):
    kids = [node("Label", [30, 40 if progress else 60, 740, 140], text=text(label, 44, WHITE, bold=True, wrap=True, fit=28))]
    if progress:
        kids.append(node("Progress", [30, 200, 740, 120], text=text("0.00%", 56, GOLD_LIGHT, bold=True, wrap=False)))
    # The error says its line alone: its plate holds the label with no empty half below, and
    # still covers the result card's reward line.
    box = [140, 760, 800, 360] if progress else [140, 760, 800, 260]
    plate = node("Plate", box, image=image("art/panel_small.svg"), children=kids)
    return veil(name, [plate]) if progress else node(name, [0, 0, 1080, 1920], False, [plate], panel=True)


def report_popups():
    return [report_popup("SubmittingPopup", "Sending report..", True),
            report_popup("ErrorPopup", "The report could not be sent. Please try again later.", False)]


def user_reporting():
    return node("UserReporting", components=[
        {"type": "UserReportingScript", "fields": {
            "UIm": "UIManager",
            "UserReportButton": f"{CP}/Report/Control",
            "UserReportForm": RF,
            "SummaryInput": f"{RF}/Body/Summary",
            "CategoryDropdown": f"{RF}/Body/Category",
            "DescriptionInput": f"{RF}/Body/Description",
            "placeHolders": [f"{RF}/Body/Summary", f"{RF}/Body/Description"],
            "SubmittingPopup": "Canvas/SubmittingPopup",
            "ProgressText": "Canvas/SubmittingPopup/Plate/Progress",
            "ErrorPopup": "Canvas/ErrorPopup",
        }},
        {"type": "UserReportingConfigureOnly"},
    ])


# ---------------------------------------------------------------------------------------------
# The logic objects


def clips():
    return ["Sounds/main_theme", None, "Music/Classic/12 - Glarvendish - Questions 1-5", "Sounds/wrong",
            "Sounds/correct", "Music/Classic/65 - Glarvendish - Question 15 Correct Answer",
            "Music/Classic/68 - Glarvendish - Phone-a-Friend Dialing", "Music/Classic/69 - Glarvendish - Phone-a-Friend",
            "Sounds/fifty", "Music/Classic/71 - Glarvendish - Ask the Audience", "Sounds/joker_answer",
            "Sounds/start_sting", "Music/Classic/genel2", "Music/Classic/8arti"]


def game_manager():
    return node("GameManager", audio=[{"volume": 0.5}, {}, {}], components=[
        {"type": "GameProcess", "fields": {
            "UIman": "UIManager",
            # the lozenges themselves: a double answer's wrong first pick hides the whole answer
            "answerButtons": [f"{LP}/{'ABCD'[k]}" for k in range(4)],
            "musicAudioSource": "GameManager:0",
            "soundsAudioSource": "GameManager:1",
            "classicModeAudio": clips(),
        }},
        {"type": "GameManager"},
    ])


def joker_path(child):
    return f"{UP}/{JOKERS[child][0]}"


def languages():
    return [
        f"{UP}/BuyJoker/Label",                     # 0 JOKER AL
        f"{LP}/WalkAway/Label",                     # 1 ÇEKİL
        f"{CP}/DoubleLost/Label",                   # 2 x2 ÖDÜL
        f"{CP}/Menu/Label",                         # 3 ANA MENÜ
        f"{CP}/Congrats",                           # 4 TEBRİKLER x2 KAZANDINIZ.
        "Canvas/panel_lostads/Title",               # 5 İKİNCİ ŞANS
        "Canvas/timeEndPanel/Menu/Label",           # 6 ANA MENÜ
        "Canvas/timeEndPanel/Continue/Label",       # 7 DEVAM
        f"{CP}/DoubleTaken/Label",                  # 8 x2 ÖDÜL
        "Canvas/millionWinPanel/Menu/Label",        # 9 ANA MENÜ
        "Canvas/millionWinPanel/Double/Label",      # 10 x2 ÖDÜL
        "Canvas/millionWinPanel/Congrats",          # 11 TEBRİKLER x2 KAZANDINIZ.
        "Canvas/millionWinPanel/Card/Brand",        # 12 ZENTROVAN
        "Canvas/panel_lostads/Offer",               # 13 1 şans daha kazanmak için reklam izle!
        "Canvas/panel_lostads/Wrong",               # 14 YANLIŞ CEVAP
        "Canvas/panel_lostads/Watch/Label",         # 15 KAZAN
        f"{UP}/Back/Label",                         # 16 GERİ
        f"{CP}/Replay/Label",                       # 17 TEKRAR OYNA
        "Canvas/millionWinPanel/Replay/Label",      # 18 TEKRAR OYNA
        "Canvas/timeEndPanel/Replay/Label",         # 19 TEKRAR OYNA
        # Texts the English table of the screen has no place for; the game adds these.
        "Canvas/timeEndPanel/Card/Title",           # 20 SÜRE DOLDU
        "Canvas/millionWinPanel/Title",             # 21 TEBRİKLER
        "Canvas/panel_noquestion/Title",            # 22 SORU YÜKLENEMEDİ
        "Canvas/panel_noquestion/Line",             # 23 Soru bankası okunamadı. ...
        "Canvas/panel_noquestion/Menu/Label",       # 24 ANA MENÜ
        f"{CP}/DidYouKnowWon/Heading",              # 25 BİLİYOR MUYDUNUZ?
        f"{CP}/DidYouKnow/Heading",                 # 26 BİLİYOR MUYDUNUZ?
        "Canvas/panel_backconfirm/Title",           # 27 YARIŞMADAN ÇIKILSIN MI?
        "Canvas/panel_backconfirm/Line",            # 28 Bu yarışmada kazandıkların kaybolur.
        "Canvas/panel_backconfirm/Yes/Label",       # 29 EVET
        "Canvas/panel_backconfirm/No/Label",        # 30 HAYIR
        "Canvas/MysteryNotice/Text",                # 31 Geri getirilecek kullanılmış joker yok.
    ]


def ui_manager():
    lozenges = [f"art/lozenge_{side}_{look}.svg" for side in ("left", "right")
                for look in ("normal", "highlight", "picked", "correct")]
    lozenges += ["art/lozenge_left_wrong.svg", "art/lozenge_right_wrong.svg"]  # 8, 9: a wrong pick
    buy = [f"Canvas/jokerSatPanel/Buttons/Buy{p[0]}" for p in PURCHASES]
    buy_eng = [f"Canvas/jokerSatPanel_eng/Buttons/Buy{p[0]}" for p in PURCHASES]
    return node("UIManager", components=[{"type": "UIManager", "fields": {
        "PhoneImags": "Canvas/phonePanel/Portrait",
        "PhoneImags2": "Canvas/expertPanel/Portrait",
        "GameProc": "GameManager",
        "lozengeSprites": lozenges,
        "moneyTreeSprites": [f"art/jokers/{i:02d}.svg" for i in range(20)],
        "lozengePanel": LP,
        "currentPrizePanel": CP,
        "moneyTreePanel": "Canvas/moneyTreePanel",
        "millionWinPanel": "Canvas/millionWinPanel",
        "phonePanel": "Canvas/phonePanel",
        "audiencePanel": "Canvas/audiencePanel",
        "expertPanel": "Canvas/expertPanel",
        "jokerSatPanel": "Canvas/jokerSatPanel",
        "jokerSatPanel_eng": "Canvas/jokerSatPanel_eng",
        "panel_nomoney": "Canvas/panel_nomoney",
        "panel_nomoney_eng": "Canvas/panel_nomoney_eng",
        "panel_lostads": "Canvas/panel_lostads",
        "panel_noquestion": "Canvas/panel_noquestion",
        "panel_backconfirm": "Canvas/panel_backconfirm",
        "mysteryNotice": "Canvas/MysteryNotice",
        "phoneDialogText": "Canvas/phonePanel/Speech",
        "expertDialogText": "Canvas/expertPanel/Speech/Text",
        "genderSprites": [f"art/avatars/{i:02d}.svg" for i in range(26)],
        "frameSprites": [f"art/frames/{i}.svg" for i in range(4)],
        "frameBackSprites": [f"art/frame_backs/{i}.svg" for i in range(4)],
        "moneyTreeAnimator": "Canvas/moneyTreePanel",
        "lozengoUp": UP,
        "timeEndPanel": "Canvas/timeEndPanel",
        "loadingbar": f"{UP}/Timer/BarFill",
        "txt_timer": f"{UP}/Timer/Seconds",
        "jokerler": [joker_path(c) for c in JOKER_INDEX_CHILDREN],
        "jokers_images": [joker_path(c) for c in USE_SLOT_CHILDREN],
        "satin_als": buy,
        "satin_als_eng": buy_eng,
        "counter_text": f"{CP}/Counter",
        "languages": languages(),
    }}])


# ---------------------------------------------------------------------------------------------
# Adverts and the in-game purchase: the controls above are bound here, by path, so the layout
# functions stay as they are.

# The joker panel names that the purchase buttons pass, by purchase position (as PURCHASES).
PURCHASE_HEADERS = [
    ("TELEFON JOKER", "PHONE JOKER"), ("YARI YARIYA JOKER", "50:50 JOKER"),
    ("cift cevap joker", "DOUBLE ANSWER JOKER"), ("soru degisim joker", "QUESTION CHANGE JOKER"),
    ("gizemli joker", "MYSTERIOUS JOKER"), ("UZMAN JOKER", "EXPERT JOKER"), ("kahin joker", "ORACLE JOKER"),
    ("seyirci joker", "AUDIENCE JOKER"),
]


def bind_adverts(canvas):
    """Binds the advert controls, the continue control and the purchase panels' controls."""
    bind_click(canvas, "timeEndPanel/Card/MoreTime", "VexoAds.time_end_ads")
    bind_click(canvas, "timeEndPanel/Continue", "UIManager.resTimeAndContinue")
    bind_click(canvas, "panel_lostads/Watch", "VexoAds.lost_ads")
    bind_click(canvas, "currentPrizePanel/DoubleLost", "VexoAds.failmoney")
    bind_click(canvas, "currentPrizePanel/DoubleTaken", "VexoAds.moneytaken")
    bind_click(canvas, "millionWinPanel/Double", "VexoAds.milyonwon")
    bind_click(canvas, "lozengoUp/BuyJoker", "UIManager.buyjokers")
    for panel, english in (("jokerSatPanel", False), ("jokerSatPanel_eng", True)):
        bind_click(canvas, f"{panel}/Close", "UIManager.canceljokers")
        for (joker, *_), names in zip(PURCHASES, PURCHASE_HEADERS):
            bind_click(canvas, f"{panel}/Buttons/Buy{joker}", f"UIManager.innerJokerAl('{names[english]}')")
    # The press tint follows the pointer over each answer lozenge (its control keeps the highlight).
    for k in range(4):
        lozenge_node = find_path(canvas, f"lozengePanel/{'ABCD'[k]}")
        lozenge_node["onEnter"] = f"UIManager.pointer_enter({k})"
        lozenge_node["onLeave"] = "UIManager.pointer_exit"
    return canvas


def vexo_ads():
    return node("VexoAds", components=[{"type": "VexoAds", "fields": {"UIM": "UIManager", "GameProc": "GameManager"}}])


def scene():
    canvas = node("Canvas", children=[
        node("Background", image=image("art/studio_background.svg")),
        upper_bar(),
        lozenge_panel(),
        money_tree_panel(),
        current_prize_panel(),
        audience_panel(),
        phone_panel(),
        expert_panel(),
        time_end_panel(),
        lost_ads_panel(),
        purchase_panel("jokerSatPanel", "JOKER SATIN AL", False),
        purchase_panel("jokerSatPanel_eng", "BUY A JOKER", True),
        no_money_panel("panel_nomoney", False),
        no_money_panel("panel_nomoney_eng", True),
        million_win_panel(),
        no_question_panel(),
        back_confirm_panel(),
        mystery_notice(),
        report_form(),
        *report_popups(),
        # Between the title and the question: the advert banner holds the foot of this screen.
        save_notice(box=(60, 795, 960, 150)),
    ])
    bind_adverts(canvas)
    ui = ui_manager()
    ui["components"][0]["fields"]["vexods"] = "VexoAds"
    return scene_file("Start", "make_start.py", "One run of the quiz.",
                      with_studio([canvas, game_manager(), ui, user_reporting(), vexo_ads()], "game"),
                      "Child positions carry meaning for the game screen's code.")


if __name__ == "__main__":
    write(scene())
