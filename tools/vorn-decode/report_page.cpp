/*
 * Holds the style sheet and the script of the report's page as two constant strings. In the
 * browser the script turns the call records into table rows, one page at a time, and runs the
 * switch, the search and the sorting over row numbers rather than over table elements. A click on
 * a row unpacks the blocks which that call names, picks out its records and draws them as a
 * ladder; a click on an arrow goes back to its record and shows the decoded lines. Style and
 * script are tied by element ids and class names, which also have to match the page around them.
 */
#include "report_page.h"

// The header's extern declaration gives this constant external linkage, so it must stay included.
// The raw literal passes backslashes such as \25B2 on to the browser unchanged. Order and weight
// of the rules matter: selected follows failed so that its colour wins on a failed row, and
// selected:hover is named because the plain hover rule would otherwise outweigh it. Body rows are
// hidden unless they have the class "shown", which makeRow sets. The hit rectangle is filled
// transparent rather than with none, since an unfilled shape would not take clicks.
const char kReportStyle[] = R"css(
body { font: 14px/1.4 system-ui, sans-serif; margin: 16px; color: #1b1f24; background: #fff; }
h1 { font-size: 20px; margin: 0 0 8px; }
h2 { font-size: 16px; margin: 16px 0 6px; }
#summary dl { display: grid; grid-template-columns: max-content auto; gap: 2px 16px; margin: 0; }
#summary dt { color: #57606a; }
#summary dd { margin: 0; }
.controls { margin: 8px 0; display: flex; flex-wrap: wrap; gap: 4px 12px; align-items: center; }
#search { font: inherit; width: 16em; }
.table-box { max-height: 320px; overflow: auto; border: 1px solid #d0d7de; }
/* The table takes the window's width: the cells wrap between words, the
   columns of words (causes, facilities) and of digits within them too, so
   that no cell is cut off down to a window 800 pixels wide. */
#calls { border-collapse: collapse; font: 12px/1.3 ui-monospace, monospace; width: 100%; }
#calls th { position: sticky; top: 0; background: #f6f8fa; cursor: pointer; text-align: left; padding: 3px 8px;
  border-bottom: 1px solid #d0d7de; user-select: none; vertical-align: bottom; }
#calls th[data-sort=up]::after { content: " \25B2"; }
#calls th[data-sort=down]::after { content: " \25BC"; }
#calls td { padding: 2px 8px; border-bottom: 1px solid #eaeef2; vertical-align: top; }
@media (max-width: 1100px) {
  #calls { font-size: 11px; }
  #calls th, #calls td { padding-left: 3px; padding-right: 3px; }
}
#calls tbody tr { cursor: pointer; }
#calls tbody tr:hover { background: #f3f6fa; }
#calls tr.failed td:first-child { color: #cf222e; font-weight: bold; }
#calls tr.failed { background: #fff5f5; }
#calls tr.selected, #calls tr.selected:hover { background: #ddf4ff; }
#calls tbody tr { display: none; }
#calls tbody tr.shown { display: table-row; }
.pager button { font: inherit; }
#ladder { margin-top: 8px; }
#ladder .ladder-title { font-weight: bold; margin: 0 0 4px; }
#ladder svg { font: 12px ui-monospace, monospace; max-width: 100%; height: auto; }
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

// Fields go by number: column c of the table is field 6 + c of a call record, and decoded lines
// start at field 10 of a message record. Message fields stay escaped where draw builds markup;
// text set through textContent is unescaped, "&lt;" before "&amp;" so that "&amp;lt;" gives
// "&lt;". record reads blocks that recordsOf has already unpacked. unpack copies one character at
// a time because source and copy may overlap: "a~3000" gives ten times 'a'. The tab in recordsOf's
// prefix keeps call 1 from matching call 12. Changes to order, words or onlyFailed take effect
// through paginate.
const char kReportScript[] = R"js(
'use strict';
(function () {
  var table = document.getElementById('calls');
  var body = table.tBodies[0];
  var ladder = document.getElementById('ladder');
  var shown = document.getElementById('lines');
  var packs = null, unpacked = [], chosen = null, selected = -1;

  function unescape(s) { return s.indexOf('&') < 0 ? s : s.replace(/&lt;/g, '<').replace(/&amp;/g, '&'); }

  // The calls are records of the block "call-rows", one a line in the
  // table's first order; their rows are made for the page shown alone: a
  // browser lays out a few hundred rows quickly, tens of thousands slowly.
  var rowRecords = document.getElementById('call-rows').textContent.split('\n').filter(function (r) { return r; });
  var rowFields = new Array(rowRecords.length);
  function fieldsOf(i) {
    var f = rowFields[i];
    if (!f) {
      f = rowRecords[i].split('\t');
      for (var k = 5; k < f.length; k++) f[k] = unescape(f[k]);
      rowFields[i] = f;
    }
    return f;
  }
  function failedRow(i) { return fieldsOf(i)[1] === 'FAILED'; }
  // The rows in the order sorted last, those the switch and the search
  // keep, and a page of those at a time.
  var order = rowRecords.map(function (r, i) { return i; });
  var pageSize = 500, page = 0, onlyFailed = false, listed = [];
  var pageText = document.getElementById('page');

  // The search box: the rows whose text (and findings, with --expert) holds
  // every word typed, in any case. Each row's text is taken once.
  var words = [], rowTexts = new Array(rowRecords.length);
  function rowText(i) {
    var t = rowTexts[i];
    if (t === undefined) {
      var f = fieldsOf(i);
      t = rowTexts[i] = (f.slice(6).join('') + ' ' + f[5]).toLowerCase();
    }
    return t;
  }
  function matches(i) {
    if (onlyFailed && !failedRow(i)) return false;
    if (!words.length) return true;
    var t = rowText(i);
    for (var w = 0; w < words.length; w++) if (t.indexOf(words[w]) < 0) return false;
    return true;
  }

  function makeRow(i) {
    var f = fieldsOf(i), row = document.createElement('tr');
    row.setAttribute('data-call', f[0]);
    row.setAttribute('data-result', f[1]);
    row.setAttribute('data-i', f[2]);
    if (f[5]) row.setAttribute('data-findings', f[5]);
    row.className = (failedRow(i) ? 'failed ' : '') + 'shown' + (i === selected ? ' selected' : '');
    row.vornRow = i;
    for (var c = 6; c < f.length; c++) {
      var cellOf = document.createElement('td');
      cellOf.textContent = f[c];
      row.appendChild(cellOf);
    }
    return row;
  }

  function paginate() {
    listed = [];
    for (var i = 0; i < order.length; i++) if (matches(order[i])) listed.push(order[i]);
    // The ladder of a call the switch or the search hid goes with it.
    if (selected >= 0 && !matches(selected)) clearLadder();
    var pages = Math.max(1, Math.ceil(listed.length / pageSize));
    if (page >= pages) page = pages - 1;
    var showing = listed.slice(page * pageSize, (page + 1) * pageSize);
    var fragment = document.createDocumentFragment();
    for (var m = 0; m < showing.length; m++) fragment.appendChild(makeRow(showing[m]));
    body.textContent = '';
    body.appendChild(fragment);
    pageText.textContent = listed.length ? 'rows ' + (page * pageSize + 1) + '\u2013' + (page * pageSize + showing.length) +
      ' of ' + listed.length : 'no rows';
    document.getElementById('previous').disabled = page === 0;
    document.getElementById('next').disabled = page + 1 >= pages;
  }
  document.getElementById('previous').addEventListener('click', function () { page -= 1; paginate(); });
  document.getElementById('next').addEventListener('click', function () { page += 1; paginate(); });

  function selectedRow() {
    for (var r = body.firstChild; r; r = r.nextSibling) if (r.vornRow === selected) return r;
    return null;
  }
  function clearLadder() {
    var row = selectedRow();
    if (row) row.classList.remove('selected');
    selected = -1;
    chosen = null;
    ladder.innerHTML = '<p class="hint">Choose a call in the table.</p>';
    shown.textContent = '';
  }

  // The columns by their headings, for the ladder's title and the wrapping.
  var column = Object.create(null);
  var heads = table.tHead.rows[0].cells;
  for (var h = 0; h < heads.length; h++) column[heads[h].textContent] = h;
  (function () {
    var wrapped = [];
    ['Calling', 'Called', 'Cause', 'Facility'].forEach(function (name) {
      if (column[name] !== undefined) wrapped.push('#calls td:nth-child(' + (column[name] + 1) + ')');
    });
    if (!wrapped.length) return;
    var style = document.createElement('style');
    style.textContent = wrapped.join(', ') + ' { overflow-wrap: anywhere; }';
    document.head.appendChild(style);
  })();

  // "Ctrl 1: CR 0012 out, 330 -> 0301112233, B6, ok, cause 16 Normal call
  // clearing, ETSIaOCDChargingUnit": what is not known is left out.
  function cell(f, name) {
    var t = column[name] === undefined ? '' : f[6 + column[name]] || '';
    return t === '-' ? '' : t;
  }
  function ladderTitle(i) {
    var f = fieldsOf(i), key = f[0].split(':');
    var parts = ['CR ' + key[1] + ' ' + (key[2] === '?' ? '?' : key[2])];
    var calling = cell(f, 'Calling'), called = cell(f, 'Called');
    var parties = calling + (called ? (calling ? ' ' : '') + '-> ' + called : '');
    if (parties) parts.push(parties);
    if (cell(f, 'B')) parts.push(cell(f, 'B'));
    parts.push(f[1]);
    if (cell(f, 'Cause')) parts.push('cause ' + cell(f, 'Cause'));
    if (cell(f, 'Facility')) parts.push(cell(f, 'Facility'));
    return 'Ctrl ' + key[0] + ': ' + parts.join(', ');
  }

  // The message records stay packed until a ladder needs a block of them;
  // each block is unpacked once (report_pack.h).
  var digit = new Uint8Array(128);
  '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_'.split('').forEach(function (d, v) {
    digit[d.charCodeAt(0)] = v;
  });
  function unpack(p) {
    var s = p.textContent, out = new Uint16Array(+p.getAttribute('data-n')), o = 0;
    for (var i = 0; i < s.length && o < out.length; i++) {
      var c = s.charCodeAt(i);
      if (c !== 126) { out[o++] = c; continue; }
      var l = s.charCodeAt(++i);
      if (l === 33) { out[o++] = 126; continue; }
      var n = digit[l & 127] + 6, d = (digit[s.charCodeAt(i + 1) & 127] << 12 | digit[s.charCodeAt(i + 2) & 127] << 6 |
        digit[s.charCodeAt(i + 3) & 127]) + 1;
      i += 3;
      if (n > out.length - o) n = out.length - o;
      for (var k = 0; k < n; k++, o++) out[o] = o >= d ? out[o - d] : 32;
    }
    var parts = [];
    for (var at = 0; at < o; at += 8192) parts.push(String.fromCharCode.apply(null, out.subarray(at, Math.min(o, at + 8192))));
    return parts.join('').split('\n');
  }
  function block(k) {
    if (!packs) packs = document.querySelectorAll('script.pack');
    if (!unpacked[k]) unpacked[k] = k < packs.length ? unpack(packs[k]) : [];
    return unpacked[k];
  }
  // The call's records: block and place of each, from the blocks its row names.
  function recordsOf(i) {
    var f = fieldsOf(i), list = [];
    if (f[3] === '') return list;
    var prefix = f[2] + '\t';
    for (var k = +f[3]; k <= +f[4]; k++) {
      var b = block(k);
      for (var j = 0; j < b.length; j++) if (b[j].lastIndexOf(prefix, 0) === 0) list.push([k, j]);
    }
    return list;
  }
  function record(at) { return unpacked[at[0]][at[1]].split('\t'); }

  function decodedLines(f) {
    var out = [];
    for (var k = 10; k < f.length; k++) out.push(unescape(f[k]));
    return out.join('\n');
  }

  function text(cls, x, y, s, anchor) {
    return '<text class="' + cls + '" x="' + x + '" y="' + y + '"' + (anchor ? ' text-anchor="' + anchor + '"' : '') +
      '>' + s + '</text>';
  }

  function draw(i) {
    var row = selectedRow();
    if (row) row.classList.remove('selected');
    selected = i;
    row = selectedRow();
    if (row) row.classList.add('selected');
    var list = recordsOf(i);
    var A = 190, N = 540, y = 56, prev = -1, parts = [], far = ladder.getAttribute('data-far') || 'network';
    for (var j = 0; j < list.length; j++) {
      var f = record(list[j]);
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
        (out ? 'out' : 'in') + '" data-m="' + list[j].join(':') + '">' +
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
    ladder.innerHTML = '<p class="ladder-title" id="ladder-title"></p><svg width="900" height="' + height + '" viewBox="0 0 900 ' +
      height + '"><defs><marker id="head" viewBox="0 0 10 10" refX="9" refY="5" markerWidth="8" markerHeight="8" ' +
      'orient="auto-start-reverse"><path d="M0 0 L10 5 L0 10 z"/></marker></defs>' +
      text('lane-name', A, 18, 'adapter') + text('lane-name', N, 18, far) +
      '<line class="lane" x1="' + A + '" y1="26" x2="' + A + '" y2="' + (height - 8) + '"/>' +
      '<line class="lane" x1="' + N + '" y1="26" x2="' + N + '" y2="' + (height - 8) + '"/>' +
      parts.join('') + '</svg>';
    document.getElementById('ladder-title').textContent = ladderTitle(i);
    chosen = null;
    shown.textContent = list.length ? 'Choose an arrow to see the decoded lines of its message.' : 'No messages.';
  }

  function open(g) {
    if (chosen) chosen.classList.remove('chosen');
    chosen = g;
    g.classList.add('chosen');
    shown.textContent = decodedLines(record(g.getAttribute('data-m').split(':')));
  }

  body.addEventListener('click', function (e) {
    var row = e.target.closest('tr');
    if (row && row.vornRow !== undefined) draw(row.vornRow);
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
  var searchBox = document.getElementById('search'), searchTimer = 0;
  function search() {
    searchTimer = 0;
    var typed = searchBox.value.toLowerCase().split(/\s+/).filter(function (w) { return w; });
    if (typed.join(' ') === words.join(' ')) return;
    words = typed;
    page = 0;
    paginate();
  }
  // Typing is not held up by a large table: the rows are chosen once typing pauses.
  searchBox.addEventListener('input', function () {
    if (searchTimer) clearTimeout(searchTimer);
    searchTimer = setTimeout(search, rowRecords.length > 2000 ? 150 : 0);
  });
  searchBox.addEventListener('keydown', function (e) { if (e.key === 'Enter') search(); });

  var collator = new Intl.Collator(undefined, { numeric: true });
  table.tHead.addEventListener('click', function (e) {
    var th = e.target.closest('th');
    if (!th) return;
    var sortColumn = th.cellIndex;
    var up = th.getAttribute('data-sort') !== 'up';
    for (var h = 0; h < heads.length; h++) heads[h].removeAttribute('data-sort');
    th.setAttribute('data-sort', up ? 'up' : 'down');
    // Equal cells keep the order they had.
    var keys = order.map(function (i) { return fieldsOf(i)[6 + sortColumn]; });
    var at = order.map(function (i, k) { return k; });
    at.sort(function (a, b) { return (up ? 1 : -1) * collator.compare(keys[a], keys[b]) || a - b; });
    var before = order;
    order = at.map(function (k) { return before[k]; });
    page = 0;
    paginate();
  });
  paginate();
})();
)js";
