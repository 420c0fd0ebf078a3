/*
 * Holds the fixed help and banner texts and writes them, or the version line, to controlStream.
 * The stream is looked up at each call, so "-v -?" prints the help on stderr, while in "-? -v" the
 * pass ends before -v can switch it.
 */
#include "frame/help_text.h"

#include <cstdio>

#include "common/program_version.h"
#include "common/trace_settings.h"

namespace {
// Adjacent literals join into one string, so each line needs its own \n. The header states the
// number of lines and has to follow when one is added.
constexpr const char kHelp[] =
    "VORN online options:\n"
    "  Press 'q'             to quit\n"
    "  Press 'e'             to toggle complete tracing on/off\n"
    "  Press 'b','d','s','t' to toggle B-channel, D-channel, string, debug traces\n"
    "  Press 'l'             to change B-channel trace length\n"
    "  Press '#','*','$'     to select traced channels for B-data, audio tap, eye\n"
    "  Press '?' for help\n"
    "VORN command line options:\n"
    "  -@<file>       read command line options from file\n"
    "  -v             redirect output data to stdout and control to stderr\n"
    "  -e,-b,-d,-s,-t turn off all, B-channel, D-channel, string, debug traces\n"
    "  -l<num>        set B-Channel trace length to <num> bytes\n"
    "  -#<hex>        set mask with traced B-data channels\n"
    "  -*<hex>        set mask with audio tap channels\n"
    "  -$<hex>        set mask with eye trace channels\n"
    "  -w<num>        write ring buffer segments with <num> kbytes\n"
    "  -r<file>       read ring buffer and store in <file>\n"
    "  -c<num>        select adapter number <num>\n"
    "  -q             turn on ASN.1 facility traces\n"
    "  -o[<num>[-<num>][ <num>[-<num>]]...] trace on outgoing call to <num>\n"
    "  -i[<num>[-<num>][ <num>[-<num>]]...] trace on incoming call from <num>\n"
    "                 reverts all disabled options (-e,-b,-d,-s,-t,-#,-*,-$)\n"
    "  -x<num>        trace fatal errors only with <num> kbytes history\n"
    "  -f<file>       set trace file name\n";

constexpr const char kBanner[] =
    "Management Interface Trace utility for Nerra cards Version 1.0\n"
    "Copyright (c) the VORN developers\n"
    "\n";
}  // namespace

// Flushed here because -? on the command line and the ? key both expect the text to be out when
// the call returns.
void PrintHelp() {
  fputs(kHelp, controlStream);
  fflush(controlStream);
}

void PrintBanner() {
  fputs(kBanner, controlStream);
  fflush(controlStream);
}

void PrintVersion() {
  PrintProgramVersion(controlStream, "vorn");
  fflush(controlStream);
}
