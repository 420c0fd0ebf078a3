// A counting allocator for the end-to-end benchmark, loaded with LD_PRELOAD:
// every malloc, calloc, realloc, aligned allocation (and so every operator
// new) is counted, in all and on threads other than the main thread, in the
// file named by VORN_ALLOC_COUNT. The counters live in a shared mapping of
// that file, so they survive a process that ends with _Exit.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

struct Counters {
  std::atomic<uint64_t> allocations;       // all threads
  std::atomic<uint64_t> otherThreads;      // not on the main thread
  std::atomic<uint64_t> bytes;
};

Counters* counters = nullptr;
std::atomic<int> state{0};  // 0 not mapped, 1 mapping, 2 mapped, 3 no file
long mainThread = 0;

Counters* Map() {
  int s = state.load(std::memory_order_acquire);
  if (s == 2) return counters;
  if (s != 0) return nullptr;
  int expected = 0;
  if (!state.compare_exchange_strong(expected, 1)) return nullptr;
  const char* path = getenv("VORN_ALLOC_COUNT");
  int fd = path ? open(path, O_RDWR | O_CREAT, 0644) : -1;
  if (fd < 0 || ftruncate(fd, 4096) != 0) {
    state.store(3);
    return nullptr;
  }
  void* p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) {
    state.store(3);
    return nullptr;
  }
  counters = static_cast<Counters*>(p);
  state.store(2, std::memory_order_release);
  return counters;
}

void Count(size_t n) {
  Counters* c = Map();
  if (!c) return;
  c->allocations.fetch_add(1, std::memory_order_relaxed);
  c->bytes.fetch_add(n, std::memory_order_relaxed);
  if (syscall(SYS_gettid) != mainThread) c->otherThreads.fetch_add(1, std::memory_order_relaxed);
}

__attribute__((constructor)) void Start() { mainThread = syscall(SYS_gettid); }

}  // namespace

extern "C" {
void* malloc(size_t n) {
  Count(n);
  return __libc_malloc(n);
}
void* calloc(size_t k, size_t n) {
  Count(k * n);
  return __libc_calloc(k, n);
}
void* realloc(void* p, size_t n) {
  Count(n);
  return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
  Count(n);
  return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
  Count(n);
  return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
  Count(n);
  void* p = __libc_memalign(a, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}
