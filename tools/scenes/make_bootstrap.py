#!/usr/bin/env python3
"""Writes assets/scenes/bootstrap.json, the scene the game starts in. Run from anywhere:

    python3 tools/scenes/make_bootstrap.py

The output is deterministic: running the script on unchanged code changes nothing.
make_scenes.py in this folder writes every scene; assets/scenes/README.md gives the format.
"""
import os
import sys

sys.dont_write_bytecode = True  # keep tools/scenes free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from scenekit import loading_screen, node, scene_file, write  # noqa: E402


def scene():
    bootstrap = node("Bootstrap", components=[{"type": "pre_main", "fields": {"LS": "LoadingScreen"}}])
    return scene_file("bootstrap", "make_bootstrap.py",
                      "Runs once per launch: pre_main clears first_opening_ls and loads main through the loading screen.",
                      [bootstrap, loading_screen()], preload=["main"])


if __name__ == "__main__":
    write(scene())
