#!/usr/bin/env python3
"""The keepers' review page in a real headless Chromium, against a real board server.

The page loads, asks for the token, refuses a wrong one, lists the reports grouped by question,
shows a report that holds markup and script as text (nothing of it runs), and settles a report.
Chromium is driven over its DevTools protocol on a pipe (--remote-debugging-pipe), with Python's
standard library only.

Usage: review_page_test.py BOARD_BINARY [SCREENSHOT_DIR] [GAME_BINARY]
With GAME_BINARY, one of the reports is sent by the game itself (headless, driven on its
standard input), from the question it has on screen.
Prints "N passed, M failed" last; exits 1 when a check failed.
"""
import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

TOKEN = "review-" + "t" * 24 + "-42"
DEADLINE = 20.0  # seconds for anything to happen; only a hung browser or server takes that long


def description(text, question, answers):
    return (text + " /- Soru Bilgileri : Soru : " + question + " Cevap A : " + answers[0] + " Cevap B : " + answers[1]
            + " Cevap C : " + answers[2] + " Cevap D : " + answers[3])


def report(summary, category, text, question, answers):
    return {"summary": summary,
            "dimensions": {"Platform.Version": "Linux.1.0", "Category": category},
            "fields": {"Category": category, "Description": description(text, question, answers)},
            "attachments": [{"name": "Sample Attachment.txt", "fileName": "SampleAttachment.txt",
                             "contentType": "text/plain",
                             "data": base64.b64encode(b"This is a sample attachment.").decode()}]}


class Board:
    def __init__(self, binary, folder):
        self.proc = subprocess.Popen([binary, "--listen", "127.0.0.1:0", "--db", os.path.join(folder, "board.db"),
                                      "--threads", "2"],
                                     stdout=subprocess.PIPE, stderr=open(os.path.join(folder, "board.log"), "w"),
                                     env=dict(os.environ, ZENTROVAN_BOARD_ADMIN_TOKEN=TOKEN))
        line = self.proc.stdout.readline().decode()
        prefix = "listening on http://127.0.0.1:"
        if not line.startswith(prefix):
            raise RuntimeError("the board did not start: " + line)
        self.port = int(line[len(prefix):])
        self.url = "http://127.0.0.1:%d" % self.port
        self.log = os.path.join(folder, "board.log")

    def request(self, method, path, body=None, bearer=None):
        data = json.dumps(body).encode() if body is not None else None
        req = urllib.request.Request(self.url + path, data=data, method=method)
        if bearer:
            req.add_header("Authorization", "Bearer " + bearer)
        if data is not None:
            req.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(req, timeout=DEADLINE) as r:
                return r.status, json.loads(r.read() or b"null"), dict(r.headers)
        except urllib.error.HTTPError as e:
            return e.code, json.loads(e.read() or b"null"), dict(e.headers)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=DEADLINE)


