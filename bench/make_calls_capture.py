#!/usr/bin/env python3
"""Writes a capture of many calls for the ladder and report measurements:
    python3 bench/make_calls_capture.py OUT.pcap [CALLS=65536] [DATA=30]
CALLS calls on two controllers, eight at a time on each, two-octet call
references; every seventh call is busy, every fifth connected one gets an
advice-of-charge FACILITY; each connected call carries DATA B-channel dumps
each way. Prints the entry count.

    python3 bench/make_calls_capture.py --fleet DIR [SITES=3] [CALLS=600] [FILES=2] [DATA=2] [SITE]
writes the captures of several gateways for the fleet queries (docs/fleet.md):
for each site DIR/SITE-N.pcap (its calls split over FILES files, as rotated),
spread over five hours from 2026-12-22 20:00 UTC, with failed calls of
several causes, CALL PROCEEDINGs without Channel Id (missing-ie), calls to
one number that every site dials, and DIR/SITE.expected.json: what the
queries over the site's calls and findings must count. With SITE (0 to
SITES-1) only that site is written."""
import calendar
import json
import os
import random
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trace_entries as te  # noqa: E402

AOC = bytes.fromhex("91a106020101020122")  # ETSI AOC-D charging units, no argument


def q931_cr2(cr, from_chooser, mtype, elements):
    flag = 0 if from_chooser else 0x80
    return bytes([0x08, 2, flag | (cr >> 8) & 0x7F, cr & 0xFF, mtype]) + b"".join(elements)


def call_steps(number, cr, channel):
    """The entries of one outgoing call, step by step: (sent, message) or ('data', n)."""
    bearer = te.ie(0x04, bytes([0x88, 0x90]))
    chan = te.ie(0x18, bytes([0x88 | channel]))
    setup = q931_cr2(cr, True, 0x05, [bearer, chan, te.number_ie(0x6C, [0x00, 0x80], "4930%06d" % number),
                                      te.number_ie(0x70, [0x80], "0%09d" % (number * 7919 % 10 ** 9))])
    steps = [(True, setup), (False, q931_cr2(cr, False, 0x02, [chan]))]
    if number % 7 == 3:
        steps += [(False, q931_cr2(cr, False, 0x45, [te.ie(0x08, bytes([0x82, 0x91]))])),
                  (True, q931_cr2(cr, True, 0x4D, [])), (False, q931_cr2(cr, False, 0x5A, []))]
        return steps
    steps += [(False, q931_cr2(cr, False, 0x01, [])), (False, q931_cr2(cr, False, 0x07, [])),
              (True, q931_cr2(cr, True, 0x0F, [])), ("data", channel)]
    if number % 5 == 0:
        steps.append((False, q931_cr2(cr, False, 0x62, [te.ie(0x1C, AOC)])))
    steps += [(True, q931_cr2(cr, True, 0x45, [te.ie(0x08, bytes([0x80, 0x90]))])),
              (False, q931_cr2(cr, False, 0x4D, [])), (True, q931_cr2(cr, True, 0x5A, []))]
    return steps


SITE_NAMES = ["berlin", "hamburg", "munich", "cologne", "frankfurt", "stuttgart", "leipzig", "dresden", "bremen",
              "hanover"]
FLEET_START = calendar.timegm((2026, 12, 22, 20, 0, 0))  # seconds since 1970, UTC
FLEET_HOURS = 5
SHARED_NUMBER = "08001234567"  # dialled from every site
# Failure causes and their weights per site: each site fails most with a cause of its own.
FAIL_CAUSES = [17, 34, 1, 21, 18]


def fleet_call(rng, site, k, cr, channel, data):
    """One call of a fleet site: its steps as call_steps gives them, and what it is."""
    bearer = te.ie(0x04, bytes([0x88, 0x90]))
    chan = te.ie(0x18, bytes([0x88 | channel]))
    shared = rng.random() < 0.02
    called = SHARED_NUMBER if shared else "0%09d" % rng.randrange(10 ** 9)
    calling = "49%d%06d" % (30 + site, k % 10 ** 6)
    setup = q931_cr2(cr, True, 0x05, [bearer, chan, te.number_ie(0x6C, [0x00, 0x80], calling),
                                      te.number_ie(0x70, [0x80], called)])
    fail = rng.random() < 0.15
    weights = [5 + 10 * ((i + site) % len(FAIL_CAUSES) == 0) + i for i in range(len(FAIL_CAUSES))]
    cause = rng.choices(FAIL_CAUSES, weights)[0] if fail else None
    missing_ie = not fail and rng.random() < 0.03
    info = {"shared": shared, "cause": cause, "missing_ie": missing_ie}
    steps = [(True, setup), (False, q931_cr2(cr, False, 0x02, [] if missing_ie else [chan]))]
    if fail:
        steps += [(False, q931_cr2(cr, False, 0x45, [te.ie(0x08, bytes([0x82, 0x80 | cause]))])),
                  (True, q931_cr2(cr, True, 0x4D, [])), (False, q931_cr2(cr, False, 0x5A, []))]
        return steps, info
    steps += [(False, q931_cr2(cr, False, 0x01, [])), (False, q931_cr2(cr, False, 0x07, [])),
              (True, q931_cr2(cr, True, 0x0F, []))]
    steps += [("data", channel, data)] * (1 + rng.randrange(12))  # how long the call is held
    steps += [(True, q931_cr2(cr, True, 0x45, [te.ie(0x08, bytes([0x80, 0x90]))])),
              (False, q931_cr2(cr, False, 0x4D, [])), (True, q931_cr2(cr, True, 0x5A, []))]
    return steps, info


