"""The store's part of the main menu (tools/scenes/make_main.py): its panels, the mainmenu fields
that refer to them and its places in mainmenu.languages.

The panels are drawn over the menu's own panels, in the order given, just before the save
notice at the end of the Canvas.
"""


def store_panels():
    """The store's panels: a list of nodes for the Canvas."""
    return []


def store_fields():
    """mainmenu's fields that refer to the store's panels: {field: value}."""
    return {}


def store_languages():
    """The store's positions in mainmenu.languages (13, 14 and 19 to 32): {position: path}."""
    return {}
