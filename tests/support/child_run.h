// Runs a piece of the program that ends the process (ExtractRingSegments,
// fatal paths) in a forked child with its own working directory, and collects
// its exit code and standard output and error.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "support/run_process.h"

struct ChildResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline ChildResult RunInChild(const std::string& directory, const std::function<void()>& body) {
  std::string outPath = directory + "/.child.out", errPath = directory + "/.child.err";
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(directory.c_str()) != 0) _exit(120);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  ChildResult result;
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = ReadFileText(outPath);
  result.err = ReadFileText(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}
