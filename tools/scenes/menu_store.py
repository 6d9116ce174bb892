"""The main menu's store: the store with its front page, avatar, joker and frame pages, the joker
info pages, the reward box, the advert reward panel and the purchase notice. make_main.py appends
store_panels() to the Canvas, adds store_fields() to mainmenu's fields and store_languages() to
its languages.

Child positions that the code reaches are named in src/menu/StoreViews.h; the comments below
say which is which. Turkish texts are laid out here; mainmenu writes the English ones, the prices
(from its price fields) and every text that follows what the player owns.
"""
from scenekit import (CYAN, DIM, GOLD, GOLD_LIGHT, INK, RED, GREEN, WHITE,  # noqa: F401
                      close_button, image, label, node, pill, text, veil)

CANVAS = "Canvas"
MARKET = f"{CANVAS}/panel_market"
FRONT = f"{MARKET}/panel_mainn"
ALT = f"{FRONT}/panel_mainn_alt"
AVATARS = f"{MARKET}/panel_avatar"
JOKERS = f"{MARKET}/panel_jokers"
FRAMES = f"{MARKET}/panel_frames"
PAGE_Y, PAGE_H = 150, 1560  # the pages below the store's title

# The sold jokers in the order of the shop's price labels and info pages (the catalogue's
# shopPriceLabel): name, header (its Turkish panel name), sprite entry, shopButton, and the info
# page's Turkish and English texts. src/lifelines/JokerCatalogue.h is the truth; a test holds
# this table to it.
SHOP_JOKERS = [
    ("Phone", "TELEFON JOKER", 6, 1,
     "Bir arkadaşını ara: 30 saniye içinde hangi şıkkı seçeceğini söyler. Arkadaşın her zaman haklı "
     "çıkmaz, ama çoğu zaman yol gösterir.",
     "Call a friend: within 30 seconds they tell you which answer they would pick. Friends are not "
     "always right, but they often point the way."),
    ("Fifty", "YARI YARIYA JOKER", 0, 0,
     "İki yanlış şık silinir; doğru cevap kalan iki şıktan biridir.",
     "Two wrong answers disappear; the right one is one of the two that remain."),
    ("Double", "cift cevap joker", 9, 2,
     "Aynı soruya iki cevap hakkı: ilk seçimin yanlışsa ikinci şansın olur.",
     "Two tries at the same question: if your first pick is wrong, you get a second chance."),
    ("Change", "soru degisim joker", 17, 3,
     "Sorudan hoşlanmadın mı? Aynı zorlukta başka bir soru gelir.",
     "Don't like the question? You get another one of the same difficulty."),
    ("Mystery", "gizemli joker", 13, 5,
     "Kullandığın bir jokeri yeniden kullanılabilir yapar.",
     "Makes a joker you have already used usable again."),
    ("Expert", "UZMAN JOKER", 11, 4,
     "Bir uzmana danış: bilgisiyle bir cevap önerir ve nedenini söyler.",
     "Ask an expert: they suggest an answer from what they know and tell you why."),
    ("Eye", "kahin joker", 15, 6,
     "Kahin gözü doğru cevabı bir anlığına parlatır. Gözünü ekrandan ayırma!",
     "The oracle's eye flashes the right answer for a moment. Keep your eyes on the screen!"),
]
FEATURED_JOKERS = ["Phone", "Eye", "Double"]  # the store front's joker cards, in this order
FEATURED_AVATARS = [22, 12, 18]
DIAMOND_AVATARS = range(22, 26)

DIMMED = [120, 124, 150, 255]  # an item not yet owned; the code tints it white once owned


def joker(name):
    return next(j for j in SHOP_JOKERS if j[0] == name)


def sprite_joker(entry):
    return f"art/jokers/{entry:02d}.svg"


def heading(name, box, t):
    return node(name, box, text=text(t, 56, GOLD_LIGHT, bold=True, align="left", wrap=False, fit=30))


def more(name, y, on_click, x=700):
    return pill(name, [x, y, 330, 84], "blue", "DAHA FAZLA..", 36, on_click)


# ---------------------------------------------------------------------------------------------
# The store front: featured avatars, jokers and frames, the category buttons and the rewards