def fleet_site(folder, site, calls, files, data):
    """Writes one site's captures and what its queries must count."""
    name = SITE_NAMES[site]
    rng = random.Random(1000 + site)
    payload = bytes(range(48))
    groups = (calls + 15) // 16
    gap = FLEET_HOURS * 3600 * 1000 // groups  # milliseconds from one group to the next
    per_file = (groups + files - 1) // files
    expected = {"site": name, "calls": 0, "failed_per_hour": {}, "causes": {}, "findings": {},
                "shared_number": 0, "durations": [], "missing_ie_at": []}
    frame = 0  # the records of the site's files, counted from 1 over all of them
    for n in range(files):
        path = os.path.join(folder, "%s-%d.pcap" % (name, n + 1))
        with open(path, "wb") as f:
            f.write(te.capture_header())
            for g in range(n * per_file, min(groups, (n + 1) * per_file)):
                t = 1000 + g * gap  # the adapter's clock; the capture time is FLEET_START plus it
                active = []
                for k in range(g * 16, min(g * 16 + 16, calls)):
                    controller = 1 + k % 2
                    cr = 1 + (k // 2) % 32767
                    channel = 1 + k % 2 if controller == 1 else 1 + (k // 2) % 2
                    steps, info = fleet_call(rng, site, k, cr, channel, data)
                    active.append((controller, steps, info, {}))
                step = 0
                while any(step < len(s) for _, s, _, _ in active):
                    for controller, steps, info, times in active:
                        if step >= len(steps):
                            continue
                        what = steps[step]
                        if what[0] == "data":
                            entries = [te.b_data(i % 2 == 1, what[1], payload, t) for i in range(2 * what[2])]
                        else:
                            sent, message = what
                            entries = te.sig_parts(message, received=not sent, t=t)
                            mtype = message[4]
                            times.setdefault(mtype, t)
                            if mtype == 0x02 and info["missing_ie"]:
                                expected["missing_ie_at"].append(["%s-%d.pcap" % (name, n + 1), frame + 1])
                        for e in entries:
                            ms = t
                            f.write(te.capture_record(controller, e, FLEET_START + ms // 1000, ms % 1000 * 1000))
                            frame += 1
                        t += 3
                    step += 1
                for controller, steps, info, times in active:
                    expected["calls"] += 1
                    if info["shared"]:
                        expected["shared_number"] += 1
                    if info["missing_ie"]:
                        expected["findings"]["missing-ie"] = expected["findings"].get("missing-ie", 0) + 1
                    if info["cause"] is not None:
                        hour = (FLEET_START + times[0x05] // 1000) // 3600 * 3600
                        key = "%04d-%02d-%02dT%02d:00:00Z" % tuple(__import__("time").gmtime(hour)[:4])
                        expected["failed_per_hour"][key] = expected["failed_per_hour"].get(key, 0) + 1
                        c = str(info["cause"])
                        expected["causes"][c] = expected["causes"].get(c, 0) + 1
                        expected["findings"]["call-failed"] = expected["findings"].get("call-failed", 0) + 1
                    else:
                        expected["durations"].append(times[0x45] - times[0x07])
    expected["durations"] = sorted(expected["durations"], reverse=True)[:10]
    with open(os.path.join(folder, name + ".expected.json"), "w") as f:
        json.dump(expected, f, indent=1, sort_keys=True)
    print(f"{name}: {calls} calls, {frame} entries in {files} files")


def fleet(args):
    folder = args[0]
    sites = int(args[1]) if len(args) > 1 else 3
    calls = int(args[2]) if len(args) > 2 else 600
    files = int(args[3]) if len(args) > 3 else 2
    data = int(args[4]) if len(args) > 4 else 2
    os.makedirs(folder, exist_ok=True)
    for site in ([int(args[5])] if len(args) > 5 else range(sites)):
        fleet_site(folder, site, calls, files, data)


def main():
    if sys.argv[1] == "--fleet":
        fleet(sys.argv[2:])
        return
    out = sys.argv[1]
    calls = int(sys.argv[2]) if len(sys.argv) > 2 else 65536
    data = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    payload = bytes(range(48))
    count = 0
    t = 1000
    with open(out, "wb") as f:
        f.write(te.capture_header())
        for group in range(0, calls, 16):
            # Sixteen calls at a time, eight on each controller, their steps interleaved.
            active = []
            for k in range(group, min(group + 16, calls)):
                controller = 1 + k % 2
                cr = 1 + (k // 2) % 32767
                active.append((controller, call_steps(k, cr, 1 + k % 2 if controller == 1 else 1 + (k // 2) % 2)))
            step = 0
            while any(step < len(s) for _, s in active):
                for controller, steps in active:
                    if step >= len(steps):
                        continue
                    sent, what = steps[step]
                    if sent == "data":
                        entries = [te.b_data(i % 2 == 1, what, payload, t) for i in range(2 * data)]
                    else:
                        entries = te.sig_parts(what, received=not sent, t=t)
                    for e in entries:
                        f.write(te.capture_record(controller, e, t // 1000, t % 1000 * 1000))
                        count += 1
                    t += 3
                step += 1
    print(f"{out}: {calls} calls, {count} entries, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
