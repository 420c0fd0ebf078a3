/*
 * Hands out the version and commit texts fixed at build time, singly or as one line.
 */
#include "common/program_version.h"

#include "build_version.h"

const char* ProgramVersion() { return VORN_VERSION_TEXT; }
const char* ProgramCommit() { return VORN_COMMIT_TEXT; }

void PrintProgramVersion(FILE* stream, const char* program) {
  fprintf(stream, "%s %s (commit %s)\n", program, VORN_VERSION_TEXT, VORN_COMMIT_TEXT);
}