def avatar_card(k, n):
    # Opens the avatar page; its BUY word is mainmenu.languages[29 + k].
    return node(f"Avatar{n}", [45 + k * 335, 90, 320, 330], image=image("art/store/entry_normal.svg"),
                button={"onClick": "mainmenu.open_panels(4)"}, children=[
                    node("Back", [70, 16, 180, 180], image=image("art/store/disc.svg", raycast=False)),
                    node("Picture", [70, 16, 180, 180], image=image(f"art/avatars/{n:02d}.svg", raycast=False)),
                    node("Buy", [10, 220, 300, 80], text=text("SATIN AL", 40, GOLD_LIGHT, bold=True, wrap=False, fit=24)),
                ])


def joker_card(k, name):
    # panel_mainn_alt child k: 0 price, 1 picture, 2 and 3 the two words of "buy now"
    # (mainmenu.languages[23 + k] and [26 + k]), 4 the info button (a txt_infos label).
    _, header, entry, _, _, _ = joker(name)
    return node(f"Card{name}", [45 + k * 335, 530, 320, 400], image=image("art/store/card_normal.svg"),
                button={"onClick": f"mainmenu.buy_jokers('{header}')"}, children=[
                    node("Price", [10, 186, 300, 60], text=text("", 44, GREEN, bold=True, wrap=False, fit=24)),
                    node("Picture", [80, 16, 160, 160], image=image(sprite_joker(entry), raycast=False)),
                    node("BuyWord", [10, 246, 145, 50], text=text("SATIN", 36, WHITE, bold=True, align="right",
                                                                 wrap=False, fit=20)),
                    node("NowWord", [165, 246, 145, 50], text=text("AL", 36, WHITE, bold=True, align="left",
                                                                  wrap=False, fit=20)),
                    pill("Info", [50, 308, 220, 72], "blue", "BİLGİ", 32, f"mainmenu.open_infos('{header}')"),
                ])


def frame_card(k, frame):
    # panel_mainn_alt child 3 + k: 0 price, 1 status, 2 and 3 the pictures; its image is its look.
    look = "diamond" if frame == 3 else "normal"
    return node(f"CardFrame{frame}", [45 + k * 510, 1040, 480, 330], image=image(f"art/store/card_{look}.svg"),
                button={"onClick": f"mainmenu.setting_frames({frame})"}, children=[
                    node("Price", [20, 196, 440, 60], text=text("", 44, GREEN, bold=True, wrap=False, fit=24)),
                    node("Status", [20, 256, 440, 56], text=text("SATIN AL", 38, WHITE, bold=True, wrap=False, fit=22)),
                    node("Back", [150, 12, 180, 180], image=image(f"art/frame_backs/{frame}.svg", raycast=False)),
                    node("Frame", [150, 12, 180, 180], image=image(f"art/frames/{frame}.svg", raycast=False)),
                ])


def front_page():
    alt = node("panel_mainn_alt", None, children=[joker_card(k, n) for k, n in enumerate(FEATURED_JOKERS)]
               + [frame_card(0, 2), frame_card(1, 3)], image=image(color=[0, 0, 0, 0], raycast=False))
    return node("panel_mainn", [0, PAGE_Y, 1080, PAGE_H], children=[
        heading("AvatarsTitle", [50, 0, 640, 84], "AVATARLAR"),
        more("MoreAvatars", 0, "mainmenu.open_panels(4)"),
        *[avatar_card(k, n) for k, n in enumerate(FEATURED_AVATARS)],
        heading("JokersTitle", [50, 440, 640, 84], "JOKERLER"),
        more("MoreJokers", 440, "mainmenu.open_panels(5)"),
        heading("FramesTitle", [50, 950, 640, 84], "ÇERÇEVE"),
        more("MoreFrames", 950, "mainmenu.open_panels(7)"),
        node("Rewards", [45, 1400, 990, 150], image=image("art/store/joker_row.svg"),
             button={"onClick": "mainmenu.open_box()"}, children=[
                 node("Box", [20, 5, 140, 140], image=image("art/store/gift_box.svg", raycast=False)),
                 heading("RewardsTitle", [180, 30, 460, 90], "ÖDÜLLER"),
                 more("MoreRewards", 33, "mainmenu.open_box()", 630),
             ]),
        alt,
    ])


# ---------------------------------------------------------------------------------------------
# The avatar and frame pages


