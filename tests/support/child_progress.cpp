#include "support/child_progress.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct StatFields {
  char state = '?';
  long long parent = -1;
  long long ticks = 0;
};

// /proc/PID/stat: "pid (name) state ppid ..." with user and system time as
// the 14th and 15th fields; the name may hold spaces and parentheses.
bool ReadStat(const std::string& path, StatFields* fields) {
  FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  char line[1024];
  size_t got = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[got] = '\0';
  const char* close = std::strrchr(line, ')');
  if (!close) return false;
  unsigned long long user = 0, system = 0;
  long long parent = -1;
  char state = '?';
  int n = std::sscanf(close + 1, " %c %lld %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &parent, &user,
                      &system);
  if (n != 4) return false;
  fields->state = state;
  fields->parent = parent;
  fields->ticks = static_cast<long long>(user + system);
  return true;
}

bool IsNumber(const char* name) { return name[0] >= '0' && name[0] <= '9'; }

bool AnyThreadRunnable(const std::string& processDirectory) {
  DIR* tasks = opendir((processDirectory + "/task").c_str());
  if (!tasks) return false;
  bool runnable = false;
  while (dirent* task = readdir(tasks)) {
    if (!IsNumber(task->d_name)) continue;
    StatFields fields;
    // R: running or ready; D: waiting for the disk, which is work too.
    if (ReadStat(processDirectory + "/task/" + task->d_name + "/stat", &fields) &&
        (fields.state == 'R' || fields.state == 'D')) {
      runnable = true;
      break;
    }
  }
  closedir(tasks);
  return runnable;
}

}  // namespace

ChildProgress SampleChildProgress() {
  ChildProgress progress;
  DIR* proc = opendir("/proc");
  if (!proc) return progress;
  // One pass over the processes; then the descendants of this one, found
  // parent by parent (vorn.exe under Wine runs below a shell and a loader).
  struct Seen {
    long long pid, parent, ticks;
    bool zombie;
  };
  constexpr int kMaxSeen = 8192;
  static Seen seen[kMaxSeen];
  int count = 0;
  while (dirent* entry = readdir(proc)) {
    if (!IsNumber(entry->d_name) || count == kMaxSeen) continue;
    StatFields fields;
    if (!ReadStat(std::string("/proc/") + entry->d_name + "/stat", &fields)) continue;
    seen[count++] = {std::atoll(entry->d_name), fields.parent, fields.ticks, fields.state == 'Z'};
  }
  closedir(proc);
  static bool descendant[kMaxSeen];
  for (int i = 0; i < count; ++i) descendant[i] = seen[i].parent == getpid();
  for (bool grew = true; grew;) {
    grew = false;
    for (int i = 0; i < count; ++i) {
      if (descendant[i]) continue;
      for (int j = 0; j < count; ++j) {
        if (descendant[j] && seen[j].pid == seen[i].parent) {
          descendant[i] = grew = true;
          break;
        }
      }
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!descendant[i]) continue;
    progress.cpuTicks += seen[i].ticks;
    if (!progress.runnable && !seen[i].zombie && AnyThreadRunnable("/proc/" + std::to_string(seen[i].pid)))
      progress.runnable = true;
  }
  return progress;
}
