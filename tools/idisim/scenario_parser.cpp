// Reading a scenario: one directive a line, words separated by blanks, '#'
// to the end of the line a comment. A word may hold double-quoted parts, in
// which blanks and '#' are kept; inside them \" is a quote, \\ a backslash
// and \xHH a byte.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idisim.h"

namespace {
// Turns a scenario file into calls of the registered directive parsers. LoadScenario joins and
// numbers the lines, SplitWords cuts them into words, and the first word picks the parser from the
// table that RegisterDirective fills. All directives must be registered before loading. Errors
// come back as text, and the first one ends the reading. Fail, ParseNumber and SplitKeyValue are
// the helpers that parsers share.
struct Directive {
  const char* name;
  DirectiveParser parse;
};

std::vector<Directive>& Directives() {
  // Made on first use, so a registration that runs while other files' globals are still being set
  // up finds the table ready.
  static std::vector<Directive> table;
  return table;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool SplitWords(const std::string& text, std::vector<std::string>* words, std::string* error) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
    if (i >= text.size() || text[i] == '#') break;
    std::string word;
    bool quoted = false;
    while (i < text.size()) {
      char c = text[i];
      // A '#' ends a word even in its middle: a#b gives the word a and a comment.
      if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '#')) break;
      if (c == '"') {
        // Quotes only switch the mode and are not kept, so a"b c"d is the single word "ab cd", and
        // a bare pair of quotes gives an empty word.
        quoted = !quoted;
        ++i;
        continue;
      }
      if (quoted && c == '\\' && i + 1 < text.size()) {
        char e = text[i + 1];
        if (e == '"' || e == '\\') {
          word += e;
          i += 2;
          continue;
        }
        // Needs two hex digits: \x41 becomes 'A'. Otherwise the backslash is kept as an ordinary
        // character.
        if (e == 'x' && i + 3 < text.size() && HexValue(text[i + 2]) >= 0 && HexValue(text[i + 3]) >= 0) {
          word += static_cast<char>(HexValue(text[i + 2]) * 16 + HexValue(text[i + 3]));
          i += 4;
          continue;
        }
      }
      word += c;
      ++i;
    }
    if (quoted) {
      *error = "unterminated quoted text";
      return false;
    }
    words->push_back(word);
  }
  return true;
}
}  // namespace

bool RegisterDirective(const char* name, DirectiveParser parse) {
  Directives().push_back({name, parse});
  return true;
}

// Always false, so that a parser can set the reason and return in one statement.
bool Fail(std::string* error, const std::string& reason) {
  *error = reason;
  return false;
}

// Takes decimal or 0x numbers up to and including max. On false, value is left unchanged.
bool ParseNumber(const std::string& text, uint64_t max, uint64_t* value) {
  if (text.empty()) return false;
  const char* start = text.c_str();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    start += 2;
  }
  // strtoull would accept a sign and wrap a negative number round to a large one.
  if (*start == '-' || *start == '+') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = strtoull(start, &end, base);
  // The whole word must be used up: "12a" fails because end stops at the 'a'. errno catches values
  // too large for the type.
  if (errno != 0 || end == start || *end != 0 || v > max) return false;
  *value = v;
  return true;
}

bool SplitKeyValue(const std::string& word, std::string* key, std::string* value) {
  size_t equals = word.find('=');
  // The key must not be empty but the value may be: "times=" is accepted.
  if (equals == std::string::npos || equals == 0) return false;
  *key = word.substr(0, equals);
  *value = word.substr(equals + 1);
  return true;
}

bool LoadScenario(const char* path, std::string* error) {
  FILE* file = fopen(path, "r");
  if (!file) {
    *error = std::string(path) + ": cannot open: " + strerror(errno);
    return false;
  }
  std::string text;
  int lineNumber = 0;
  bool ok = true;
  char buffer[4096];
  bool lineDone = true;
  while (ok && fgets(buffer, sizeof buffer, file)) {
    if (lineDone) {
      text.clear();
      ++lineNumber;
    }
    text += buffer;
    lineDone = !text.empty() && text.back() == '\n';
    // A line longer than the buffer arrives in pieces; they are joined until the newline or the
    // end of the file, and count as one line.
    if (!lineDone && !feof(file)) continue;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    lineDone = true;

    ScenarioLine line;
    line.file = path;
    line.number = lineNumber;
    std::string reason;
    if (!SplitWords(text, &line.words, &reason)) {
      ok = false;
    } else if (!line.words.empty()) {
      const Directive* found = nullptr;
      // Runs through the whole table, so the last of several equal names wins.
      for (const Directive& d : Directives())
        if (line.words[0] == d.name) found = &d;
      if (!found)
        reason = "unknown directive '" + line.words[0] + "'";
      else if (!found->parse(line, &reason) && reason.empty())
        reason = "malformed arguments";
      // The reason decides, not the parser's result: a parser that succeeds must leave it empty.
      ok = reason.empty();
    }
    if (!ok) *error = std::string(path) + ":" + std::to_string(lineNumber) + ": " + reason;
  }
  fclose(file);
  return ok;
}