class Browser:
    """Headless Chromium on a DevTools pipe: we write commands to its fd 3, it answers on fd 4."""

    def __init__(self, profile):
        os.makedirs(profile)
        to_chrome_r, to_chrome_w = os.pipe()
        from_chrome_r, from_chrome_w = os.pipe()
        # Moved above 10 first, so that placing them at 3 and 4 in the child cannot clobber one another.
        high_r = fcntl.fcntl(to_chrome_r, fcntl.F_DUPFD_CLOEXEC, 10)
        high_w = fcntl.fcntl(from_chrome_w, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(to_chrome_r)
        os.close(from_chrome_w)

        def place():
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        browser = shutil.which("chromium") or shutil.which("chromium-browser")
        args = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + profile, "--remote-debugging-pipe", "--window-size=1100,1400",
                "--hide-scrollbars", "about:blank"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium's sandbox refuses to run as root
        self.proc = subprocess.Popen(args, preexec_fn=place, close_fds=False, stdout=subprocess.DEVNULL,
                                     stderr=open(os.path.join(profile, "..", "chromium.log"), "w"))
        os.close(high_r)
        os.close(high_w)
        self.out = to_chrome_w
        self.inp = from_chrome_r
        self.buf = b""
        self.next_id = 0
        self.session = None
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")

    def call(self, method, params=None):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if self.session and not method.startswith("Target."):
            message["sessionId"] = self.session
        os.write(self.out, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + DEADLINE
        while True:
            while b"\0" not in self.buf:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self.inp], [], [], left)[0]:
                    raise RuntimeError("Chromium did not answer " + method)
                chunk = os.read(self.inp, 1 << 20)
                if not chunk:
                    raise RuntimeError("Chromium closed its pipe")
                self.buf += chunk
            raw, self.buf = self.buf.split(b"\0", 1)
            answer = json.loads(raw)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(method + ": " + json.dumps(answer["error"]))
                return answer.get("result", {})

    def eval(self, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in r:
            raise RuntimeError("the page threw: " + json.dumps(r["exceptionDetails"])[:400])
        return r["result"].get("value")

    def wait_for(self, expression):
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            value = self.eval(expression)
            if value:
                return value
            time.sleep(0.05)
        raise RuntimeError("the page never came to: " + expression)

    def open(self, url):
        self.call("Page.navigate", {"url": url})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close")
            self.proc.wait(timeout=DEADLINE)
        except Exception:
            self.proc.kill()
            self.proc.wait()


def report_from_game(game, board_url, folder):
    """Runs the game on its game scene against the board, reports the question on screen with a
    typed text, and returns that question and its four answers as the game showed them."""
    proc = subprocess.Popen([game, "--headless", "--stdio", "--data-dir", os.path.join(folder, "game"), "--lang", "tr",
                             "--scene", "Start", "--board", board_url],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

    def cmd(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()
        answer = json.loads(proc.stdout.readline())
        if not answer.get("ok"):
            raise RuntimeError("the game refused %r: %r" % (line, answer))
        return answer

    try:
        cmd("wait 3")  # the start delay and the question panel's animation
        shown = [cmd("dump @UIManager.lozengePanel/#2/#0")["node"]["text"]]
        shown += [cmd("dump @UIManager.lozengePanel/#%d/#1" % k)["node"]["text"] for k in range(3, 7)]
        body = "Canvas/UserReportForm/Body"
        cmd("call UserReportingScript.CreateUserReport")
        cmd("frames 2")
        cmd("type %s/Description Oyundan gelen rapor" % body)
        cmd("press %s/Send" % body)
        cmd("idle 20")
        key = cmd("inspect UserReportingScript")["fields"]["lastReportKey"]
        if not key:
            raise RuntimeError("the game's report did not arrive: %r" % cmd("log"))
        cmd("quit")
    finally:
        proc.stdin.close()
        proc.wait(timeout=DEADLINE)
    return shown[0], shown[1:]


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def expect(self, ok, what):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAILED:", what, flush=True)


def main():
    binary = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    game = sys.argv[3] if len(sys.argv) > 3 else None
    if not (shutil.which("chromium") or shutil.which("chromium-browser")):
        print("chromium is not installed (scripts/deps.sh installs it)")
        return 1
    folder = tempfile.mkdtemp(prefix="zv-review-")
    board = Board(binary, folder)
    browser = None
    c = Checks()
    try:
        planet = ("Hangi gezegen Güneş'e en yakındır?", ["Merkür", "Venüs", "Mars", "Dünya"])
        from_game = report_from_game(game, board.url, folder) if game else None
        secret = os.urandom(32).hex()
        hostile = '<script>window.__ran = 1</script><img src=x onerror="window.__ran = 2">'
        sent = [report("", "Yanlış cevap", "", *planet),
                report("Okyanus", "Yazım hatası", "Pasifik büyük harfle", "Which is the largest ocean?",
                       ["Atlantic", "Pacific", "Indian", "Arctic"]),
                report("<b>başlık</b>", hostile, hostile, *planet)]
        for body in sent:
            status, answer, _ = board.request("POST", "/reports.json", body, secret)
            c.expect(status == 200 and "name" in answer, "the board takes a report: %s %s" % (status, answer))
        status, listed, _ = board.request("GET", "/admin/reports.json", bearer=TOKEN)
        total = listed["reports"]

        browser = Browser(os.path.join(folder, "profile"))
        browser.open(board.url + "/admin/reports")
        browser.wait_for("document.body && document.body.dataset.state === 'login'")
        c.expect(browser.eval("document.querySelectorAll('main section').length") == 0, "nothing is listed before a token")

        # A wrong token is refused, and not kept.
        browser.eval("document.getElementById('token').value = 'wrong-" + "w" * 30 + "';"
                     "document.getElementById('login').requestSubmit(); true")
        browser.wait_for("document.getElementById('login-error').textContent.includes('refused')")
        c.expect(browser.eval("document.body.dataset.state") == "login", "a wrong token leads back to the token form")
        c.expect(browser.eval("sessionStorage.length") == 0, "a refused token is not kept")
        c.expect(browser.eval("document.querySelectorAll('main section').length") == 0, "a wrong token lists nothing")
        if shots:
            browser.screenshot(os.path.join(shots, "review-refused.png"))

        browser.eval("document.getElementById('token').value = '" + TOKEN + "';"
                     "document.getElementById('login').requestSubmit(); true")
        browser.wait_for("document.body.dataset.state === 'loaded'")
        c.expect(browser.eval("getComputedStyle(document.getElementById('login')).display") == "none",
                 "the token form is gone once the reports are listed")
        c.expect(browser.eval("document.getElementById('status').textContent") == "%d reports, %d open" % (total, total),
                 "the count of reports is shown")
        first = browser.eval("""(() => { const s = document.querySelector('main section');
            return { question: s.querySelector('.qtext').textContent, count: s.querySelector('.count').textContent,
                     answers: [...s.querySelectorAll('.answers li span')].map(e => e.textContent),
                     texts: [...s.querySelectorAll('.report .text')].map(e => e.textContent),
                     categories: [...s.querySelectorAll('.report .category')].map(e => e.textContent) }; })()""")
        planet_reports = 2
        c.expect(first["question"] == planet[0], "the newest group is the planet question: %r" % first["question"])
        c.expect(first["count"] == "%d reports, %d open" % (planet_reports, planet_reports),
                 "the planet question groups its reports: %r" % first["count"])
        c.expect(first["answers"] == planet[1], "the four answers are shown: %r" % first["answers"])
        c.expect(first["texts"][0] == hostile and first["categories"][0] == hostile,
                 "markup in a report is shown as its text: %r" % first["texts"][:1])
        c.expect("(the player typed nothing)" in first["texts"], "an empty text is said to be empty")
        c.expect(browser.eval("window.__ran === undefined"), "no script of a report ran")
        c.expect(browser.eval("document.querySelectorAll('main script, main img, main b:not(.answers b)').length") == 0,
                 "no element of a report's markup was made")
        c.expect(browser.eval("[...document.querySelectorAll('.summary')].some(e => e.textContent === '<b>başlık</b>')"),
                 "a title with markup is shown as text")
        c.expect(browser.eval("document.querySelectorAll('main section').length") == (3 if from_game else 2),
                 "one group per question")
        if from_game:
            sent_by_game = browser.eval("""[...document.querySelectorAll('main section')].map(s => ({
                question: s.querySelector('.qtext').textContent,
                answers: [...s.querySelectorAll('.answers li span')].map(e => e.textContent),
                texts: [...s.querySelectorAll('.report .text')].map(e => e.textContent) }))
                .find(g => g.question === %s)""" % json.dumps(from_game[0]))
            c.expect(sent_by_game is not None and sent_by_game["answers"] == from_game[1]
                     and "Oyundan gelen rapor" in sent_by_game["texts"],
                     "the report the game sent shows its question, its four answers and the text: %r" % (sent_by_game,))
        if shots:
            browser.screenshot(os.path.join(shots, "review-list.png"))

        # Settling one report: the server keeps it, the page marks it.
        key = browser.eval("document.querySelector('main section .report').dataset.key")
        browser.eval("document.querySelector('main section .report .settle').click(); true")
        browser.wait_for("document.querySelector('main section .report.settled[data-key=\"%s\"]') !== null"
                         " && document.body.dataset.state === 'loaded'" % key)
        status, listed, _ = board.request("GET", "/admin/reports.json", bearer=TOKEN)
        settled = [r["key"] for q in listed["questions"] for r in q["reports"] if r["settled"]]
        c.expect(settled == [key], "the board holds the one report settled: %r" % settled)
        c.expect(browser.eval("document.getElementById('status').textContent") == "%d reports, %d open" % (total, total - 1),
                 "the open count goes down")
        if shots:
            browser.screenshot(os.path.join(shots, "review-settled.png"))

        # The token lasts for the tab's session only: a reload lists at once; nothing else keeps it.
        browser.open(board.url + "/admin/reports")
        browser.wait_for("document.body && document.body.dataset.state === 'loaded'")
        c.expect(browser.eval("localStorage.length === 0 && document.cookie === ''"), "the token is kept nowhere else")
        c.expect(TOKEN not in browser.eval("document.documentElement.outerHTML"), "the token is not in the page")
    finally:
        if browser:
            browser.close()
        board.stop()
    with open(board.log) as f:
        c.expect(TOKEN not in f.read(), "the board's log does not hold the token")
    shutil.rmtree(folder, ignore_errors=True)
    print("%d passed, %d failed" % (c.passed, c.failed))
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
