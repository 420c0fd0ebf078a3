#!/usr/bin/env python3
"""The fleet recipe of docs/fleet.md, run as it is written:
    fleet_check.py fields|clickhouse|duckdb VORN_DECODE SOURCE_DIR [NODE_MODULES]
A generated capture of three sites (bench/make_calls_capture.py --fleet) goes
through vorn-decode --calls=json --site and --expert=json --site. fields checks
the objects; clickhouse starts a server of its own on loopback in a temporary
folder, loads the NDJSON with the document's schema and ingest commands and
runs its five queries; duckdb runs the document's five queries (and the
README's DuckDB example) with the npm package @duckdb/node-api. Each query
must give the counts the generator put in. Exit 77: the engine is not
installed here (the line printed says which)."""
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
SITES = 3
CALLS = 600
FILES = 2
SHARED_NUMBER = "08001234567"
FINDING_FIELDS = ["severity", "code", "controller", "call_reference", "direction", "message", "frame", "time", "text",
                  "file", "site"]
SEVERITY = {"call-failed": "note", "missing-ie": "error"}


def fail(text):
    print("FAILED: " + text)
    sys.exit(1)


def check(condition, text):
    if not condition:
        fail(text)


def doc_blocks(path):
    """The blocks of the document that the test runs, by their names."""
    blocks = {}
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"<!-- fleet: ([a-z-]+) -->$", lines[i])
        i += 1
        if not m:
            continue
        check(lines[i].startswith("```"), "%s: the block %s is not a fenced block" % (path, m.group(1)))
        end = lines.index("```", i + 1)
        blocks[m.group(1)] = "\n".join(lines[i + 1:end])
        i = end + 1
    return blocks


