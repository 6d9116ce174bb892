#!/usr/bin/env python3
"""Writes assets/scenes/main.json, the main menu. Run from anywhere:

    python3 tools/scenes/make_main.py

The Turkish texts live here; mainmenu writes the English ones when the game runs in English,
from its tables by position in mainmenu.languages and mainmenu.more_languages (the comments
beside each list give the positions). The store's panels come from menu_store.py, the leaderboard screen from menu_rank.py.
The output is deterministic: running the script on unchanged code changes nothing.
make_scenes.py in this folder writes every scene; assets/scenes/README.md gives the format.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep tools/scenes free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import menu_rank  # noqa: E402
import menu_store  # noqa: E402
from menu_adverts import bind_menu_adverts, menu_adverts  # noqa: E402
from scenekit import (CYAN, GOLD, GOLD_LIGHT, INK, RED, WHITE,  # noqa: E402
                      close_button, image, label, loading_screen, node, pill, pulse, save_notice, scene_file,
                      text, veil, with_studio, write)

CANVAS = "Canvas"
PLATES = f"{CANVAS}/TopBar"
AVATARS = 26
FRAMES = 4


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


def diamond_bar():
    # The money earned towards the next diamond: mainmenu.d_slider and d_slider_text.
    return node("DiamondBar", [40, 206, 1000, 64], children=[
        node("Bar", [0, 8, 1000, 48], image=image("art/loading_bar_back.svg"),
             slider={"interactable": False, "fillColor": [0, 0, 0, 0], "backColor": [0, 0, 0, 0]},
             children=[node("Fill", image=image("art/loading_bar_fill.svg", fillMethod="horizontal", fill=0))]),
        node("Text", [0, 0, 1000, 64], text=text("$0 / $1.000.000 (0,00%) ", 34, WHITE, bold=True, wrap=False,
                                                  fit=22)),
    ])


def profile():
    # mainmenu.namePanel: frame background, avatar and frame pictures (children 0 to 2, set from
    # the profile), then the nick.
    pictures = [8, 4, 192, 192]
    return node("Profile", [140, 680, 800, 200], image=image("art/panel_small.svg"), children=[
        node("FrameBack", pictures, image=image("art/frame_backs/0.svg")),
        node("Avatar", pictures, image=image("art/avatars/00.svg")),
        node("Frame", pictures, image=image("art/frames/0.svg")),
        node("Nick", [220, 20, 550, 160], text=text("OYUNCU", 70, WHITE, bold=True, align="left", wrap=False, fit=24)),
    ])


def tile(name, box, kind, icon, caption, on_click):
    """A menu button: an icon over its caption, or beside it on a low button (the caption is
    child 0, the icon child 1)."""
    color = INK if kind == "gold" else WHITE
    w, h = box[2], box[3]
    if h < 140:
        caption_box, icon_box = [96, 0, w - 120, h], [24, 0, 72, h]
    else:
        caption_box, icon_box = [14, h * 52 // 100, w - 28, h * 40 // 100], [14, h * 8 // 100, w - 28, h * 46 // 100]
    return node(name, box, image=image(f"art/button_{kind}.svg"), button={"onClick": on_click}, children=[
        label("Label", caption_box, caption, 40, color),
        node("Icon", icon_box, text=text(icon, 56, color, bold=True, wrap=False)),
    ])


def start_button():
    return node("StartButton", center=[0, 211, 780, 222], image=image("art/start_button.svg"),
                button={"onClick": "mainmenu.StartGame"}, animator=pulse(1.6, 1.05), children=[
                    node("Label", text=text("BAŞLA", 104, INK, bold=True, wrap=False, fit=60)),
                ])


def main_buttons():
    """What the main screen offers besides START: two rows of three under it, and the nick and
    gender buttons under the name panel."""
    row1, row2, w, h = 1350, 1530, 320, 160
    return [
        tile("NickButton", [140, 900, 390, 110], "blue", "✎", "isim değiştir", "mainmenu.open_panels(0)"),
        tile("GenderButton", [550, 900, 390, 110], "blue", "⚥", "cinsiyet", "mainmenu.open_panels(1)"),
        start_button(),
        tile("SettingsButton", [40, row1, w, h], "blue", "⚙", "AYARLAR", "mainmenu.open_panels(2)"),
        tile("StoreButton", [380, row1, w, h], "gold", "$", "MAĞAZA", "mainmenu.open_panels(3)"),
        tile("LeaderButton", [720, row1, w, h], "blue", "♛", "SIRALAMA", "mainmenu.open_leader"),
        tile("BoxButton", [40, row2, w, h], "green", "✪", "ÖDÜLLER", "mainmenu.open_box"),
        tile("RateButton", [380, row2, w, h], "blue", "★", "Bize Oy Ver", "mainmenu.oyver"),
        tile("OtherGamesButton", [720, row2, w, h], "blue", "☰", "diğer oyunlar", "mainmenu.othergames"),
        # The count-up label of mainmenu.test_count, a test action no button calls.
        node("Count", [0, 0, 10, 10], False, text=text("0", 20)),
    ]


# ---------------------------------------------------------------------------------------------
# The menu's panels, each a full-screen veil over the main screen


def card(box):
    return node("Card", box, image=image("art/panel.svg"))


def title(t, y, name="Title"):
    return label(name, [120, y, 840, 110], t, 66, GOLD_LIGHT)


def switch_row(name, y, caption, off_click, on_click):
    """A sound switch: its caption, the button shown while it is off (it turns it on) and the one
    shown while it is on (it turns it off), in the same place."""
    return node(name, [150, y, 780, 150], children=[
        label("Caption", [0, 0, 400, 150], caption, 50, WHITE, align="left"),
        pill("TurnOn", [420, 15, 360, 120], "blue", "KAPALI", 50, on_click),
        pill("TurnOff", [420, 15, 360, 120], "green", "AÇIK", 50, off_click),
    ])


def settings_panel():
    return veil("settingsPanel", [
        card([90, 560, 900, 800]),
        title("AYARLAR", 620),
        switch_row("Music", 780, "MÜZİK", "mainmenu.ses_off", "mainmenu.ses_on"),
        switch_row("Sounds", 960, "SES EFEKTLERİ", "mainmenu.sound_off", "mainmenu.sound_on"),
        pill("Back", [330, 1170, 420, 120], "gold", "geri", 54, "mainmenu.close_panels(2)"),
        close_button("Close", [870, 580, 100, 100], "mainmenu.close_panels(2)"),
    ])


def gender_panel():
    return veil("genderPanel", [
        card([90, 620, 900, 680]),
        title("CİNSİYET", 680),
        pill("Woman", [150, 860, 360, 130], "blue", "KADIN", 54, "mainmenu.do_gender(0)"),
        pill("Man", [570, 860, 360, 130], "blue", "ERKEK", 54, "mainmenu.do_gender(1)"),
        pill("Cancel", [330, 1100, 420, 120], "gold", "iptal", 54, "mainmenu.close_panels(1)"),
        close_button("Close", [870, 640, 100, 100], "mainmenu.close_panels(1)"),
    ])


def nick_panel():
    # mainmenu.panel_nick: the input (mainmenu.iField, at most 20 characters), the refusal and
    # nick-taken notices, the create button (mainmenu.panel_nick_crt_btn) and cancel.
    return veil("panel_nick", [
        card([90, 420, 900, 820]),
        title("isim oluştur", 480),
        node("Field", [150, 640, 780, 150], image=image("art/question_panel.svg"), children=[
            node("Input", [50, 0, 680, 150],
                 input={"placeholder": "İsim Girin...", "limit": 20, "size": 56, "fit": 30, "color": WHITE}),
        ]),
        label("Hint", [150, 800, 780, 70], "En fazla 20 karakter", 36, CYAN),
        node("Refusal", [130, 880, 820, 100], False, text=text("", 42, RED, bold=True, wrap=False, fit=24)),
        node("Taken", [130, 880, 820, 100], False,
             text=text("Bu isim başkası tarafından kullanılıyor.", 42, RED, bold=True, wrap=False, fit=24)),
        pill("Create", [150, 1020, 370, 130], "green", "oluştur", 54, "mainmenu.create_nick"),
        pill("Cancel", [560, 1020, 370, 130], "gold", "iptal", 54, "mainmenu.close_panels(0)"),
        close_button("Close", [870, 440, 100, 100], "mainmenu.close_panels(0)"),
    ])


def change_offer_panel():
    # mainmenu.panel_nick_change_1_time: the card, then the message, the change button and the
    # back button at children 1 to 3 (MenuViews.h), their texts written by mainmenu.nick_1_time.
    return veil("panel_nick_change_1_time", [
        card([90, 600, 900, 720]),
        node("Message", [140, 800, 800, 200], text=text("Nick degistirmek için gereken: 1 Elmas", 50, WHITE, bold=True,
                                                          fit=30)),
        pill("Change", [150, 1100, 370, 130], "green", "Degistir", 54, "mainmenu.nick_change"),
        pill("Back", [560, 1100, 370, 130], "gold", "Geri", 54, "mainmenu.close_nc_bought"),
        title("İSİM DEĞİŞTİR", 660),
    ])


def nick_required_panel():
    return veil("nick_gerek_panel", [
        card([90, 640, 900, 640]),
        title("İSİM GEREKLİ", 700),
        label("Message", [140, 840, 800, 140], "İsim 1 kez oluşturulmalı.", 50, WHITE),
        pill("Create", [150, 1060, 370, 130], "green", "OLUŞTUR", 54, "mainmenu.open_panels(0)"),
        pill("Back", [560, 1060, 370, 130], "gold", "GERİ", 54, "mainmenu.nick_gerek_close"),
    ])


# ---------------------------------------------------------------------------------------------
# The component

def canvas_path(*parts):
    return "/".join((CANVAS,) + parts)


def languages():
    own = {
        0: "StartButton/Label",                    # BAŞLA
        1: "SettingsButton/Label",                 # AYARLAR
        2: "StoreButton/Label",                    # MAĞAZA
        3: "NickButton/Label",                     # isim değiştir
        4: "RateButton/Label",                     # Bize Oy Ver
        5: "OtherGamesButton/Label",               # diğer oyunlar
        6: "panel_nick/Title",                     # isim oluştur
        7: "panel_nick/Create/Label",              # oluştur
        8: "panel_nick/Cancel/Label",              # iptal
        9: "panel_nick/Field/Input/Text",          # İsim Girin... (the input's placeholder)
        10: "genderPanel/Cancel/Label",            # iptal
        11: "settingsPanel/Back/Label",            # geri
        12: "GenderButton/Label",                  # cinsiyet
        15: "nick_gerek_panel/Message",            # İsim 1 kez oluşturulmalı.
        16: "nick_gerek_panel/Back/Label",         # GERİ
        17: "panel_cup/Back/Label",                # GERİ
        18: "nick_gerek_panel/Create/Label",       # OLUŞTUR
        33: "panel_cup/Title",                     # ZENTROVANCILAR
    }
    # 13, 14 and 19 to 32 are the store's (menu_store.py).
    places = {i: canvas_path(p) for i, p in own.items()}
    places.update(menu_store.store_languages())
    return [places.get(i) for i in range(max(places) + 1)]


def more_languages():
    return [canvas_path(p) for p in [
        "settingsPanel/Title",                     # 0 AYARLAR
        "settingsPanel/Music/Caption",             # 1 MÜZİK
        "settingsPanel/Sounds/Caption",            # 2 SES EFEKTLERİ
        "settingsPanel/Music/TurnOn/Label",        # 3 KAPALI
        "settingsPanel/Music/TurnOff/Label",       # 4 AÇIK
        "settingsPanel/Sounds/TurnOn/Label",       # 5 KAPALI
        "settingsPanel/Sounds/TurnOff/Label",      # 6 AÇIK
        "LeaderButton/Label",                      # 7 SIRALAMA
        "BoxButton/Label",                         # 8 ÖDÜLLER
        "panel_nick/Hint",                         # 9 En fazla 20 karakter
        "genderPanel/Woman/Label",                 # 10 KADIN
        "genderPanel/Man/Label",                   # 11 ERKEK
        "panel_cup/Empty",                         # 12 Sıralama burada görünecek.
        "panel_nick_change_1_time/Title",          # 13 İSİM DEĞİŞTİR
        "nick_gerek_panel/Title",                  # 14 İSİM GEREKLİ
        "genderPanel/Title",                       # 15 CİNSİYET
    ]]


def menu():
    fields = {
        "LS": "LoadingScreen",
        "test_text": canvas_path("Profile/Nick"),
        "my_dolars": [f"{PLATES}/MoneyPlate/Money"],
        "my_diamonds": [f"{PLATES}/DiamondPlate/Diamonds"],
        "languages": languages(),
        "more_languages": more_languages(),
        "d_slider": canvas_path("DiamondBar/Bar"),
        "d_slider_text": canvas_path("DiamondBar/Text"),
        "d_slider_fill": canvas_path("DiamondBar/Bar/Fill"),
        "bcount": canvas_path("Count"),
        "namePanel": canvas_path("Profile"),
        "genderSprites": [f"art/avatars/{i:02d}.svg" for i in range(AVATARS)],
        "frameSprites": [f"art/frames/{i}.svg" for i in range(FRAMES)],
        "frameBackSprites": [f"art/frame_backs/{i}.svg" for i in range(FRAMES)],
        "settingsPanel": canvas_path("settingsPanel"),
        # 0 and 1 turn the music on and off, 2 and 3 the sound effects.
        "sound_btns": [canvas_path(p) for p in ["settingsPanel/Music/TurnOn", "settingsPanel/Music/TurnOff",
                                                "settingsPanel/Sounds/TurnOn", "settingsPanel/Sounds/TurnOff"]],
        "genderPanel": canvas_path("genderPanel"),
        "panel_nick": canvas_path("panel_nick"),
        "iField": canvas_path("panel_nick/Field/Input"),
        "panel_nick_crt_btn": canvas_path("panel_nick/Create"),
        "nick_refusal": canvas_path("panel_nick/Refusal"),
        "ltfntr": canvas_path("panel_nick/Taken"),
        "panel_nick_change_1_time": canvas_path("panel_nick_change_1_time"),
        "nick_gerek_panel": canvas_path("nick_gerek_panel"),
        "DB": "DBManager",
        # The menu's sound: the main theme on the first source, the buttons' click and the
        # purchase sound on the second (menu_sound.cpp applies the two switches).
        "musicSource": "Menu:0",
        "effectsSource": "Menu:1",
        "mainTheme": "Sounds/main_theme",
        "clickSound": "Sounds/click",
        "purchaseSound": "Sounds/purchase",
    }
    fields.update(menu_rank.rank_fields(CANVAS))
    fields.update(menu_store.store_fields())
    return node("Menu", audio=[{"volume": 0.5, "loop": True}, {}], components=[{"type": "mainmenu", "fields": fields}])


def db_manager():
    # The online leaderboard service; it calls the menu back through MM.
    return node("DBManager", components=[{"type": "DBManager", "fields": {"MM": "Menu"}}])


def scene():
    canvas = node(CANVAS, children=[
        node("Background", image=image("art/studio_background.svg")),
        top_bar(),
        diamond_bar(),
        node("Logo", [157, 300, 765, 340], image=image("art/logo.svg")),
        profile(),
        *main_buttons(),
        settings_panel(),
        gender_panel(),
        menu_rank.leader_panel(),
        nick_required_panel(),
        change_offer_panel(),
        nick_panel(),
        *menu_store.store_panels(),
        save_notice(),
    ])
    bind_menu_adverts(canvas)
    return scene_file("main", "make_main.py",
                      "The main menu. Turkish texts are laid out here; mainmenu writes the English ones "
                      "by position in its lists languages and more_languages.",
                      with_studio([canvas, menu(), db_manager(), loading_screen(), menu_adverts()], "menu"))


if __name__ == "__main__":
    write(scene())
