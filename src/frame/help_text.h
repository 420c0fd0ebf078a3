// The help text and the banner.
#pragma once

// The 24 help lines on the ControlStream.
void PrintHelp();

// The banner on the ControlStream: title, owner line, an empty line.
void PrintBanner();

// The version line (--version) on the ControlStream.
void PrintVersion();
