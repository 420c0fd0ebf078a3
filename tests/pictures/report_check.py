#!/usr/bin/env python3
"""Opens a report of vorn-decode in headless Chromium over the DevTools
protocol (on a pipe, no socket) and checks it as a user would use it.

    report_check.py REPORT.html EXPECT.json SCREENSHOT.png

EXPECT.json: {"calls": [{"key": "1:01:out", "result": "ok",
              "messages": [["05", "out"], ...] or null for any}, ...],
              "check_ladders": N (how many calls to draw, all when absent),
              "decoded": {"key": CALL, "index": I, "text": TEXT} (optional),
              "titles": {CALL: TEXT} (optional: the ladder's title),
              "gaps": {CALL: [TEXT, ...]} (optional: the ladder's pause breaks),
              "lanes": [LEFT, RIGHT] (optional: the lanes' names),
              "search": [{"text": TEXT, "rows": [CALL, ...]}] (optional),
              "inputs": TEXT, "made": TEXT (optional: the summary's lines),
              "widths": [PIXELS, ...] (optional: window widths the table fits),
              "screenshot_call": CALL, "screenshot_message": I}
Checks: no console error or exception, no network request, one row per call
with its result (page after page), each drawn ladder one msg element per message in order with
its type and direction and its title, the decoded lines of a chosen arrow, the
failed switch (which takes the ladder of a call it hides along), the search
box typed into, sorting, the table within the window at each width. Prints one
JSON line with the figures (load time, sizes) and any faults; exits 1 on a
fault.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time


def chromium_path():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    def __init__(self, binary, profile):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()

        # Chromium reads its commands on fd 3 and writes on fd 4.
        def fds():
            r, w = os.dup(to_chrome_r), os.dup(from_chrome_w)
            os.dup2(r, 3)
            os.dup2(w, 4)

        self.process = subprocess.Popen(
            [binary, "--headless=new", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check", "--disable-extensions",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--window-size=1000,1300", "about:blank"],
            pass_fds=(3, 4), preexec_fn=fds,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def _read(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from chromium")
            chunk = os.read(self.from_chrome, 1 << 20)
            if not chunk:
                raise EOFError("chromium closed the pipe")
            self.buffer += chunk
        text, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(text)

    def call(self, method, params=None, session=True, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_chrome, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(method + ": " + json.dumps(answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def wait_event(self, method, timeout=60):
        for i, e in enumerate(self.events):
            if e.get("method") == method:
                return self.events.pop(i)
        deadline = time.monotonic() + timeout
        while True:
            e = self._read(deadline)
            if e.get("method") == method:
                return e
            self.events.append(e)

    def eval(self, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        if "exceptionDetails" in r:
            raise RuntimeError("evaluate: " + json.dumps(r["exceptionDetails"])[:500])
        return r["result"].get("value")

    def click_at(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})


ROWS = "[...document.querySelectorAll('#calls tbody tr')]"
# Every row of the table, page after page, as a user reaches them; back on the first page then.
ALL_ROWS = """(() => {
  const out = [], next = document.getElementById('next'), previous = document.getElementById('previous');
  for (;;) {
    for (const r of document.querySelectorAll('#calls tbody tr')) out.push([r.dataset.call, r.dataset.result]);
    if (next.disabled) break;
    next.click();
  }
  while (!previous.disabled) previous.click();
  return out;
})()"""
MSGS = "[...document.querySelectorAll('#ladder svg .msg')].map(g => [g.dataset.type, g.dataset.dir])"
SHOWN = ROWS + ".filter(r => getComputedStyle(r).display !== 'none').map(r => r.dataset.call)"
CLICK_ROW = "document.querySelector('#calls tr[data-call=\"%s\"]').click()"

# Every cell of the shown rows and every heading inside the table's box, the
# box and the page without sideways scrolling: the faults found.
FITS = """(() => {
  const faults = [], page = document.documentElement, box = document.querySelector('.table-box');
  const b = box.getBoundingClientRect(), left = b.left + box.clientLeft - 0.5, right = left + box.clientWidth + 1;
  if (page.scrollWidth > page.clientWidth) faults.push('page ' + page.scrollWidth + ' > ' + page.clientWidth);
  if (box.scrollWidth > box.clientWidth) faults.push('table ' + box.scrollWidth + ' > ' + box.clientWidth);
  for (const c of document.querySelectorAll('#calls th, #calls tr.shown td')) {
    const r = c.getBoundingClientRect();
    if (r.left < left || r.right > right || c.scrollWidth > c.clientWidth + 0.5)
      faults.push(c.textContent + ' at ' + Math.round(r.left) + '-' + Math.round(r.right));
  }
  return faults.slice(0, 5);
})()"""


def main():
    report, expect_path, screenshot = sys.argv[1:4]
    expect = json.load(open(expect_path))
    binary = chromium_path()
    if not binary:
        print(json.dumps({"skipped": "no chromium"}))
        return 2
    faults = []
    figures = {"size_bytes": os.path.getsize(report)}
    profile = tempfile.mkdtemp(prefix="vorn-report-check-")
    browser = Browser(binary, profile)
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        browser.session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True},
                                       session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log", "Network"):
            browser.call(domain + ".enable")
        url = "file://" + os.path.abspath(report)
        started = time.monotonic()
        browser.call("Page.navigate", {"url": url})
        browser.wait_event("Page.loadEventFired", timeout=120)
        figures["load_ms"] = round((time.monotonic() - started) * 1000)

        rows = browser.eval(ALL_ROWS)
        want = [[c["key"], c["result"]] for c in expect["calls"]]
        if rows != want:
            faults.append("rows: %s, expected %s" % (json.dumps(rows)[:400], json.dumps(want)[:400]))

        # The summary names the files and when and by what the page was made.
        for hook in ("inputs", "made"):
            if hook in expect:
                got = browser.eval("document.getElementById('%s').textContent" % hook)
                if got != expect[hook]:
                    faults.append("%s: %r, expected %r" % (hook, got, expect[hook]))

        checked = expect["calls"][: expect.get("check_ladders", len(expect["calls"]))]
        started = time.monotonic()
        for c in checked:
            got = browser.eval("(() => { document.querySelector('#calls tr[data-call=\"%s\"]').click(); return %s; })()"
                               % (c["key"], MSGS))
            if c["messages"] is None:  # a large trace: a ladder is drawn
                if not got:
                    faults.append("ladder of %s is empty" % c["key"])
            elif got != c["messages"]:
                faults.append("ladder of %s: %s, expected %s" % (c["key"], got, c["messages"]))
            title = expect.get("titles", {}).get(c["key"])
            if title is not None:
                got = browser.eval("document.getElementById('ladder-title').textContent")
                if got != title:
                    faults.append("title of %s: %r, expected %r" % (c["key"], got, title))
            gaps = expect.get("gaps", {}).get(c["key"])
            if gaps is not None:
                got = browser.eval("[...document.querySelectorAll('#ladder svg .gap text')].map(t => t.textContent)")
                if got != gaps:
                    faults.append("pauses of %s: %s, expected %s" % (c["key"], got, gaps))
            lanes = expect.get("lanes")
            if lanes is not None:
                got = browser.eval("[...document.querySelectorAll('#ladder svg .lane-name')].map(t => t.textContent)")
                if got != lanes:
                    faults.append("lanes of %s: %s, expected %s" % (c["key"], got, lanes))
        if checked:
            figures["first_ladders_ms"] = round((time.monotonic() - started) * 1000)

        decoded = expect.get("decoded")
        if decoded:
            text = browser.eval(
                "(() => { document.querySelector('#calls tr[data-call=\"%s\"]').click();"
                " document.querySelectorAll('#ladder svg .msg')[%d].dispatchEvent(new MouseEvent('click', {bubbles: true}));"
                " return document.getElementById('lines').textContent; })()" % (decoded["key"], decoded["index"]))
            if text != decoded["text"]:
                faults.append("decoded lines: %r, expected %r" % (text, decoded["text"]))

        # The failed switch, clicked as a user would, with a call drawn that it hides.
        kept = [c["key"] for c in expect["calls"] if c["result"] != "FAILED"]
        if kept:
            browser.eval(CLICK_ROW % kept[0])
        box = browser.eval("(() => { const r = document.getElementById('failed-only').getBoundingClientRect();"
                           " return [r.x + r.width / 2, r.y + r.height / 2]; })()")
        browser.click_at(box[0], box[1])
        visible = browser.eval(ROWS + ".filter(r => getComputedStyle(r).display !== 'none').map(r => r.dataset.call)")
        # The table shows a page of 500 rows at a time.
        failed = [c["key"] for c in expect["calls"] if c["result"] == "FAILED"][:500]
        if visible != failed:
            faults.append("failed switch shows %s, expected %s" % (json.dumps(visible)[:300], failed))
        if kept and browser.eval("!!document.querySelector('#ladder svg') || !!document.querySelector('#calls tr.selected')"):
            faults.append("the ladder of %s stays after the failed switch hid its call" % kept[0])
        browser.click_at(box[0], box[1])
        count = len(expect["calls"])
        back = browser.eval("[%s.filter(r => getComputedStyle(r).display !== 'none').length,"
                            " document.getElementById('page').textContent]" % ROWS)
        want_back = [min(500, count), "rows 1\u2013%d of %d" % (min(500, count), count) if count else "no rows"]
        if back != want_back:
            faults.append("after the failed switch is off: %s, expected %s" % (back, want_back))

        # The search box, typed into; the ladder of a call it hides goes too.
        # The rows exist for the page shown: the box is emptied before the first call is chosen.
        empty_search = ("(() => { const s = document.getElementById('search'); s.value = '';"
                        " s.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'})); s.focus(); })()")
        for case in expect.get("search", []):
            if expect["calls"]:
                browser.eval(empty_search)
                browser.eval(CLICK_ROW % expect["calls"][0]["key"])
            browser.eval("(() => { const s = document.getElementById('search'); s.value = ''; s.focus(); })()")
            browser.call("Input.insertText", {"text": case["text"]})
            deadline = time.monotonic() + 10
            while True:
                got = browser.eval(SHOWN)
                if got == case["rows"][:500] or time.monotonic() > deadline:
                    break
                time.sleep(0.05)
            if got != case["rows"][:500]:
                faults.append("search %r shows %s, expected %s" % (case["text"], json.dumps(got)[:300], case["rows"]))
            if expect["calls"] and expect["calls"][0]["key"] not in case["rows"] and browser.eval(
                    "!!document.querySelector('#ladder svg')"):
                faults.append("the ladder stays after the search %r hid its call" % case["text"])
        if expect.get("search"):
            browser.eval(empty_search)
            if len(browser.eval(SHOWN)) != min(500, len(expect["calls"])):
                faults.append("the rows do not come back when the search box is emptied")

        # The table within the window, down to the narrowest width asked for.
        # The new width reaches the page a little later: it is waited for.
        def resize(width, height):
            browser.call("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            deadline = time.monotonic() + 10
            while browser.eval("innerWidth") != width and time.monotonic() < deadline:
                time.sleep(0.02)

        for width in expect.get("widths", []):
            resize(width, 900)
            got = browser.eval(FITS)
            if got:
                faults.append("at %d px: %s" % (width, got))
        if expect.get("widths"):
            resize(1000, 1300)  # the window's size

        # Sorting by the result column and back by the setup time.
        order = browser.eval("(() => { const h = document.querySelectorAll('#calls th'); h[0].click();"
                             " const a = %s.map(r => r.dataset.result); h[0].click();"
                             " const b = %s.map(r => r.dataset.result); return [a, b]; })()" % (ROWS, ROWS))
        # The first page of the whole table sorted.
        results = [c["result"] for c in expect["calls"]]
        if order[0] != sorted(results, key=str.lower)[:500] and order[0] != sorted(results)[:500]:
            faults.append("sorted by result: %s" % order[0][:20])
        if (order[1] != sorted(results, key=str.lower, reverse=True)[:500]
                and order[1] != sorted(results, reverse=True)[:500]):
            faults.append("sorted back: %s" % order[1][:20])

        # The picture: the table in the trace's order again (by SETUP), the
        # chosen call clicked with the mouse, one arrow opened.
        shot = expect.get("screenshot_call")
        if shot:
            browser.eval("[...document.querySelectorAll('#calls th')].find(h => h.textContent === 'SETUP').click()")
            browser.eval("(() => { const r = document.querySelector('#calls tr[data-call=\"%s\"]');"
                         " r.scrollIntoView({block: 'center'}); })()" % shot)
            at = browser.eval("(() => { const r = document.querySelector('#calls tr[data-call=\"%s\"]')"
                              ".getBoundingClientRect(); return [r.x + 20, r.y + r.height / 2]; })()" % shot)
            browser.click_at(at[0], at[1])
            index = expect.get("screenshot_message", 0)
            at = browser.eval("(() => { const g = document.querySelectorAll('#ladder svg .msg')[%d];"
                              " g.scrollIntoView({block: 'center'}); const r = g.querySelector('line')"
                              ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()" % index)
            browser.click_at(at[0], at[1])
            if not browser.eval("document.getElementById('lines').textContent.startsWith('[Ctrl')"):
                faults.append("the clicked arrow shows no decoded lines")
            browser.eval("window.scrollTo(0, 0)")
            height = browser.eval("document.documentElement.scrollHeight")
            browser.call("Emulation.setDeviceMetricsOverride",
                         {"width": 1000, "height": min(max(height, 800), 2400), "deviceScaleFactor": 1, "mobile": False})
            png = browser.call("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": False})["data"]
            import base64
            with open(screenshot, "wb") as f:
                f.write(base64.b64decode(png))

        # What went wrong in the page or left it.
        browser.call("Runtime.evaluate", {"expression": "1"})
        for e in browser.events:
            method, params = e.get("method"), e.get("params", {})
            if method == "Runtime.exceptionThrown":
                faults.append("exception: " + json.dumps(params.get("exceptionDetails", {}))[:300])
            elif method == "Runtime.consoleAPICalled" and params.get("type") in ("error", "assert", "warning"):
                faults.append("console %s: %s" % (params.get("type"), json.dumps(params.get("args"))[:300]))
            elif method == "Log.entryAdded" and params.get("entry", {}).get("level") in ("error", "warning"):
                faults.append("log: " + params["entry"].get("text", "")[:300])
            elif method == "Network.requestWillBeSent":
                requested = params.get("request", {}).get("url", "")
                if requested != url:
                    faults.append("network request: " + requested[:200])
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    figures["faults"] = faults
    print(json.dumps(figures))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
