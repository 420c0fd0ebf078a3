// The fixed parts of the report's page: its style sheet and its script, both
// written inline so that the file needs nothing beside itself.
#pragma once

// The page's CSS.
extern const char kReportStyle[];

// The page's JavaScript: the sortable table, the failed switch, the ladder of
// the selected call drawn as SVG from the message records, and the decoded
// lines of the message whose arrow is chosen.
//
// A message record is one line of the block "messages", its fields parted by
// tabs: call number, direction (o: sent by the adapter, i: received), message
// type in hex, milliseconds since the trace's first record, time as the
// ladder shows it, name, cause mark (f: a cause other than normal clearing,
// c: normal clearing, -: none), facts, cause, operations, the first decoded
// line, then the other decoded lines: "#" and an index in base 36 into the
// block "lines-used" (one line each), or the line itself ("#" doubled when
// it begins with one). '<' and '&' stand as "&lt;" and "&amp;".
extern const char kReportScript[];
