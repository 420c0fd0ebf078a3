/*
 * Holds the style sheet and the script of a call report as raw string literals, for a page that
 * supplies the table, the record blocks and the element ids the script looks up. The script pages
 * and sorts the table, draws the clicked row's messages as a ladder, and fills the lines box from
 * the clicked arrow. The two literals are tied together by class names: the script sets shown,
 * selected, chosen and failed, and the style sheet gives them their effect, so a name changed in
 * one must change in the other.
 */
#include "report_page.h"

// Table rows are hidden unless they carry the class shown, so the table looks empty until the
// script has run. Order matters among the row colours: selected has the same weight as failed and
// wins by coming later, and it needs its own hover rule because the general hover rule outweighs
// it. The hit rectangle is filled with transparent, not none, since an unfilled shape takes no
// clicks; it makes the whole strip of a message clickable, not just its thin arrow. The raw
// literal passes the backslashes of the sort marks through to CSS.
const char kReportStyle[] = R"css(
body { font: 14px/1.4 system-ui, sans-serif; margin: 16px; color: #1b1f24; background: #fff; }
h1 { font-size: 20px; margin: 0 0 8px; }
h2 { font-size: 16px; margin: 16px 0 6px; }
#summary dl { display: grid; grid-template-columns: max-content auto; gap: 2px 16px; margin: 0; }
#summary dt { color: #57606a; }
#summary dd { margin: 0; }
.controls { margin: 8px 0; }
.table-box { max-height: 320px; overflow: auto; border: 1px solid #d0d7de; }
#calls { border-collapse: collapse; font: 12px/1.3 ui-monospace, monospace; white-space: nowrap; }
#calls th { position: sticky; top: 0; background: #f6f8fa; cursor: pointer; text-align: left; padding: 3px 8px;
  border-bottom: 1px solid #d0d7de; user-select: none; }
#calls th[data-sort=up]::after { content: " \25B2"; }
#calls th[data-sort=down]::after { content: " \25BC"; }
#calls td { padding: 2px 8px; border-bottom: 1px solid #eaeef2; }
#calls tbody tr { cursor: pointer; }
#calls tbody tr:hover { background: #f3f6fa; }
#calls tr.failed td:first-child { color: #cf222e; font-weight: bold; }
#calls tr.failed { background: #fff5f5; }
#calls tr.selected, #calls tr.selected:hover { background: #ddf4ff; }
#calls tbody tr { display: none; }
#calls tbody tr.shown { display: table-row; }
.pager button { font: inherit; }
#ladder { margin-top: 8px; }
#ladder svg { font: 12px ui-monospace, monospace; }
#ladder .lane { stroke: #57606a; stroke-width: 2; }
#ladder .lane-name { font-weight: bold; text-anchor: middle; }
#ladder .msg line { stroke: #0969da; stroke-width: 1.5; }
#ladder .msg .n { text-anchor: middle; font-weight: bold; fill: #0969da; }
#ladder .msg .t { fill: #57606a; }
#ladder .msg .f { fill: #1b1f24; }
#ladder .msg .cause { fill: #1a7f37; }
#ladder .msg .cause.failed, #ladder .msg.failed .n { fill: #cf222e; }
#ladder .msg.failed line { stroke: #cf222e; }
#ladder .msg .note rect { fill: #fff8c5; stroke: #d4a72c; }
#ladder .msg .hit { fill: transparent; cursor: pointer; }
#ladder .msg.chosen .hit { fill: rgba(9, 105, 218, 0.08); }
#ladder .gap rect { fill: #f6f8fa; stroke: #d0d7de; stroke-dasharray: 4 3; }
#ladder .gap text { fill: #57606a; text-anchor: middle; }
#head path { fill: #0969da; }
#lines { background: #f6f8fa; border: 1px solid #d0d7de; padding: 8px; font: 12px/1.35 ui-monospace, monospace;
  white-space: pre; overflow: auto; min-height: 1em; }
.hint { color: #57606a; }
)css";

const char kReportScript[] = R"js(
'use strict';
(function () {
  var table = document.getElementById('calls');
  var body = table.tBodies[0];
  var ladder = document.getElementById('ladder');
  var shown = document.getElementById('lines');
  var records = null, used = null, byCall = null, chosen = null, selected = null;

  // The rows are all in the table, in their order, and a page of them is
  // shown at a time: a browser lays out a few hundred rows quickly, tens of
  // thousands slowly.
  var pageSize = 500, page = 0, onlyFailed = false, listed = [], showing = [];
  var pageText = document.getElementById('page');
  function paginate() {
    var all = body.rows;
    listed = [];
    for (var i = 0; i < all.length; i++) if (!onlyFailed || all[i].classList.contains('failed')) listed.push(all[i]);
    var pages = Math.max(1, Math.ceil(listed.length / pageSize));
    if (page >= pages) page = pages - 1;
    for (var k = 0; k < showing.length; k++) showing[k].classList.remove('shown');
    showing = listed.slice(page * pageSize, (page + 1) * pageSize);
    for (var m = 0; m < showing.length; m++) showing[m].classList.add('shown');
    pageText.textContent = listed.length ? 'rows ' + (page * pageSize + 1) + '\u2013' + (page * pageSize + showing.length) +
      ' of ' + listed.length : 'no rows';
    document.getElementById('previous').disabled = page === 0;
    document.getElementById('next').disabled = page + 1 >= pages;
  }
  document.getElementById('previous').addEventListener('click', function () { page -= 1; paginate(); });
  document.getElementById('next').addEventListener('click', function () { page += 1; paginate(); });

  function unescape(s) { return s.indexOf('&') < 0 ? s : s.replace(/&lt;/g, '<').replace(/&amp;/g, '&'); }

  // The records are split and indexed by call once, when a call is first chosen.
  function load() {
    if (records) return;
    records = document.getElementById('messages').textContent.split('\n');
    used = document.getElementById('lines-used').textContent.split('\n');
    byCall = Object.create(null);
    for (var i = 0; i < records.length; i++) {
      var r = records[i];
      if (!r) continue;
      var c = r.slice(0, r.indexOf('\t'));
      (byCall[c] || (byCall[c] = [])).push(i);
    }
  }

  function decodedLines(f) {
    var out = [unescape(f[10])];
    for (var k = 11; k < f.length; k++) {
      var t = f[k];
      if (t.charAt(0) === '#' && t.charAt(1) !== '#') out.push(unescape(used[parseInt(t.slice(1), 36)]));
      else out.push(unescape(t.charAt(0) === '#' ? t.slice(1) : t));
    }
    return out.join('\n');
  }

  function text(cls, x, y, s, anchor) {
    return '<text class="' + cls + '" x="' + x + '" y="' + y + '"' + (anchor ? ' text-anchor="' + anchor + '"' : '') +
      '>' + s + '</text>';
  }

  function draw(row) {
    load();
    if (selected) selected.classList.remove('selected');
    selected = row;
    row.classList.add('selected');
    var list = byCall[row.getAttribute('data-i')] || [];
    var A = 190, N = 540, y = 56, prev = -1, parts = [];
    for (var j = 0; j < list.length; j++) {
      var f = records[list[j]].split('\t');
      var ms = +f[3];
      if (prev >= 0 && ms - prev > 5000) {
        parts.push('<g class="gap"><rect x="' + (A - 30) + '" y="' + (y - 26) + '" width="' + (N - A + 60) +
          '" height="20"/>' + text('', (A + N) / 2, y - 12, '\u2026 ' + ((ms - prev) / 1000).toFixed(1) + ' s \u2026') + '</g>');
        y += 28;
      }
      prev = ms;
      var out = f[1] === 'o';
      var x1 = out ? A : N, x2 = out ? N - 4 : A + 4;
      var g = '<g class="msg' + (f[6] === 'f' ? ' failed' : '') + '" data-type="' + f[2] + '" data-dir="' +
        (out ? 'out' : 'in') + '" data-m="' + list[j] + '">' +
        '<rect class="hit" x="0" y="' + (y - 22) + '" width="' + (N + 340) + '" height="34"/>' +
        text('t', 8, y + 4, f[4]) +
        '<line x1="' + x1 + '" y1="' + y + '" x2="' + x2 + '" y2="' + y + '" marker-end="url(#head)"/>' +
        text('n', (A + N) / 2, y - 6, f[5]);
      var fx = N + 14, fy = y + 4;
      if (f[7]) { g += text('f', fx, fy, f[7]); fy += 14; }
      if (f[8]) { g += text('cause' + (f[6] === 'f' ? ' failed' : ''), fx, fy, f[8]); fy += 14; }
      if (f[9]) {
        var w = 12 + f[9].length * 7.3;
        g += '<g class="note"><rect x="' + (A + 10) + '" y="' + (y + 4) + '" width="' + w + '" height="18" rx="3"/>' +
          text('', A + 16, y + 17, f[9]) + '</g>';
        fy = Math.max(fy, y + 26);
      }
      g += '</g>';
      parts.push(g);
      y = Math.max(y + 36, fy + 14);
    }
    var height = y;
    ladder.innerHTML = '<svg width="900" height="' + height + '" viewBox="0 0 900 ' +
      height + '"><defs><marker id="head" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="8" markerHeight="8" ' +
      'orient="auto-start-reverse"><path d="M0 0 L10 5 L0 10 z"/></marker></defs>' +
      text('lane-name', A, 18, 'adapter') + text('lane-name', N, 18, 'network') +
      '<line class="lane" x1="' + A + '" y1="26" x2="' + A + '" y2="' + (height - 8) + '"/>' +
      '<line class="lane" x1="' + N + '" y1="26" x2="' + N + '" y2="' + (height - 8) + '"/>' +
      parts.join('') + '</svg>';
    chosen = null;
    shown.textContent = list.length ? 'Choose an arrow to see the decoded lines of its message.' : 'No messages.';
  }

  function open(g) {
    if (chosen) chosen.classList.remove('chosen');
    chosen = g;
    g.classList.add('chosen');
    shown.textContent = decodedLines(records[+g.getAttribute('data-m')].split('\t'));
  }

  body.addEventListener('click', function (e) {
    var row = e.target.closest('tr');
    if (row) draw(row);
  });
  ladder.addEventListener('click', function (e) {
    var g = e.target.closest('g.msg');
    if (g) open(g);
  });
  document.getElementById('failed-only').addEventListener('change', function () {
    onlyFailed = this.checked;
    page = 0;
    paginate();
  });

  var collator = new Intl.Collator(undefined, { numeric: true });
  table.tHead.addEventListener('click', function (e) {
    var th = e.target.closest('th');
    if (!th) return;
    var column = th.cellIndex;
    var up = th.getAttribute('data-sort') !== 'up';
    var heads = table.tHead.rows[0].cells;
    for (var h = 0; h < heads.length; h++) heads[h].removeAttribute('data-sort');
    th.setAttribute('data-sort', up ? 'up' : 'down');
    var rows = Array.prototype.slice.call(body.rows);
    var keys = rows.map(function (r) { return r.cells[column].textContent; });
    var order = rows.map(function (r, i) { return i; });
    order.sort(function (a, b) { return (up ? 1 : -1) * collator.compare(keys[a], keys[b]) || a - b; });
    var fragment = document.createDocumentFragment();
    for (var i = 0; i < order.length; i++) fragment.appendChild(rows[order[i]]);
    body.appendChild(fragment);
    page = 0;
    paginate();
  });
  paginate();
})();
)js";
