// Runs SQL statements in DuckDB (the npm package @duckdb/node-api) in the
// current folder: reads a JSON array of statements on standard input, writes
// a JSON array with the rows of each (objects, values as JSON) on standard
// output. Exit code 3 when the package cannot be loaded.
'use strict';
let duckdb;
try {
  duckdb = require('@duckdb/node-api');
} catch (e) {
  process.stderr.write('cannot load @duckdb/node-api: ' + e.message + '\n');
  process.exit(3);
}

async function main() {
  let input = '';
  for await (const chunk of process.stdin) input += chunk;
  const statements = JSON.parse(input);
  const instance = await duckdb.DuckDBInstance.create(':memory:');
  const connection = await instance.connect();
  const results = [];
  for (const sql of statements) {
    const reader = await connection.runAndReadAll(sql);
    results.push(reader.getRowObjectsJson());
  }
  process.stdout.write(JSON.stringify(results) + '\n');
}

main().catch((e) => {
  process.stderr.write(String(e && e.stack ? e.stack : e) + '\n');
  process.exit(1);
});
