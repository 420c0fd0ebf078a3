// The fixed parts of the report's page: its style sheet and its script, both
// written inline so that the file needs nothing beside itself.
#pragma once

// The page's CSS.
extern const char kReportStyle[];

// The page's JavaScript: the sortable table, the failed switch and the search
// box (id "search": the rows holding every word typed, their findings with
// --expert from data-findings), the ladder of the selected call drawn as SVG
// from the message records under its title (id "ladder-title"), the far
// lane named by the ladder's data-far, and the decoded lines of the message
// whose arrow is chosen. A call that the switch or the search hides takes
// its ladder with it.
//
// The table's rows are made from the block "call-rows" for the page of 500
// shown, one record a line, its fields parted by tabs: the call's key (as
// data-call), result (as data-result), call number (data-i), the first and
// the last block holding its message records (both empty for none),
// findings (data-findings, empty without), then the text of each column
// ("-" for none). A row has class "failed" for the result "FAILED", "shown",
// and "selected" for the call whose ladder is drawn.
//
// The message records are in blocks, elements of class "pack" in their
// order, each packed (report_pack.h; data-n: its length unpacked), unpacked
// when a ladder needs one. A record is one line, its fields parted by tabs:
// call number, direction (o: sent by the adapter, i: received), message type
// in hex, milliseconds on the clock the time shows (the adapter's time stamp
// with --time=adapter, since the trace's first record otherwise; the pauses
// are measured on it), time as the ladder shows it, name, cause mark (f: a
// cause other than normal clearing, c: normal clearing, -: none), facts,
// cause, operations, then the decoded lines, one a field. In the records '<'
// and '&' stand as "&lt;" and "&amp;".
extern const char kReportScript[];