def entry(name, box, back, picture, price="", status="SATIN AL", on_click=None):
    # An entry: its own image is its look and its button chooses or buys; 0 the disc behind the
    # picture, 1 the picture, 2 the main label, 3 the status label.
    w, h = box[2], box[3]
    side = min(200, w - 80)
    return node(name, box, image=image("art/store/entry_normal.svg"), button={"onClick": on_click}, children=[
        node("Back", [(w - side) // 2, 22, side, side], image=image(back, DIMMED, raycast=False)),
        node("Picture", [(w - side) // 2, 22, side, side], image=image(picture, DIMMED, raycast=False)),
        node("Label", [12, h - 180, w - 24, 76], text=text(price, 44, GREEN, bold=True, wrap=False, fit=24)),
        node("Status", [12, h - 100, w - 24, 70], text=text(status, 38, WHITE, bold=True, wrap=False, fit=22)),
    ])


def page(name, title, back_call, body):
    # 0 the title, 1 the back button, 2 the entries (a scrolling list where it is longer).
    return node(name, [0, PAGE_Y, 1080, PAGE_H], False, [
        heading("Title", [50, 0, 640, 90], title),
        pill("Back", [740, 0, 290, 90], "blue", "GERİ", 40, back_call),
        body,
    ])


def avatar_page():
    rows = (26 + 2) // 3
    entries = [entry(f"Avatar{n}", [10 + (n % 3) * 340, (n // 3) * 440, 320, 420], "art/store/disc.svg",
                     f"art/avatars/{n:02d}.svg", on_click=f"mainmenu.setting_avatars({n})") for n in range(26)]
    content = node("panel_avatar_alt", [0, 0, 1020, rows * 440], children=entries)
    scroll = node("List", [30, 110, 1020, PAGE_H - 120], scroll={}, children=[content],
                  image=image(color=[0, 0, 0, 0]))
    return page("panel_avatar", "AVATARLAR", "mainmenu.close_panels(6)", scroll)


def frame_page():
    entries = [entry(f"Frame{n}", [10 + (n % 2) * 505, (n // 2) * 560, 495, 540], f"art/frame_backs/{n}.svg",
                     f"art/frames/{n}.svg", on_click=f"mainmenu.setting_frames({n})") for n in range(4)]
    return page("panel_frames", "ÇERÇEVELER", "mainmenu.close_panels(9)",
                node("panel_frames_alt", [30, 110, 1020, 1120], children=entries))


# ---------------------------------------------------------------------------------------------
# The joker page


def joker_row(k, j):
    name, header, entry_, _, _, _ = j
    # 0 the picture (a jokerimages entry), 1 the name, 2 the price (satin_als), 3 the buy button
    # (a jokerler entry, its label a joker_headers one), 4 the info button (a txt_infos label).
    return node(f"Row{name}", [0, k * 205, 1000, 190], image=image("art/store/joker_row.svg"), children=[
        node("Picture", [24, 25, 140, 140], image=image(sprite_joker(entry_), raycast=False)),
        # A long name ("QUESTION CHANGE JOKER") takes two lines rather than shrinking unreadably.
        node("Name", [184, 6, 420, 100], text=text("", 40, WHITE, bold=True, align="left", wrap=True, fit=28, shrink=34)),
        node("Price", [184, 110, 420, 64], text=text("", 44, GREEN, bold=True, align="left", wrap=False, fit=26)),
        pill("Buy", [620, 22, 350, 84], "gold", "SATIN AL", 38, f"mainmenu.buy_jokers('{header}')"),
        pill("Info", [660, 116, 270, 60], "blue", "BİLGİ", 30, f"mainmenu.open_infos('{header}')"),
    ])


def joker_page():
    rows = node("Rows", [40, 110, 1000, 7 * 205], children=[joker_row(k, j) for k, j in enumerate(SHOP_JOKERS)])
    return page("panel_jokers", "JOKERLER", "mainmenu.close_panels(7)", rows)


def market():
    return node("panel_market", [0, 200, 1080, 1720], False, panel=True, children=[
        node("Backdrop", image=image(color=[5, 7, 22, 255])),
        heading("Title", [50, 30, 800, 110], "MAĞAZA"),
        close_button("Close", [950, 36, 100, 100], "mainmenu.close_panels(3)"),
        front_page(),
        avatar_page(),
        joker_page(),
        frame_page(),
    ])


# ---------------------------------------------------------------------------------------------
# The joker info pages, the reward box, the advert reward panel and the purchase notice


def info_page(j, english):
    name, _, entry_, _, tr, en = j
    return node(f"{name}{'En' if english else 'Tr'}", [100, 560, 880, 860], False, [
        node("Picture", [250, 0, 380, 380], image=image(sprite_joker(entry_), raycast=False)),
        node("Text", [0, 420, 880, 440], text=text(en if english else tr, 46, WHITE, valign="top")),
    ])


def info_panel():
    # 1 the title; 3 to 9 the Turkish pages, 10 to 16 the English ones, by shopPriceLabel.
    return veil("panel_genel", [
        node("Card", [60, 380, 960, 1100], image=image("art/panel.svg")),
        node("Title", [100, 420, 880, 110], text=text("", 60, GOLD_LIGHT, bold=True, wrap=False, fit=32)),
        close_button("Close", [934, 342, 104, 104], "mainmenu.close_infos()"),
        *[info_page(j, False) for j in SHOP_JOKERS],
        *[info_page(j, True) for j in SHOP_JOKERS],
    ])


def reward_box():
    # 2 the joker button, 3 the avatar button, 4 the back button, each with its label as child 0.
    return veil("panel_box", [
        node("Card", [90, 430, 900, 1060], image=image("art/panel.svg")),
        node("Picture", [330, 470, 420, 420], image=image("art/store/gift_box.svg", raycast=False)),
        pill("JokerButton", [190, 940, 700, 130], "gold", "Joker Kazan", 50, "mainmenu.joker_kazan(1)"),
        pill("AvatarButton", [190, 1100, 700, 130], "gold", "Avatar Kazan", 50, "mainmenu.joker_kazan(2)"),
        pill("Back", [290, 1270, 500, 120], "blue", "GERİ", 46, "mainmenu.close_box()"),
    ])


def prize_pictures(x, avatar, frame):
    return [node(f"Prize{avatar}Back", [x, 800, 300, 300], image=image(f"art/frame_backs/{frame}.svg", raycast=False)),
            node(f"Prize{avatar}", [x, 800, 300, 300], image=image(f"art/avatars/{avatar:02d}.svg", raycast=False)),
            node(f"Prize{avatar}Frame", [x, 800, 300, 300], image=image(f"art/frames/{frame}.svg", raycast=False))]


def win_ads_panel():
    # 1 header, 2 title, 3 message, 4 and 5 the joker and avatar advert buttons, 6 back (each
    # button's label is its child 0), 7 to 12 the avatar prize pictures, 13 the mystery joker's.
    # The advert buttons start the menu's adverts: the advert controller binds them.
    return veil("panel_winads", [
        node("Card", [60, 380, 960, 1160], image=image("art/panel.svg")),
        node("Header", [110, 300, 860, 170], image=image("art/store/ribbon.svg", raycast=False)),
        node("Title", [190, 318, 700, 110], text=text("JOKER KAZAN", 58, INK, bold=True, wrap=False, fit=30)),
        node("Message", [110, 510, 860, 260], text=text("", 48, WHITE, bold=True)),
        pill("JokerAds", [190, 1160, 700, 130], "green", "ÖDÜL KAZAN (20)", 48),
        pill("AvatarAds", [190, 1160, 700, 130], "green", "ÖDÜL KAZAN (20)", 48, active=False),
        pill("Back", [290, 1320, 500, 120], "blue", "GERİ", 46, "mainmenu.close_jokeravatar()"),
        *prize_pictures(190, 10, 2),
        *prize_pictures(590, 11, 2),
        node("JokerPrize", [390, 800, 300, 300], image=image(sprite_joker(joker("Mystery")[2]), raycast=False)),
    ])


def notice():
    # 1 title, 2 failure message, 3 required amount, 4 and 5 the Turkish and English success
    # messages, 6 the diamond icon, 7 the money icon.
    return veil("panel_nomoney", [
        node("Card", [60, 660, 960, 600], image=image("art/panel_small.svg")),
        node("Title", [100, 700, 880, 110], text=text("AVATAR", 60, GOLD_LIGHT, bold=True, wrap=False, fit=30)),
        node("Failure", [100, 830, 880, 90], text=text("Bakiye yetersiz.", 52, RED, bold=True, wrap=False, fit=30)),
        node("Required", [100, 930, 880, 90], text=text("Gereken miktar : ", 46, WHITE, wrap=False, fit=28)),
        node("SuccessTr", [100, 880, 880, 130], False,
             text=text("Satın alma tamamlandı!", 56, GREEN, bold=True, wrap=False, fit=30)),
        node("SuccessEn", [100, 880, 880, 130], False,
             text=text("Purchase complete!", 56, GREEN, bold=True, wrap=False, fit=30)),
        node("Diamond", [492, 1060, 96, 96], False, image=image("art/store/diamond.svg", raycast=False)),
        node("Coin", [492, 1060, 96, 96], False, image=image("art/store/coin.svg", raycast=False)),
    ])


def store_panels():
    """The store's root panels, in drawing order, for the end of the Canvas."""
    return [market(), info_panel(), reward_box(), win_ads_panel(), notice()]


# ---------------------------------------------------------------------------------------------
# mainmenu's references


def by_button(path_of):
    """PATH_OF(joker) for each sold joker, in the order of the joker page's buy buttons."""
    return [path_of(j) for j in sorted(SHOP_JOKERS, key=lambda j: j[3])]


def store_fields():
    """mainmenu's fields that refer to the store's panels: {field: value}."""
    row = lambda j: f"{JOKERS}/Rows/Row{j[0]}"  # noqa: E731
    return {
        "panel_market": MARKET, "panel_mainn": FRONT, "panel_mainn_alt": ALT,
        "panel_avatar": AVATARS, "panel_avatar_alt": f"{AVATARS}/List/panel_avatar_alt",
        "panel_jokers": JOKERS, "panel_frames": FRAMES, "panel_frames_alt": f"{FRAMES}/panel_frames_alt",
        "panel_genel": f"{CANVAS}/panel_genel", "panel_box": f"{CANVAS}/panel_box",
        "panel_winads": f"{CANVAS}/panel_winads", "panel_nomoney": f"{CANVAS}/panel_nomoney",
        "frame_title": f"{FRONT}/FramesTitle",
        "txt_infos": [f"{ALT}/Card{n}/Info/Label" for n in FEATURED_JOKERS] + [f"{row(j)}/Info/Label" for j in SHOP_JOKERS],
        "joker_headers": by_button(lambda j: f"{row(j)}/Buy/Label"),
        "jokerler": by_button(lambda j: f"{row(j)}/Buy"),
        "jokerimages": by_button(lambda j: f"{row(j)}/Picture"),
        "satin_als": [f"{row(j)}/Price" for j in SHOP_JOKERS],
        "joker_names": [f"{row(j)}/Name" for j in SHOP_JOKERS],
        # In English: STORE, AVATARS, JOKERS, REWARDS, then the pages' titles and back labels.
        "store_texts": [f"{MARKET}/Title", f"{FRONT}/AvatarsTitle", f"{FRONT}/JokersTitle", f"{FRONT}/Rewards/RewardsTitle",
                        f"{AVATARS}/Title", f"{JOKERS}/Title", f"{FRAMES}/Title",
                        f"{AVATARS}/Back/Label", f"{JOKERS}/Back/Label", f"{FRAMES}/Back/Label"],
        "avatar_select_sprites": [f"art/store/entry_{look}.svg" for look in ("normal", "normal", "diamond", "chosen", "frame")],
        "mmain_sprites": [None] * 8 + ["art/store/card_diamond.svg", "art/store/card_chosen.svg",
                                       "art/store/card_normal.svg", "art/store/card_chosen.svg"],
    }


def store_languages():
    """The store's positions in mainmenu.languages: {position: path}. 13 and 14 are the reward
    box's buttons; 19 to 22 the front's MORE.. buttons, 23 to 28 the two words of its joker cards'
    "buy now", 29 to 31 its avatar cards' BUY."""
    words = [f"{FRONT}/More{n}/Label" for n in ("Avatars", "Jokers", "Frames")]
    words.append(f"{FRONT}/Rewards/MoreRewards/Label")
    words += [f"{ALT}/Card{n}/BuyWord" for n in FEATURED_JOKERS] + [f"{ALT}/Card{n}/NowWord" for n in FEATURED_JOKERS]
    words += [f"{FRONT}/Avatar{n}/Buy" for n in FEATURED_AVATARS]
    places = {13: f"{CANVAS}/panel_box/JokerButton/Label", 14: f"{CANVAS}/panel_box/AvatarButton/Label"}
    places.update({19 + i: path for i, path in enumerate(words)})
    return places
