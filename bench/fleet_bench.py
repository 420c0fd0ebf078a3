#!/usr/bin/env python3
"""The fleet recipe of docs/fleet.md at size:
    python3 bench/fleet_bench.py BUILD [SITES=10] [CALLS_PER_SITE=100000] [FILES_PER_SITE=2] [WORK_DIR]
Generates the captures of SITES sites (bench/make_calls_capture.py --fleet,
without B-channel data, one process per site), then times: vorn-decode
--calls=json and --expert=json over every file (one run per file, the files
one after another), the load into ClickHouse (a server of its own on
loopback, the document's schema and ingest commands) and into DuckDB
(CREATE TABLE ... AS SELECT * FROM read_json_auto), and each of the five
queries on both (best of three runs; DuckDB also straight on the NDJSON
files, as the document writes them). Needs clickhouse-server,
clickhouse-client, node and BUILD/duckdb-node (bash .ci/fleet BUILD)."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "fleet"))
import fleet_check as fc  # noqa: E402


def timed(args, cwd, stdout=None):
    start = time.monotonic()
    fc.run(args, cwd, stdout)
    return time.monotonic() - start


def main():
    build = os.path.abspath(sys.argv[1])
    sites = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    calls = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    files = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    folder = sys.argv[5] if len(sys.argv) > 5 else tempfile.mkdtemp(prefix="vorn-fleet-bench-")
    os.makedirs(folder, exist_ok=True)
    vorn_decode = os.path.join(build, "vorn-decode")
    modules = os.path.join(build, "duckdb-node", "node_modules")
    blocks = fc.doc_blocks(os.path.join(ROOT, "docs", "fleet.md"))
    generator = os.path.join(ROOT, "bench", "make_calls_capture.py")

    start = time.monotonic()
    if not all(os.path.exists(os.path.join(folder, "%s.expected.json" % n)) for n in site_names(sites)):
        jobs = [subprocess.Popen([sys.executable, generator, "--fleet", folder, str(sites), str(calls), str(files), "0",
                                  str(s)], stdout=subprocess.DEVNULL) for s in range(sites)]
        for j in jobs:
            if j.wait() != 0:
                fc.fail("the generator failed")
    generated = time.monotonic() - start
    captures = sorted(f for f in os.listdir(folder) if f.endswith(".pcap"))
    size = sum(os.path.getsize(os.path.join(folder, f)) for f in captures)
    print("generated: %d sites, %d calls, %d files, %.0f MB in %.1f s" % (sites, sites * calls, len(captures),
                                                                          size / 1e6, generated))

    ndjson = {"calls": 0.0, "findings": 0.0}
    with open(os.path.join(folder, "calls.json"), "wb") as c, open(os.path.join(folder, "findings.json"), "wb") as g:
        for f in captures:
            site = f.rsplit("-", 1)[0]
            ndjson["calls"] += timed([vorn_decode, "--calls=json", "--utc", "--site", site, f], folder, c)
            ndjson["findings"] += timed([vorn_decode, "--expert=json", "--utc", "--site", site, f], folder, g)
    rows = {k: sum(1 for _ in open(os.path.join(folder, k + ".json"), "rb")) for k in ("calls", "findings")}
    mb = {k: os.path.getsize(os.path.join(folder, k + ".json")) / 1e6 for k in ("calls", "findings")}
    for k in ("calls", "findings"):
        print("NDJSON %s: %d rows, %.0f MB in %.2f s (vorn-decode --%s=json, %d runs one after another)" %
              (k, rows[k], mb[k], ndjson[k], "calls" if k == "calls" else "expert", len(captures)))

    want = fc.answers([json.load(open(os.path.join(folder, n + ".expected.json"))) for n in site_names(sites)])

    # ClickHouse: the document's schema, ingest and queries.
    report = []
    ch_rows = clickhouse(folder, blocks, report)
    fc.check_answers("ClickHouse", ch_rows, want)

    # DuckDB: loaded into tables, and straight on the files.
    statements = ["CREATE TABLE calls AS SELECT * FROM read_json_auto('calls.json')",
                  "CREATE TABLE findings AS SELECT * FROM read_json_auto('findings.json')"]
    on_tables = [blocks["duckdb-" + q].replace("read_json_auto('calls.json')", "calls")
                 .replace("read_json_auto('findings.json')", "findings") for q in fc.QUERIES]
    on_files = [blocks["duckdb-" + q] for q in fc.QUERIES]
    script = os.path.join(ROOT, "tests", "fleet", "duckdb_run.js")
    timing = """
