// The version of the build: one number for the whole project, and the commit.
#pragma once

#include <cstdio>

// "1.0.0" (the project's version).
const char* ProgramVersion();
// The commit the build was configured from, or "unknown".
const char* ProgramCommit();
// "<program> <version> (commit <commit>)" and a line end, on the stream.
void PrintProgramVersion(FILE* stream, const char* program);
