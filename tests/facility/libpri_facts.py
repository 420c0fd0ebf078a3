#!/usr/bin/env python3
"""Builds libpri_rose_facts.txt from the libpri reference decodes.

Usage: libpri_facts.py <libpri_rose folder> > libpri_rose_facts.txt

One line per Q.931 FACILITY message: its name, its octets in hex and, per
component in libpri's order, the facts libpri decoded:
  I:<invokeId>[:l<linkedId>][:o<local operation>|:g<object identifier>]  invoke
  R:<invokeId>[:o...|:g...]                                             result
  E:<invokeId>:o<local error>|g<object identifier>                      error
  J:<invokeId or n for NULL>:<problem kind 0-3>:<problem value>         reject
"""
import json
import re
import sys

folder = sys.argv[1]
KINDS = {"INVOKE": "I", "RESULT": "R", "ERROR": "E", "REJECT": "J"}
PROBLEMS = {"problemGeneral": 0, "problemInvoke": 1, "problemResult": 2, "problemError": 3}


def facts(decode):
    out = []
    for line in decode.splitlines():
        m = re.match(r"^(INVOKE|RESULT|ERROR|REJECT) Component", line)
        if m:
            out.append([KINDS[m.group(1)]])
            continue
        if not out:
            continue
        cur = out[-1]
        m = re.match(r"^  invokeId (Integer.*= (-?\d+)|NULL)", line)
        if m:
            cur.append(m.group(2) if m.group(2) is not None else "n")
            continue
        m = re.match(r"^  linkedId .*= (-?\d+)", line)
        if m:
            cur.append("l" + m.group(1))
            continue
        m = re.match(r"^  (operationValue|errorValue) (Integer|OID)[^=]*= (\S+)", line)
        if m:
            cur.append(("o" if m.group(2) == "Integer" else "g") + m.group(3))
            continue
        m = re.match(r"^  (problem\w+) .*= (\d+)", line)
        if m:
            cur.append("%d:%s" % (PROBLEMS[m.group(1)], m.group(2)))
    return " ".join(":".join(c) for c in out)


print("# <name> <q931 hex> <facts per component>; built by libpri_facts.py")
for entry in json.load(open(folder + "/all.json")):
    print(entry["switch"] + str(entry["index"]), entry["q931"], facts(entry["libpri_decode"]))
text = open(folder + "/exceptions.txt").read()
for block in text.split("==== ")[1:]:
    name = block.split()[0]
    q931 = re.search(r"^Q931 (\S+)", block, re.M).group(1)
    decode = block.split("--- libpri decode:")[1].split("--- tshark")[0]
    print(name, q931, facts(decode))