const duckdb = require('@duckdb/node-api');
(async () => {
  const [load, tables, files] = JSON.parse(require('fs').readFileSync(0, 'utf8'));
  const instance = await duckdb.DuckDBInstance.create(':memory:');
  const c = await instance.connect();
  const out = {load: [], tables: [], files: [], rows: []};
  for (const q of load) { const t = process.hrtime.bigint(); await c.run(q); out.load.push(Number(process.hrtime.bigint() - t) / 1e9); }
  for (const [name, list] of [['tables', tables], ['files', files]]) {
    for (const q of list) {
      let best = Infinity, rows;
      for (let i = 0; i < 3; ++i) {
        const t = process.hrtime.bigint();
        const r = await c.runAndReadAll(q);
        best = Math.min(best, Number(process.hrtime.bigint() - t) / 1e9);
        rows = r.getRowObjectsJson();
      }
      out[name].push(best);
      if (name === 'tables') out.rows.push(rows);
    }
  }
  process.stdout.write(JSON.stringify(out));
})().catch((e) => { console.error(e); process.exit(1); });
"""
    done = subprocess.run(["node", "-e", timing], cwd=folder, env=dict(os.environ, NODE_PATH=modules),
                          input=json.dumps([statements, on_tables, on_files]).encode(), stdout=subprocess.PIPE)
    fc.check(done.returncode == 0, "DuckDB run failed")
    duck = json.loads(done.stdout)
    fc.check_answers("DuckDB", dict(zip(fc.QUERIES, duck["rows"])), want)

    print("ClickHouse %s: load calls %.2f s, findings %.2f s" % tuple(report[:3]))
    print("DuckDB: load calls %.2f s, findings %.2f s (CREATE TABLE AS SELECT * FROM read_json_auto)" %
          tuple(duck["load"]))
    print("%-18s %12s %14s %16s" % ("query (best of 3)", "ClickHouse", "DuckDB table", "DuckDB on NDJSON"))
    # ClickHouse: the time clickhouse-client --time reports; DuckDB: around runAndReadAll in one process.
    for i, q in enumerate(fc.QUERIES):
        print("%-18s %10.3f s %12.3f s %14.3f s" % (q, report[3 + i], duck["tables"][i], duck["files"][i]))
    print("work folder: " + folder)


def site_names(sites):
    sys.path.insert(0, os.path.join(ROOT, "bench"))
    import make_calls_capture as m
    return m.SITE_NAMES[:sites]


def clickhouse(folder, blocks, report):
    """Loads and queries as fleet_check does, timing each step."""
    import signal
    d = os.path.join(folder, "clickhouse")
    shutil.rmtree(d, ignore_errors=True)
    os.mkdir(d)
    port = fc.free_port()
    with open(os.path.join(d, "config.xml"), "w") as f:
        f.write(fc.CLICKHOUSE_CONFIG.format(d=d, port=port))
    with open(os.path.join(d, "users.xml"), "w") as f:
        f.write(fc.CLICKHOUSE_USERS)
    log = open(os.path.join(d, "out.log"), "wb")
    server = shutil.which("clickhouse-server") or shutil.which("clickhouse-server", path="/usr/sbin")
    process = subprocess.Popen([server, "--config-file=" + os.path.join(d, "config.xml")], cwd=d,
                               stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    ch = ["clickhouse-client", "--host", "127.0.0.1", "--port", str(port)]
    try:
        deadline = time.monotonic() + 60
        while subprocess.run(ch + ["--query", "SELECT 1"], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL).returncode != 0:
            fc.check(process.poll() is None and time.monotonic() < deadline, "ClickHouse did not start")
            time.sleep(0.2)
        report.append(fc.run(ch + ["--query", "SELECT version()"], folder).strip())
        fc.run(ch + ["--multiquery", "--query", blocks["clickhouse-schema"]], folder)
        for line in blocks["clickhouse-ingest"].splitlines():
            start = time.monotonic()
            done = subprocess.run(["sh", "-c", " ".join(ch) + line[len("clickhouse-client"):]], cwd=folder)
            fc.check(done.returncode == 0, line)
            report.append(time.monotonic() - start)
        rows = {}
        for q in fc.QUERIES:
            best = None
            for _ in range(3):
                # --time: the query's own time as the client takes it, without the client's start.
                done = subprocess.run(ch + ["--time", "--query", blocks["clickhouse-" + q] + "\nFORMAT JSONEachRow"],
                                      cwd=folder, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                fc.check(done.returncode == 0, "%s: %s" % (q, done.stderr.decode(errors="replace")))
                text = done.stdout.decode()
                took = float(done.stderr.decode().split()[-1])
                best = took if best is None else min(best, took)
            rows[q] = [json.loads(line) for line in text.splitlines()]
            report.append(best)
        return rows
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(60)
        log.close()


if __name__ == "__main__":
    main()
