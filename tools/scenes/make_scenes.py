#!/usr/bin/env python3
"""Writes every scene of the game under assets/scenes, or checks that they are up to date:

    python3 tools/scenes/make_scenes.py           # regenerate all of them
    python3 tools/scenes/make_scenes.py --check   # regenerate into a temporary folder and compare

The check fails, naming each file, when a scene in assets/scenes is not what its generator
writes (a hand edit, or a generator changed without regenerating) or when no generator writes it.
"""
import difflib
import os
import sys
import tempfile

sys.dont_write_bytecode = True  # keep tools/scenes free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_bootstrap  # noqa: E402
import make_main  # noqa: E402
import make_start  # noqa: E402
from scenekit import ROOT, SCENES, write  # noqa: E402

GENERATORS = {"make_start.py": make_start, "make_main.py": make_main, "make_bootstrap.py": make_bootstrap}


def write_all(folder):
    """Writes every scene into FOLDER; returns {file name: generator script}."""
    return {os.path.basename(write(gen.scene(), folder)): script for script, gen in GENERATORS.items()}


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def check():
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        made = write_all(tmp)
        for name, script in sorted(made.items()):
            committed = os.path.join(SCENES, name)
            shown = os.path.relpath(committed, ROOT)
            if not os.path.exists(committed):
                problems.append(f"{shown} is missing; tools/scenes/{script} writes it")
                continue
            want, have = read(os.path.join(tmp, name)), read(committed)
            if want != have:
                diff = difflib.unified_diff(have.splitlines(), want.splitlines(), shown,
                                            f"what tools/scenes/{script} writes", lineterm="", n=1)
                problems.append(f"{shown} differs from what tools/scenes/{script} writes:\n"
                                + "\n".join(list(diff)[:24]))
    for name in sorted(os.listdir(SCENES)):
        if name.endswith(".json") and name not in made:
            problems.append(f"assets/scenes/{name} is written by no generator in tools/scenes")
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("Edit the generator, not the JSON, then run: python3 tools/scenes/make_scenes.py", file=sys.stderr)
        return 1
    print(f"{len(made)} scenes match their generators")
    return 0


def main(args):
    if args == ["--check"]:
        return check()
    if args:
        print(__doc__, file=sys.stderr)
        return 2
    write_all(SCENES)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
