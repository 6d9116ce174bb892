#!/usr/bin/env python3
"""Writes assets/scenes/main.json, the main menu. Run from anywhere:

    python3 tools/scenes/make_main.py

The Turkish texts live here; mainmenu writes the English ones when the game runs in English.
The output is deterministic: running the script on unchanged code changes nothing.
make_scenes.py in this folder writes every scene; assets/scenes/README.md gives the format.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep tools/scenes free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from scenekit import (CYAN, GOLD, GOLD_LIGHT, INK, WHITE,  # noqa: E402
                      image, label, loading_screen, node, pulse, save_notice, scene_file, text, with_studio, write)

CANVAS = "Canvas"
PLATES = f"{CANVAS}/TopBar"


def plate(name, box, disc, sign, value_name, value, value_color):
    """A wallet plate: a round icon (DISC colour, SIGN node) and the value label beside it."""
    return node(name, box, image=image("art/panel_small.svg"), children=[
        node("Icon", [16, 12, 88, 88], image=image(color=disc, radius=44), children=[sign]),
        label(value_name, [118, 0, box[2] - 134, 112], value, 58, value_color, align="left"),
    ])


def top_bar():
    return node("TopBar", [0, 0, 1080, 200], children=[
        plate("MoneyPlate", [40, 56, 500, 112], GOLD, node("Sign", text=text("$", 60, INK, bold=True)),
              "Money", "$0", GOLD_LIGHT),
        plate("DiamondPlate", [580, 56, 460, 112], [22, 53, 150, 255], node("Gem", text=text("◆", 62, CYAN)),
              "Diamonds", "0", WHITE),
    ])


def profile():
    # The player's picture (frame background, avatar, frame) and nick, set from the profile.
    return node("Profile", [140, 860, 800, 200], image=image("art/panel_small.svg"), children=[
        node("Picture", [8, 4, 192, 192], children=[
            node("FrameBack", image=image("art/frame_backs/0.svg")),
            node("Avatar", image=image("art/avatars/00.svg")),
            node("Frame", image=image("art/frames/0.svg")),
        ]),
        node("Nick", [220, 20, 550, 160], text=text("OYUNCU", 70, WHITE, bold=True, align="left", wrap=False, fit=36)),
    ])


def start_button():
    return node("StartButton", center=[0, 340, 780, 222], image=image("art/start_button.svg"),
                button={"onClick": "mainmenu.StartGame"}, animator=pulse(1.6, 1.05), children=[
                    node("Label", text=text("BAŞLA", 104, INK, bold=True, wrap=False, fit=60)),
                ])


def menu():
    return node("Menu", components=[{"type": "mainmenu", "fields": {
        "LS": "LoadingScreen",
        "test_text": f"{CANVAS}/Profile/Nick",
        "my_dolars": [f"{PLATES}/MoneyPlate/Money"],
        "my_diamonds": [f"{PLATES}/DiamondPlate/Diamonds"],
        "languages": [f"{CANVAS}/StartButton/Label"],  # 0 BAŞLA
        "DB": "DBManager",
    }}])


def db_manager():
    # The online leaderboard service; it calls the menu back through MM.
    return node("DBManager", components=[{"type": "DBManager", "fields": {"MM": "Menu"}}])


def scene():
    canvas = node(CANVAS, children=[
        node("Background", image=image("art/studio_background.svg")),
        top_bar(),
        node("Logo", [90, 340, 900, 400], image=image("art/logo.svg")),
        profile(),
        start_button(),
        save_notice(),
    ])
    return scene_file("main", "make_main.py",
                      "The main menu. Turkish texts are laid out here; mainmenu writes the English ones. "
                      "mainmenu.languages[0] is the START label.", with_studio([canvas, menu(), db_manager(), loading_screen()], "menu"))


if __name__ == "__main__":
    write(scene())
