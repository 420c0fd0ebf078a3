#!/usr/bin/env python3
"""Reads back what vorn-decode wrote of one capture with real parsers and
compares it with the console text of the same entries.

    round_trip_check.py DIR

DIR holds: plain.txt (vorn-decode CAPTURE), entries.json (--json),
calls.json (--calls=json), export.pcapng (--pcapng), report.html (--report)
and expect.json: {"texts": {"display": HEX, "digits": HEX, "record": HEX}}.
Bytes of the trace stand for the characters of ISO 8859-1 in every form.
Checks: each --json line parses and its vorn.line is the console text of
its entry; the digits and text fields are the bytes as characters, the
display field too, but for its octets outside IA5 (above 0x7F), which are
U+FFFD as Wireshark reads them;
--calls=json parses and names the called number (characters outside
printable ASCII as '?'); tshark's packet comments
are the console texts (control characters as '.'); the report, opened in
Chromium by report_check.py, shows the decoded lines of the SETUP as the
console does. Prints the faults; exits 1 on a fault, 2 when a tool is missing.
"""
import json
import os
import re
import shutil
import subprocess
import sys


def main():
    d = sys.argv[1]
    expect = json.load(open(os.path.join(d, "expect.json")))
    texts = {k: bytes.fromhex(v).decode("latin-1") for k, v in expect["texts"].items()}
    faults = []
    plain = open(os.path.join(d, "plain.txt"), "rb").read().decode("latin-1")
    # The console's entries: each starts with "[Ctrl ".
    entries = [e for e in re.split(r"(?m)^(?=\[Ctrl )", plain) if e]
    consoles = [e[:-1] if e.endswith("\n") else e for e in entries]

    # --json: one object a line, vorn.line the console text.
    objects = []
    for n, line in enumerate(open(os.path.join(d, "entries.json"), "rb").read().decode("utf-8").splitlines()):
        try:
            objects.append(json.loads(line))
        except ValueError as e:
            faults.append("--json line %d does not parse: %s" % (n + 1, e))
    if len(objects) != len(consoles):
        faults.append("--json: %d objects for %d entries" % (len(objects), len(consoles)))
    for o, c in zip(objects, consoles):
        if o.get("vorn.line") != c:
            faults.append("--json vorn.line %r, console %r" % (o.get("vorn.line"), c))
    def field(key):
        return [o[key] for o in objects if key in o]
    display = "".join(c if ord(c) < 0x80 else "\ufffd" for c in texts["display"])
    if field("q931.display_information") != [display]:
        faults.append("display: %r, expected %r" % (field("q931.display_information"), display))
    if field("q931.called_party_number.digits") != [texts["digits"]]:
        faults.append("digits: %r, expected %r" % (field("q931.called_party_number.digits"), texts["digits"]))
    if not any(o.get("vorn.line", "").endswith(" - " + texts["record"]) for o in objects):
        faults.append("no --json line ends with the text record %r" % texts["record"])

    # --calls=json: each line parses; the call's called number.
    calls = []
    for n, line in enumerate(open(os.path.join(d, "calls.json"), "rb").read().decode("utf-8").splitlines()):
        try:
            calls.append(json.loads(line))
        except ValueError as e:
            faults.append("--calls=json line %d does not parse: %s" % (n + 1, e))
    # The call table shows a character outside printable ASCII as '?'.
    called = re.sub(r"[^\x20-\x7e]", "?", texts["digits"])
    if len(calls) != 1 or calls[0].get("called") != called:
        faults.append("--calls=json: %r, expected one call to %r" % (calls, called))

    # The export's packet comments, as tshark reads them.
    tshark = shutil.which("tshark")
    if not tshark:
        print("no tshark")
        return 2
    r = subprocess.run([tshark, "-r", os.path.join(d, "export.pcapng"), "-T", "json"], capture_output=True)
    packets = json.loads(r.stdout.decode("utf-8"))
    comments = []
    for p in packets:
        frame = p["_source"]["layers"].get("frame", {})
        found = [v for k, v in frame.items() if k in ("frame.comment", "pkt_comment")]
        if not found:  # newer tshark: a tree of comments
            found = [v for k, v in p["_source"]["layers"].get("pkt_comment", {}).items() if k == "frame.comment"]
        comments.append(found[0] if found else None)
    wanted = [re.sub(r"[\x00-\x08\x0b-\x1f\x7f]", ".", c) for c in consoles]
    # The export has one packet per message entry; every comment is one of the entries' texts in order.
    at = 0
    for c in comments:
        while at < len(wanted) and wanted[at] != c:
            at += 1
        if at == len(wanted):
            faults.append("packet comment %r is no entry's text (entries %r)" % (c, wanted))
            break
    if not comments:
        faults.append("no packets in the export")

    # The report in the browser: the decoded lines of the SETUP.
    setup = [c for c in consoles if " SETUP" in c]
    key = "%s:%s:%s" % (calls[0]["controller"], calls[0]["call_reference"], calls[0]["direction"]) if calls else ""
    check = {"calls": [{"key": key, "result": calls[0]["result"] if calls else "", "messages": None}],
             "decoded": {"key": key, "index": 0, "text": setup[0] if setup else ""},
             "screenshot_call": key, "screenshot_message": 0}
    with open(os.path.join(d, "check.json"), "w") as f:
        json.dump(check, f)
    r = subprocess.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "report_check.py"),
                        os.path.join(d, "report.html"), os.path.join(d, "check.json"),
                        os.path.join(d, "report.png")], capture_output=True, text=True)
    if r.returncode == 2:
        print("no Chromium: " + r.stdout)
        return 2
    if r.returncode != 0:
        faults.append("report: " + r.stdout + r.stderr)

    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
