#!/usr/bin/env python3
"""Where the game finds its assets: installed with cmake --install into a temporary prefix and
started from there with no --assets, started from its build folder, and started from a folder
with neither, which must fail with a message naming the folder it looked in.

Usage: install_test.py BUILD_DIR
Prints "N passed, M failed" last; exits 1 when a check failed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from report import check, run_in_temp_folder


def play(binary, work, commands="wait 2\nscene\nlog\nquit\n"):
    """Runs BINARY headless from a data folder of its own; its answers and its exit status."""
    data = tempfile.mkdtemp(prefix="data-", dir=work)
    env = dict(os.environ, HOME=data, XDG_DATA_HOME="", XDG_CACHE_HOME="", SDL_AUDIODRIVER="dummy")
    got = subprocess.run([binary, "--headless", "--stdio", "--board", "off", "--data-dir", data], input=commands,
                         capture_output=True, text=True, env=env, timeout=60, cwd=work)
    return got


def checks(work, build):
    prefix = os.path.join(work, "prefix")
    got = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
    check("cmake --install into a temporary prefix", got.returncode == 0, got.stdout[-2000:] + got.stderr)
    for path in ["bin/zentrovan", "bin/zentrovan-board", "bin/zentrovan-questions",
                 "share/games/zentrovan/questions.bytes", "share/games/zentrovan/scenes/main.json",
                 "share/games/zentrovan/fonts/DejaVuSans.ttf", "share/applications/zentrovan.desktop",
                 "lib/systemd/system/zentrovan-board.service", "etc/zentrovan/board.env"]:
        check("installed " + path, os.path.isfile(os.path.join(prefix, path)))
    unit = open(os.path.join(prefix, "lib/systemd/system/zentrovan-board.service")).read()
    desktop = open(os.path.join(prefix, "share/applications/zentrovan.desktop")).read()
    check("the installed menu entry starts the installed game", "Exec=" + prefix + "/bin/zentrovan\n" in desktop, desktop)
    check("the installed service names the installed server and settings",
          "ExecStart=" + prefix + "/bin/zentrovan-board\n" in unit and
          "EnvironmentFile=-" + prefix + "/etc/zentrovan/board.env\n" in unit, unit)

    # The installed game, started through a link from elsewhere as a menu would: it finds
    # PREFIX/share/games/zentrovan from where the program really is.
    link = os.path.join(work, "zentrovan-link")
    os.symlink(os.path.join(prefix, "bin", "zentrovan"), link)
    got = play(link, work, "wait 4\nscene\nquit\n")
    check("the installed game starts without --assets and shows the menu",
          got.returncode == 0 and '"scene":"main"' in got.stdout, got.stdout + got.stderr)
    got = play(os.path.join(prefix, "bin", "zentrovan"), work, "quit\n")
    check("the installed game quits cleanly", got.returncode == 0 and got.stdout.strip() == '{"ok":true}',
          got.stdout + got.stderr)
    got = subprocess.run([os.path.join(prefix, "bin", "zentrovan-board"), "--help"], capture_output=True, text=True)
    check("the installed board server runs", got.returncode == 0 and "--postgres" in got.stdout, got.stderr)

    got = play(os.path.join(build, "zentrovan"), work)
    check("the game in its build folder finds build/assets", got.returncode == 0 and '"scene":"main"' in got.stdout,
          got.stdout + got.stderr)

    # A copy of the program with no assets beside it or above it.
    alone = os.path.join(work, "alone", "bin")
    os.makedirs(alone)
    shutil.copy(os.path.join(prefix, "bin", "zentrovan"), alone)
    got = play(os.path.join(alone, "zentrovan"), work)
    expected = os.path.join(work, "alone", "share", "games", "zentrovan")
    check("a game without assets stops with a message naming where it looked",
          got.returncode != 0 and expected in got.stderr and "--assets" in got.stderr, got.stdout + got.stderr)


if __name__ == "__main__":
    run_in_temp_folder("zv-install-", lambda work: checks(work, os.path.abspath(sys.argv[1])))
