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
// data-call), result (as data-result), call number (data-i, that of its
// message records), findings (data-findings, empty without), then the text
// of each column ("-" for none). A row has class "failed" for the result
// "FAILED", "shown" and "selected" for the call whose ladder is drawn.
//
// A message record is one line of the block "messages", its fields parted by
// tabs: call number, direction (o: sent by the adapter, i: received), message
// type in hex, milliseconds on the clock the time shows (the adapter's time
// stamp with --time=adapter, since the trace's first record otherwise; the
// pauses are measured on it), time as the ladder shows it, name, cause mark (f: a cause other than normal clearing,
// c: normal clearing, -: none), facts, cause, operations, the first decoded
// line, then the other decoded lines: "#" and an index in base 36 into the
// block "lines-used" (one line each), or the line itself ("#" doubled when
// it begins with one). In both blocks '<' and '&' stand as "&lt;" and "&amp;".
extern const char kReportScript[];
