"""The main menu's adverts, for make_main.py: the advert controller VexoAds_sspec and the advert
buttons of the store's reward panel (panel_winads), which start its two prize adverts. Kept apart
from the menu's and the store's layout, which stay as they are."""
from scenekit import bind_click, node


def bind_menu_adverts(canvas):
    """Binds the reward panel's joker and avatar advert buttons under CANVAS."""
    bind_click(canvas, "panel_winads/JokerAds", "VexoAds_sspec.joker_ads")
    bind_click(canvas, "panel_winads/AvatarAds", "VexoAds_sspec.avatar_ads")
    return canvas


def menu_adverts():
    """The controller's node; its mainx is the main-menu controller on the node Menu."""
    return node("VexoAds_sspec", components=[{"type": "VexoAds_sspec", "fields": {"mainx": "Menu"}}])
