#include "frame/command_line.h"

#include <cstdio>
#include <cstring>

#include "frame/argument_file.h"
#include "frame/expert_options.h"
#include "frame/help_text.h"
#include "frame/number_text.h"
#include "frame/trace_number.h"
#include "platform/platform.h"

namespace {

// What the pass keeps of its own between tokens.
struct Pass {
  int argc = 0;
  const char* const* argv = nullptr;
  int next = 1;                 // the next command-line argument
  ArgumentFile file;            // the argument file being read, if open
  const char* fileName = nullptr;
  bool fileNamedLast = false;   // its -@ argument is the last one
  bool numberList = false;      // bare tokens are -o/-i numbers
  uint8_t direction = 0;        // of the next number: 0 incoming, 1 outgoing
  // Overwritten by the next token of an argument file, so a name that must outlive its token is
  // copied out with CopyName.
  char token[kArgumentTokenMax + 1];
};

Pass pass;
const char* extractName = nullptr;
char extractNameCopy[kFileNameMax + 1];

enum OptionResult { kOptionDone, kOptionHelp, kOptionFailed, kOptionUnknown, kOptionExtract };

// Cuts text at kFileNameMax characters without a message; out must have room for one more, the
// terminating 0.
void CopyName(char* out, const char* text) {
  size_t n = strnlen(text, kFileNameMax);
  std::memcpy(out, text, n);
  out[n] = 0;
}

// Fills the first free record and counts it only afterwards. A full list ends the pass with a
// failure rather than dropping the number.
OptionResult AddTraceNumber(const char* text) {
  TraceSettings& s = traceSettings;
  if (s.traceNumberCount >= kMaxTraceNumbers) {
    fputs("Too many trace numbers\n", controlStream);
    return kOptionFailed;
  }
  ParseTraceNumber(text, &s.traceNumbers[s.traceNumberCount], pass.direction);
  ++s.traceNumberCount;
  return kOptionDone;
}

// The mask counts as set even without a readable number: -#1f gives 0x1F, while a bare -# gives 0
// with *maskSet true.
OptionResult SetMask(const char* argument, uint32_t* mask, bool* maskSet) {
  *maskSet = true;
  *mask = 0;
  uint32_t value;
  if (ParseHex(argument, &value)) *mask = value;
  return kOptionDone;
}

// With "-o123 456", 123 is added here, and the flag makes Classify add 456 with the same
// direction. A bare -o adds nothing itself and only opens the list.
OptionResult NumberList(const char* argument, uint8_t direction) {
  pass.numberList = true;
  pass.direction = direction;
  return *argument ? AddTraceNumber(argument) : kOptionDone;
}

// An argument of -x or -w is compared as an unsigned 32-bit value.
uint32_t Unsigned(const char* argument) { return static_cast<uint32_t>(ParseDecimal(argument)); }

// The largest history, in kbytes, whose byte count fits in 32 bits.
constexpr uint32_t kHistoryKbytesMax = 0xFFFFFFFFu / 1024;

// The argument is the rest of the token behind the letter and may be empty. Letters that take no
// argument ignore it, so -ebd only turns off what -e does.
OptionResult ApplyOption(char letter, const char* argument) {
  TraceSettings& s = traceSettings;
  switch (letter) {
    case '#': return SetMask(argument, &s.bChannelMask, &s.bChannelMaskSet);
    case '*': return SetMask(argument, &s.audioMask, &s.audioMaskSet);
    case '$': return SetMask(argument, &s.eyeMask, &s.eyeMaskSet);
    case '?': PrintHelp(); return kOptionHelp;
    case '1':
    case 'm':
    case 'n': return kOptionDone;
    case 'b': s.bChannelTrace = false; return kOptionDone;
    case 'c':
      s.adapterNumber = static_cast<uint16_t>(ParseDecimal(argument));
      fprintf(stdout, "  Adapter %d selected\n", s.adapterNumber);
      fflush(stdout);
      fprintf(stderr, "  Adapter %d selected\n", s.adapterNumber);
      return kOptionDone;
    case 'd': s.dChannelEvents = false; return kOptionDone;
    case 'e': s.traceAll = false; return kOptionDone;
    case 'f':
      CopyName(s.traceFileName, argument);
      s.hasTraceFileName = true;
      return kOptionDone;
    case 'i': return NumberList(argument, 0);
    case 'o': return NumberList(argument, 1);
    case 'l': s.bTraceLengthRequest = ParseDecimal(argument); return kOptionDone;
    case 'p':
      CopyName(s.captureFileName, argument);
      s.hasCaptureFileName = true;
      return kOptionDone;
    case 'q': s.facilityTrace = true; return kOptionDone;
    case 'r':
      CopyName(extractNameCopy, argument);
      extractName = extractNameCopy;
      return kOptionExtract;
    case 's': s.stringTrace = false; return kOptionDone;
    case 't': s.debugTrace = false; return kOptionDone;
    case 'v':
      // Takes effect from here on: messages for tokens before -v went to the earlier streams.
      traceStream = stdout;
      controlStream = stderr;
      fputs("ISDN Management Console Log\n===========================\n", stdout);
      fflush(stdout);
      return kOptionDone;
    case 'w': {
      uint32_t kbytes = Unsigned(argument);
      // The limits also keep the product below 32 bits: 262144 * 1024 is 268435456. An argument of
      // 100 is raised to 128 and gives segments of 32768 bytes; -1 reads as 4294967295 and so ends
      // at the upper limit.
      if (kbytes < 128) kbytes = 128;
      if (kbytes > 262144) kbytes = 262144;
      s.ringSegmentBytes = kbytes * 1024 / 4;
      return kOptionDone;
    }
    case 'x': {
      // Negative numbers and those whose byte count leaves 32 bits give the
      // largest history that can be counted, never a wrapped small one.
      uint32_t kbytes = Unsigned(argument);
      if (kbytes < 8) kbytes = 8;
      if (kbytes > kHistoryKbytesMax) kbytes = kHistoryKbytesMax;
      s.historyBytes = kbytes * 1024;
      return kOptionDone;
    }
    default: return kOptionUnknown;
  }
}

enum TokenSource { kNoToken, kTokenFound, kTokenFailed };
TokenSource NextToken(const char** token, bool* last);

// The value of a long option: after its '=', or else the next token (from
// the command line or the argument file, as every token comes).
OptionResult LongValue(const char* name, const char* rest, const char* needs, bool (*apply)(const char*)) {
  if (*rest == '=') return apply(rest + 1) ? kOptionDone : kOptionFailed;
  const char* value = nullptr;
  bool last = false;
  TokenSource source = NextToken(&value, &last);
  if (source == kTokenFailed) return kOptionFailed;
  if (source == kNoToken) {
    fprintf(controlStream, "Option '--%s' needs %s\n", name, needs);
    return kOptionFailed;
  }
  return apply(value) ? kOptionDone : kOptionFailed;
}

// The option's name alone, or followed by '=' and a value.
const char* NameRest(const char* token, const char* name) {
  size_t n = std::strlen(name);
  if (std::strncmp(token, name, n) != 0) return nullptr;
  return token[n] == 0 || token[n] == '=' ? token + n : nullptr;
}

// The whole words after "--". --help and --version end the pass like -?;
// --expert, --side and --timer set up the findings on the console; every
// other word is an unknown option, so the single letters keep their meaning.
OptionResult ApplyLongOption(const char* name) {
  if (std::strcmp(name, "help") == 0) {
    PrintHelp();
    return kOptionHelp;
  }
  if (std::strcmp(name, "version") == 0) {
    PrintVersion();
    return kOptionHelp;
  }
  if (std::strcmp(name, "expert") == 0) {
    liveExpertOptions.expert = true;
    return kOptionDone;
  }
  if (const char* rest = NameRest(name, "side")) return LongValue("side", rest, "user or network", ApplyExpertSide);
  if (const char* rest = NameRest(name, "timer")) return LongValue("timer", rest, "NAME=SECONDS", ApplyExpertTimer);
  return kOptionUnknown;
}

// The next token and whether nothing at all follows it.
TokenSource NextToken(const char** token, bool* last) {
  // An open argument file is drained before the next argument is looked at. Opening a file or
  // finding its end yields no token and goes round again, so an empty file simply adds nothing. A
  // -@ token inside a file is not opened; it reaches ApplyOption and is unknown there.
  for (;;) {
    if (pass.file.file) {
      bool endedFile = false;
      ArgumentTokenResult r = ArgumentFileNextToken(pass.file, pass.token, &endedFile);
      if (r == kArgumentTooLong) {
        fprintf(controlStream, "Argument longer than %u characters in argument file \"%s\"\n", kArgumentTokenMax,
                pass.fileName);
        ArgumentFileClose(pass.file);
        return kTokenFailed;
      }
      if (r == kArgumentToken) {
        *token = pass.token;
        *last = endedFile && pass.fileNamedLast;
        // The token stays valid after the close because it lies in pass.token, outside the
        // ArgumentFile.
        if (endedFile) ArgumentFileClose(pass.file);
        return kTokenFound;
      }
      ArgumentFileClose(pass.file);
      continue;
    }
    if (pass.next >= pass.argc) return kNoToken;
    const char* argument = pass.argv[pass.next++];
    if (argument[0] == '-' && argument[1] == '@') {
      pass.fileName = argument + 2;
      // pass.next already stands behind the -@ argument here: with argc 3 and the file named at
      // index 2 it is 3, so the file is last.
      pass.fileNamedLast = pass.next >= pass.argc;
      if (!ArgumentFileOpen(pass.file, pass.fileName)) {
        fprintf(controlStream, "Cannot open argument file \"%s\"\n", pass.fileName);
        return kTokenFailed;
      }
      continue;
    }
    *token = argument;
    *last = pass.next >= pass.argc;
    return kTokenFound;
  }
}

CommandLineOutcome Classify(const char* token, bool last) {
  // Rewritten to -? so that platform-specific forms of asking for help take the same path as the
  // option.
  if (ArgumentAsksForHelp(token)) token = "-?";
  if (token[0] == '-') {
    // Every token with a leading dash ends a running number list. This must come before
    // ApplyOption, as -o and -i set the flag again.
    pass.numberList = false;
    char letter = token[1];
    OptionResult r = kOptionUnknown;
    if (letter == '-')
      r = ApplyLongOption(token + 2);
    else if (letter)
      r = ApplyOption(letter, token + 2);
    switch (r) {
      case kOptionDone: return kCommandLineRun;
      case kOptionHelp: return kCommandLineHelp;
      case kOptionExtract: return kCommandLineExtract;
      case kOptionFailed: return kCommandLineFailed;
      case kOptionUnknown: break;
    }
    fprintf(controlStream, "Unknown option '%s'\n", token);
    return kCommandLineFailed;
  }
  // Tested before last, so in "-o 123 name" the word name becomes a trace number and not the trace
  // file name.
  if (pass.numberList) return AddTraceNumber(token) == kOptionDone ? kCommandLineRun : kCommandLineFailed;
  if (last) {
    CopyName(traceSettings.traceFileName, token);
    traceSettings.hasTraceFileName = true;
    return kCommandLineRun;
  }
  fprintf(controlStream, "Unknown option '%s'\n", token);
  return kCommandLineFailed;
}

// --side and --timer shape what --expert does.
bool ExpertOptionsAgree() {
  const LiveExpertOptions& e = liveExpertOptions;
  if (e.expert) return true;
  if (e.sideGiven) fputs("--side goes with --expert\n", controlStream);
  else if (e.timerGiven) fputs("--timer goes with --expert\n", controlStream);
  return !e.sideGiven && !e.timerGiven;
}

}  // namespace

CommandLineOutcome RunCommandLinePass(int argc, const char* const* argv) {
  ArgumentFileClose(pass.file);
  pass.argc = argc;
  pass.argv = argv;
  pass.next = 1;
  pass.fileName = nullptr;
  pass.fileNamedLast = false;
  pass.numberList = false;
  pass.direction = 0;
  extractName = nullptr;
  liveExpertOptions = LiveExpertOptions{};

  for (;;) {
    const char* token = nullptr;
    bool last = false;
    TokenSource source = NextToken(&token, &last);
    if (source == kNoToken) return ExpertOptionsAgree() ? kCommandLineRun : kCommandLineFailed;
    if (source == kTokenFailed) return kCommandLineFailed;
    CommandLineOutcome outcome = Classify(token, last);
    if (outcome != kCommandLineRun) {
      ArgumentFileClose(pass.file);
      return outcome;
    }
  }
}

const char* CommandLineExtractName() { return extractName ? extractName : ""; }
