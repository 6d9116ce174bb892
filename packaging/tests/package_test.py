#!/usr/bin/env python3
"""The Debian package, built once with cpack from the build folder, then checked as a whole.

Its control fields (dependencies computed from the programs), its contents (programs in
/usr/games, assets, fonts linked to fonts-dejavu-core, desktop files, manual pages, the
service and its root-only settings file as a conffile), the desktop entry
(desktop-file-validate), the AppStream entry (appstreamcli validate), the systemd unit, lintian
(no errors), and the game itself started from the unpacked package.

Usage: package_test.py BUILD_DIR [SCREENSHOT_DIR]
The menu as the unpacked game draws it is saved as SCREENSHOT_DIR/package-menu.png.
Prints "N passed, M failed" last; exits 1 when a check failed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from report import check, run_in_temp_folder


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def build_package(build_dir, out_dir):
    got = run(["cpack", "-G", "DEB", "-B", out_dir], cwd=build_dir)
    debs = [f for f in os.listdir(out_dir) if re.fullmatch(r"zentrovan_[^_]+_[a-z0-9]+\.deb", f)]
    if got.returncode != 0 or len(debs) != 1:
        print(got.stdout + got.stderr)
        return None
    return os.path.join(out_dir, debs[0])


def control_checks(deb):
    field = lambda name: run(["dpkg-deb", "-f", deb, name]).stdout.strip()
    check("the package is zentrovan in the games section", field("Package") == "zentrovan" and field("Section") == "games")
    depends = [d.strip().split(" ")[0] for d in field("Depends").split(",")]
    # Computed from the programs: the libraries they link, which nobody listed by hand.
    for lib in ["libc6", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-mixer-2.0-0", "libsqlite3-0", "libicu72",
                "libcurl4", "libpq5", "libssl3", "fonts-dejavu-core"]:
        check("depends on " + lib, lib in depends, "Depends: " + field("Depends"))
    control = tempfile.mkdtemp(prefix="zv-pkg-control-")
    try:
        run(["dpkg-deb", "-e", deb, control])
        names = sorted(os.listdir(control))
        check("the control area holds conffiles, md5sums, postinst and postrm",
              all(n in names for n in ["conffiles", "md5sums", "postinst", "postrm"]), str(names))
        conffiles = open(os.path.join(control, "conffiles")).read().split() if "conffiles" in names else []
        check("the service's settings file is a conffile, kept when the admin changed it",
              conffiles == ["/etc/zentrovan/board.env"], str(conffiles))
    finally:
        shutil.rmtree(control, ignore_errors=True)


def contents_checks(deb):
    lines = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    entries = {}
    for line in lines:
        parts = line.split(None, 5)
        name = parts[5].split(" -> ")
        entries[name[0].lstrip(".")] = (parts[0], name[1] if len(name) > 1 else None)
    expect_files = [
        "/usr/games/zentrovan", "/usr/games/zentrovan-board", "/usr/games/zentrovan-questions",
        "/usr/share/games/zentrovan/questions.bytes", "/usr/share/games/zentrovan/settings.json",
        "/usr/share/games/zentrovan/scenes/main.json", "/usr/share/games/zentrovan/scenes/Start.json",
        "/usr/share/applications/zentrovan.desktop", "/usr/share/metainfo/com.zentrovan.quiz.metainfo.xml",
        "/usr/share/icons/hicolor/scalable/apps/zentrovan.svg",
        "/usr/share/man/man6/zentrovan.6.gz", "/usr/share/man/man1/zentrovan-board.1.gz",
        "/usr/share/man/man1/zentrovan-questions.1.gz",
        "/usr/share/doc/zentrovan/copyright", "/usr/share/doc/zentrovan/changelog.Debian.gz",
        "/usr/lib/systemd/system/zentrovan-board.service", "/etc/zentrovan/board.env",
    ] + ["/usr/share/icons/hicolor/%dx%d/apps/zentrovan.png" % (s, s) for s in (16, 22, 24, 32, 48, 64, 128, 256, 512)]
    missing = [f for f in expect_files if f not in entries]
    check("the package holds the game, its tools, assets and desktop files", not missing, "missing: " + ", ".join(missing))
    for prog in ["/usr/games/zentrovan", "/usr/games/zentrovan-board", "/usr/games/zentrovan-questions"]:
        check(prog + " is executable", entries.get(prog, ("",))[0] == "-rwxr-xr-x", str(entries.get(prog)))
    check("the settings file is readable by root alone", entries.get("/etc/zentrovan/board.env", ("",))[0] == "-rw-------",
          str(entries.get("/etc/zentrovan/board.env")))
    for font in ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]:
        got = entries.get("/usr/share/games/zentrovan/fonts/" + font, ("", None))
        check("the font " + font + " is fonts-dejavu-core's", got[0].startswith("l") and
              got[1] == "../../../fonts/truetype/dejavu/" + font, str(got))
    stray = [f for f in entries if f.endswith(".md") or "/tmp/" in f or "/work/" in f or not
             (f.startswith("/usr/") or f.startswith("/etc/") or f == "/")]
    check("nothing stray: no build paths, notes or files outside /usr and /etc", not stray, ", ".join(stray))


def unpacked_checks(deb, tree, screenshot_dir):
    got = run(["dpkg-deb", "-x", deb, tree])
    if got.returncode != 0:
        check("the package unpacks", False, got.stderr)
        return
    got = run(["desktop-file-validate", tree + "/usr/share/applications/zentrovan.desktop"])
    check("desktop-file-validate passes", got.returncode == 0 and not got.stdout.strip(), got.stdout + got.stderr)
    desktop = open(tree + "/usr/share/applications/zentrovan.desktop", encoding="utf-8").read()
    check("the desktop entry starts the game from the Game menu",
          "Exec=/usr/games/zentrovan\n" in desktop and re.search(r"^Categories=Game;", desktop, re.M) and "Icon=zentrovan\n" in desktop,
          desktop)
    metainfo = tree + "/usr/share/metainfo/com.zentrovan.quiz.metainfo.xml"
    got = run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo])
    check("appstreamcli validate passes", got.returncode == 0, got.stdout + got.stderr)
    text = open(metainfo, encoding="utf-8").read()
    check("the AppStream entry describes the game in English and Turkish, with a screenshot",
          '<p xml:lang="tr">' in text and "<p>" in text and "<screenshot " in text and "<image" in text)

    unit = open(tree + "/usr/lib/systemd/system/zentrovan-board.service", encoding="utf-8").read()
    settings = dict(re.findall(r"^(\w+)=(.*)$", unit, re.M))
    wanted = {"ExecStart": "/usr/games/zentrovan-board", "DynamicUser": "yes", "StateDirectory": "zentrovan-board",
              "ProtectSystem": "strict", "ProtectHome": "yes", "NoNewPrivileges": "yes", "Restart": "on-failure",
              "EnvironmentFile": "-/etc/zentrovan/board.env"}
    wrong = {k: settings.get(k) for k, v in wanted.items() if settings.get(k) != v}
    check("the service runs the packaged server as a dynamic user, confined, restarted on failure", not wrong, str(wrong))
    check("the service keeps its SQLite file in its state directory",
          "Environment=ZENTROVAN_BOARD_DB=/var/lib/zentrovan-board/board.db" in unit)
    env = open(tree + "/etc/zentrovan/board.env", encoding="utf-8").read()
    set_lines = [l for l in env.splitlines() if l.strip() and not l.startswith("#")]
    check("the settings file names the settings and sets none (no token shipped)",
          not set_lines and all(k in env for k in ["ZENTROVAN_BOARD_POSTGRES", "ZENTROVAN_BOARD_ADMIN_TOKEN",
                                                   "ZENTROVAN_BOARD_WRITES_PER_MINUTE"]), "\n".join(set_lines))
    if shutil.which("systemd-analyze"):
        # Verified with the program where it was unpacked (verify wants it to exist).
        copy = os.path.join(os.path.dirname(tree), "units", "zentrovan-board.service")
        os.makedirs(os.path.dirname(copy))
        with open(copy, "w", encoding="utf-8") as f:
            f.write(unit.replace("ExecStart=/usr/games/", "ExecStart=" + tree + "/usr/games/"))
        got = run(["systemd-analyze", "verify", "--man=no", copy])
        check("systemd-analyze verify finds nothing wrong with the unit",
              got.returncode == 0 and not (got.stdout + got.stderr).strip(), got.stdout + got.stderr)

    # The game from the unpacked package, with fonts-dejavu-core as an installed system has it.
    os.symlink("/usr/share/fonts", tree + "/usr/share/fonts")
    home = tempfile.mkdtemp(prefix="zv-pkg-home-")
    commands = "wait 2\nscene\n"
    if screenshot_dir:
        commands += "screenshot " + os.path.join(screenshot_dir, "package-menu.png") + "\n"
    commands += "quit\n"
    env = dict(os.environ, HOME=home, XDG_DATA_HOME="", XDG_CACHE_HOME="", SDL_AUDIODRIVER="dummy")
    try:
        got = run([tree + "/usr/games/zentrovan", "--headless", "--stdio", "--board", "off"], input=commands,
                  env=env, timeout=60)
        check("the unpacked game finds its assets and shows the menu",
              got.returncode == 0 and '"scene":"main"' in got.stdout, got.stdout + got.stderr)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def lintian_checks(deb):
    got = run(["lintian", "--info", deb])
    errors = [l for l in got.stdout.splitlines() if l.startswith("E:")]
    warnings = [l for l in got.stdout.splitlines() if l.startswith("W:")]
    for w in warnings:
        print("      lintian: " + w)
    check("lintian reports no errors", not errors and got.returncode in (0, 1) and "E:" not in got.stderr,
          "\n".join(errors) + got.stderr)


def checks(work, build_dir, screenshot_dir):
    deb = build_package(build_dir, work)
    check("cpack makes one zentrovan_*.deb", deb is not None)
    if deb:
        control_checks(deb)
        contents_checks(deb)
        unpacked_checks(deb, os.path.join(work, "root"), screenshot_dir)
        lintian_checks(deb)


if __name__ == "__main__":
    run_in_temp_folder("zv-package-", lambda work: checks(work, sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else ""))
