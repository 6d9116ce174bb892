#!/usr/bin/env python3
"""Writes every picture of the game as SVG under assets/. Run from anywhere:

    python3 tools/art/make_art.py

The output is deterministic, so running it again changes nothing unless this code changed.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep tools/art free of __pycache__

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import frames  # noqa: E402
import icons  # noqa: E402
import jokers  # noqa: E402
import logo  # noqa: E402
import people  # noqa: E402
import store  # noqa: E402
import studio  # noqa: E402
import ui  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def write(rel, text):
    path = os.path.join(ROOT, "assets", rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    write("art/studio_background.svg", ui.studio_background())
    write("art/studio.svg", studio.studio())
    for side in ("left", "right"):
        for look in ("normal", "highlight", "picked", "correct", "wrong"):
            write(f"art/lozenge_{side}_{look}.svg", ui.answer_lozenge(side, look))
        write(f"art/lozenge_{side}_outline.svg", ui.lozenge_outline(side))
    write("art/verdict_right.svg", ui.verdict_badge(True))
    write("art/verdict_wrong.svg", ui.verdict_badge(False))
    write("art/badge_plate.svg", ui.badge_plate())
    write("art/question_panel.svg", ui.question_panel())
    write("art/panel.svg", ui.glass_panel(960, 1100))
    write("art/panel_small.svg", ui.glass_panel(960, 520))
    write("art/prize_banner.svg", ui.prize_banner())
    write("art/sunburst.svg", ui.sunburst())
    for kind in ("gold", "blue", "green"):
        write(f"art/button_{kind}.svg", ui.button(kind))
    write("art/close_x.svg", ui.close_x())
    write("art/timer_bar_back.svg", ui.bar_back(900, 40))
    write("art/timer_bar_fill.svg", ui.bar_fill(900, 40, ("#FFFFFF", "#F2F2F2", "#CFCFCF")))
    write("art/loading_bar_back.svg", ui.bar_back(800, 48))
    write("art/loading_bar_fill.svg", ui.bar_fill(800, 48, ("#FFE690", "#F6A200", "#C46A00")))
    write("art/top_bar.svg", ui.top_bar())
    for kind in ("money_row", "money_row_current", "money_row_safe"):
        write(f"art/{kind}.svg", ui.money_row(kind))
    write("art/audience_bar.svg", ui.audience_bar())
    write("art/rank_row.svg", ui.plate("rank_row"))
    write("art/rank_row_own.svg", ui.plate("rank_row_own"))
    write("art/pedestal.svg", ui.plate("pedestal", 252, 170, 18))
    write("art/start_button.svg", ui.start_button())
    write("art/logo.svg", logo.logo())
    write("art/icons/first.svg", icons.first())
    for i, entry in enumerate(jokers.SPRITES):
        write(f"art/jokers/{i:02d}.svg", jokers.joker(*entry))
    for i, p in enumerate(people.AVATARS):
        write(f"art/avatars/{i:02d}.svg", people.person(p))
    for i in range(4):
        write(f"art/frames/{i}.svg", frames.frame(i))
        write(f"art/frame_backs/{i}.svg", frames.frame_back(i))
    for rel, text in sorted(store.files().items()):
        write(f"art/{rel}", text)
    for i, p in enumerate(people.KNOWERS):
        write(f"Resources/Knowers/{i + 1}.svg", people.person(p, people.FRIEND_BACK))
    for i, p in enumerate(people.EXPERTS):
        write(f"Resources/Experts/{i + 1}.svg", people.person(p, people.EXPERT_BACK))


if __name__ == "__main__":
    main()