def run(args, cwd, stdout=None):
    done = subprocess.run(args, cwd=cwd, stdout=stdout or subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        fail("%s: exit %d\n%s" % (" ".join(args), done.returncode, done.stderr.decode(errors="replace")))
    return done.stdout.decode() if stdout is None else None


def make_fleet(folder, vorn_decode, source):
    """The captures, the NDJSON of all sites and what the generator put in."""
    run([sys.executable, os.path.join(source, "bench", "make_calls_capture.py"), "--fleet", folder, str(SITES),
         str(CALLS), str(FILES), "1"], folder)
    expected = []
    with open(os.path.join(folder, "calls.json"), "wb") as calls, open(os.path.join(folder, "findings.json"),
                                                                        "wb") as findings:
        for name in sorted(f[:-len(".expected.json")] for f in os.listdir(folder) if f.endswith(".expected.json")):
            site = json.load(open(os.path.join(folder, name + ".expected.json")))
            expected.append(site)
            files = ["%s-%d.pcap" % (name, n + 1) for n in range(FILES)]
            run([vorn_decode, "--calls=json", "--utc", "--site", name] + files, folder, calls)
            run([vorn_decode, "--expert=json", "--utc", "--site", name] + files, folder, findings)
    check(len(expected) == SITES, "the generator wrote %d sites" % len(expected))
    return expected


def read_ndjson(path):
    return [json.loads(line) for line in open(path, encoding="utf-8")]


def check_fields(folder, vorn_decode, expected):
    """The objects themselves: the file and site of each, every finding's
    fields, and the entries the findings stand at."""
    calls = read_ndjson(os.path.join(folder, "calls.json"))
    check(len(calls) == SITES * CALLS, "%d calls, not %d" % (len(calls), SITES * CALLS))
    for c in calls:
        check(c["file"].startswith(c["site"] + "-") and c["file"].endswith(".pcap"), "call %s" % c)
    findings = read_ndjson(os.path.join(folder, "findings.json"))
    for g in findings:
        check(list(g) == FINDING_FIELDS, "finding fields %s" % list(g))
        check(re.fullmatch(r"2026-12-2[23]T\d\d:\d\d:\d\d\.\d{3}Z", g["time"]), "finding time %s" % g["time"])
        check(SEVERITY.get(g["code"]) == g["severity"], "finding %s" % g)
        check(re.fullmatch(r"[0-9a-f]{4}", g["call_reference"]) and g["direction"] == "out", "finding %s" % g)
    for site in expected:
        at = [[g["file"], g["frame"]] for g in findings if g["site"] == site["site"] and g["code"] == "missing-ie"]
        check(at == site["missing_ie_at"], "%s: missing-ie at %s, the generator put them at %s" %
              (site["site"], at, site["missing_ie_at"]))
        check(all(g["message"] == "CALL_PROC" for g in findings if g["code"] == "missing-ie"), "missing-ie message")
    # Without --site the field is left out; the file stays.
    name = expected[0]["site"]
    plain = run([vorn_decode, "--calls=json", name + "-2.pcap"], folder).splitlines()
    check(plain and all('"site"' not in line and '"file":"%s-2.pcap"' % name in line for line in plain),
          "--calls=json without --site: %s" % plain[:1])
    plain = run([vorn_decode, "--expert=json", name + "-1.pcap"], folder).splitlines()
    check(plain and all('"site"' not in line for line in plain), "--expert=json without --site: %s" % plain[:1])
    # The list of --expert stays as it was: lines and the counts.
    listed = run([vorn_decode, "--expert", name + "-1.pcap"], folder).splitlines()
    check(listed[-1].endswith(" notes") and not any(line.startswith("{") for line in listed), "--expert: %s" %
          listed[-1:])
    refused = [["--site", name, name + "-1.pcap"], ["--calls", "--site", name, name + "-1.pcap"],
               ["--expert=xml", name + "-1.pcap"], ["--expert=json", "--calls=json", name + "-1.pcap"],
               ["--expert=json", "--json", name + "-1.pcap"]]
    for args in refused:
        done = subprocess.run([vorn_decode] + args, cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        check(done.returncode == 1 and not done.stdout and b"vorn-decode: --" in done.stderr,
              "%s: exit %d, %s" % (" ".join(args), done.returncode, done.stderr[:200]))
    print("fields: %d calls, %d findings of %d sites" % (len(calls), len(findings), SITES))


def hour_text(iso):
    return iso.replace("T", " ").rstrip("Z")


def answers(expected):
    """What each query must give, in the form check_answers compares."""
    per_hour = {}
    causes = []
    codes = {}
    number = {}
    durations = []
    for site in expected:
        name = site["site"]
        for hour, n in site["failed_per_hour"].items():
            per_hour[(name, hour_text(hour))] = n
        ranked = sorted(site["causes"].items(), key=lambda kv: (-kv[1], int(kv[0])))[:3]
        causes += [(name, int(cause), n) for cause, n in ranked]
        for code, n in site["findings"].items():
            codes[(name, SEVERITY[code], code)] = n
        number[name] = site["shared_number"]
        durations += site["durations"]
    causes.sort(key=lambda row: row[0])  # by site, each site's causes kept in their order
    return {"failed-per-hour": per_hour, "top-causes": causes, "findings-by-code": codes, "number": number,
            "longest": sorted(durations, reverse=True)[:10]}


def check_answers(engine, rows, want):
    """rows: the query's rows as objects, by query name."""
    got = {(r["site"], str(r["hour"])[:19]): int(r["failed"]) for r in rows["failed-per-hour"]}
    check(got == want["failed-per-hour"], "%s failed calls per site per hour: %s, want %s" %
          (engine, got, want["failed-per-hour"]))
    got = [(r["site"], int(r["cause"]), int(r["calls"])) for r in rows["top-causes"]]
    check(got == want["top-causes"], "%s top causes: %s, want %s" % (engine, got, want["top-causes"]))
    got = {(r["site"], r["severity"], r["code"]): int(r["findings"]) for r in rows["findings-by-code"]}
    check(got == want["findings-by-code"], "%s findings by code: %s, want %s" % (engine, got,
                                                                                  want["findings-by-code"]))
    got = {}
    for r in rows["number"]:
        check(SHARED_NUMBER in (r["calling"], r["called"]), "%s calls of one number: %s" % (engine, r))
        got[r["site"]] = got.get(r["site"], 0) + 1
    check(got == want["number"], "%s calls of one number: %s, want %s" % (engine, got, want["number"]))
    got = [round(float(r["duration"]) * 1000) for r in rows["longest"]]
    check(got == want["longest"], "%s longest calls: %s ms, want %s" % (engine, got, want["longest"]))
    print("%s: the five queries give the generated counts" % engine)


QUERIES = ["failed-per-hour", "top-causes", "findings-by-code", "number", "longest"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


CLICKHOUSE_CONFIG = """<?xml version="1.0"?>
<yandex>
  <logger><level>warning</level><log>{d}/server.log</log><errorlog>{d}/server.err.log</errorlog><console>0</console></logger>
  <listen_host>127.0.0.1</listen_host>
  <tcp_port>{port}</tcp_port>
  <mark_cache_size>67108864</mark_cache_size>
  <uncompressed_cache_size>0</uncompressed_cache_size>
  <path>{d}/data/</path>
  <tmp_path>{d}/tmp/</tmp_path>
  <user_files_path>{d}/user_files/</user_files_path>
  <format_schema_path>{d}/format_schemas/</format_schema_path>
  <users_config>{d}/users.xml</users_config>
  <default_profile>default</default_profile>
  <default_database>default</default_database>
  <timezone>UTC</timezone>
</yandex>
"""
CLICKHOUSE_USERS = """<?xml version="1.0"?>
<yandex>
  <profiles><default></default></profiles>
  <users><default><password></password><networks><ip>127.0.0.1</ip></networks>
    <profile>default</profile><quota>default</quota></default></users>
  <quotas><default></default></quotas>
</yandex>
"""


def run_clickhouse(folder, blocks):
    # The server is in /usr/sbin, which a PATH may leave out.
    server = shutil.which("clickhouse-server") or shutil.which("clickhouse-server", path="/usr/sbin")
    client = shutil.which("clickhouse-client")
    if not server or not client:
        print("SKIPPED: ClickHouse is not installed here (Debian packages clickhouse-server and clickhouse-client)")
        sys.exit(SKIP)
    d = os.path.join(folder, "clickhouse")
    os.mkdir(d)
    port = free_port()
    with open(os.path.join(d, "config.xml"), "w") as f:
        f.write(CLICKHOUSE_CONFIG.format(d=d, port=port))
    with open(os.path.join(d, "users.xml"), "w") as f:
        f.write(CLICKHOUSE_USERS)
    log = open(os.path.join(d, "out.log"), "wb")
    process = subprocess.Popen([server, "--config-file=" + os.path.join(d, "config.xml")], cwd=d, stdout=log,
                               stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    ch = [client, "--host", "127.0.0.1", "--port", str(port)]
    try:
        deadline = time.monotonic() + 60
        while subprocess.run(ch + ["--query", "SELECT 1"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            if process.poll() is not None or time.monotonic() > deadline:
                logs = [os.path.join(d, n) for n in ("out.log", "server.err.log") if os.path.exists(os.path.join(d, n))]
                fail("the ClickHouse server did not start:\n" + "".join(open(n).read() for n in logs))
            time.sleep(0.2)
        version = run(ch + ["--query", "SELECT version()"], folder).strip()
        with open(os.path.join(folder, "schema.sql"), "w") as f:
            f.write(blocks["clickhouse-schema"])
        run(ch + ["--multiquery", "--query", blocks["clickhouse-schema"]], folder)
        for line in blocks["clickhouse-ingest"].splitlines():
            check(line.startswith("clickhouse-client "), "ingest line %r" % line)
            command = " ".join(ch) + line[len("clickhouse-client"):]
            done = subprocess.run(["sh", "-c", command], cwd=folder, stderr=subprocess.PIPE)
            check(done.returncode == 0, "%s: %s" % (line, done.stderr.decode(errors="replace")))
        rows = {}
        for q in QUERIES:
            text = run(ch + ["--query", blocks["clickhouse-" + q] + "\nFORMAT JSONEachRow"], folder)
            rows[q] = [json.loads(line) for line in text.splitlines()]
        return version, rows
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
        log.close()


def run_duckdb(folder, statements, modules):
    node = shutil.which("node")
    if not node:
        print("SKIPPED: DuckDB: Node.js is not installed here (Debian package nodejs)")
        sys.exit(SKIP)
    env = dict(os.environ, NODE_PATH=modules)
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "duckdb_run.js")
    done = subprocess.run([node, script], cwd=folder, env=env, input=json.dumps(statements).encode(),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode == 3:
        print("SKIPPED: DuckDB: the npm package @duckdb/node-api is not installed in %s (.ci/fleet installs it)" %
              modules)
        sys.exit(SKIP)
    check(done.returncode == 0, "DuckDB: %s" % done.stderr.decode(errors="replace"))
    return json.loads(done.stdout)


def readme_example(source):
    """The README's DuckDB example: the command that writes calls.json and the query."""
    text = open(os.path.join(source, "README.md"), encoding="utf-8").read()
    m = re.search(r"\n +vorn-decode --calls=json trace\.pcap > calls\.json\n +duckdb -c \"([^\"]+)\"\n", text)
    check(m, "README.md: the DuckDB example is not found")
    return m.group(1)


def main():
    mode, vorn_decode, source = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    modules = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else ""
    blocks = doc_blocks(os.path.join(source, "docs", "fleet.md"))
    for engine in ("clickhouse", "duckdb"):
        for q in QUERIES:
            check(engine + "-" + q in blocks, "docs/fleet.md has no block %s-%s" % (engine, q))
    folder = tempfile.mkdtemp(prefix="vorn-fleet-")
    try:
        expected = make_fleet(folder, vorn_decode, source)
        want = answers(expected)
        if mode == "fields":
            check_fields(folder, vorn_decode, expected)
        elif mode == "clickhouse":
            version, rows = run_clickhouse(folder, blocks)
            check_answers("ClickHouse " + version, rows, want)
        elif mode == "duckdb":
            # The README's example: one gateway's calls without --site.
            readme = os.path.join(folder, "readme")
            os.mkdir(readme)
            first = expected[0]["site"]
            with open(os.path.join(readme, "calls.json"), "wb") as f:
                run([vorn_decode, "--calls=json"] + ["../%s-%d.pcap" % (first, n + 1) for n in range(FILES)], readme, f)
            example = run_duckdb(readme, [readme_example(source), "SELECT version() AS v"], modules)
            got = [round(float(r["duration"]) * 1000) for r in example[0]]
            check(got == expected[0]["durations"][:5], "README's DuckDB example: %s ms, want %s" %
                  (got, expected[0]["durations"][:5]))
            check(all(set(r) == {"controller", "calling", "called", "duration"} for r in example[0]), "README example")
            results = run_duckdb(folder, [blocks["duckdb-" + q] for q in QUERIES], modules)
            check_answers("DuckDB " + example[1][0]["v"], dict(zip(QUERIES, results)), want)
            print("DuckDB: the README's example gives the five longest calls")
        else:
            fail("mode %s" % mode)
    finally:
        if os.environ.get("VORN_KEEP_TEST_FILES") != "1":
            shutil.rmtree(folder, ignore_errors=True)
        else:
            print("kept " + folder)


if __name__ == "__main__":
    main()
