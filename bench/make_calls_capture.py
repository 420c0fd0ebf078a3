#!/usr/bin/env python3
"""Writes a capture of many calls for the ladder and report measurements:
    python3 bench/make_calls_capture.py OUT.pcap [CALLS=65536] [DATA=30]
CALLS calls on two controllers, eight at a time on each, two-octet call
references; every seventh call is busy, every fifth connected one gets an
advice-of-charge FACILITY; each connected call carries DATA B-channel dumps
each way. Prints the entry count."""
import os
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


def main():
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
