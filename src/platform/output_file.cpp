#include "platform/output_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// The folder of a name, "." for a bare name.
fs::path FolderOf(const fs::path& name) {
  fs::path folder = name.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool SharedStickyFolder(const fs::path& name) {
  std::error_code ec;
  fs::file_status folder = fs::status(FolderOf(name), ec);
  if (ec) return false;
  fs::perms p = folder.permissions();
  return (p & fs::perms::others_write) != fs::perms::none && (p & fs::perms::sticky_bit) != fs::perms::none;
}

bool CopyPath(char* out, const std::string& text) {
  if (text.size() + 1 > kOutputPathMax) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

FILE* OpenOutputStream(const char* name, const char* mode, int* error) {
  errno = 0;
  FILE* file = SharedStickyFolder(name) ? PlatformOpenWithoutLinks(name, mode) : std::fopen(name, mode);
  *error = file ? 0 : (errno ? errno : ENOENT);
  return file;
}

const char* OutputErrorText(int error) {
  if (error == ELOOP) return "a symbolic link in a folder that everybody may write is not followed";
  return std::strerror(error);
}

bool SameOutputFile(const char* a, const char* b) {
  std::error_code ec, ecA, ecB;
  bool aExists = fs::exists(a, ecA), bExists = fs::exists(b, ecB);
  if (aExists && bExists) return fs::equivalent(a, b, ec) && !ec;
  if (aExists || bExists) return false;
  fs::path pa = fs::weakly_canonical(fs::absolute(a, ecA), ecA);
  fs::path pb = fs::weakly_canonical(fs::absolute(b, ecB), ecB);
  return !ecA && !ecB && pa == pb;
}

namespace {
// The temporary files open at a time, each in a slot of the quit removal.
bool removalSlotTaken[kQuitRemovalSlots] = {};

void ReleaseRemovalSlot(ReplacingOutput& out) {
  if (out.removalSlot < 0) return;
  QuitRemovalClear(static_cast<uint32_t>(out.removalSlot));
  removalSlotTaken[out.removalSlot] = false;
  out.removalSlot = -1;
}

void TakeRemovalSlot(ReplacingOutput& out) {
  for (uint32_t i = 0; i < kQuitRemovalSlots; ++i) {
    if (removalSlotTaken[i] || !QuitRemovalSet(i, out.temporary)) continue;
    removalSlotTaken[i] = true;
    out.removalSlot = static_cast<int>(i);
    return;
  }
}
}  // namespace

int ReplacingOutputOpen(ReplacingOutput& out, const char* name, const char* mode, OutputCreation creation) {
  out = ReplacingOutput{};
  std::error_code ec;
  bool link = fs::is_symlink(fs::symlink_status(name, ec));
  bool shared = SharedStickyFolder(name);
  if (link && shared) return ELOOP;
  // A device or a FIFO is written as it is, and never removed; it is tried
  // first, so that nothing is created where it was meant.
  bool regular = false;
  errno = 0;
  out.file = PlatformOpenExistingDevice(name, mode, !shared, &regular);
  if (out.file) return 0;
  if (!regular) {
    int error = errno ? errno : ENOENT;
    if (error != ENOENT || creation == kOutputMustExist) return error;
  }
  fs::path target = name;
  if (link) {
    // A link of the user's own: its target is replaced, as writing through
    // the link would have changed it.
    target = fs::weakly_canonical(fs::absolute(target, ec), ec);
    if (ec) return ec.value() ? ec.value() : ENOENT;
  }
  fs::file_status status = fs::status(target, ec);
  bool exists = regular && fs::is_regular_file(status);
  if (!CopyPath(out.target, target.string())) return ENAMETOOLONG;
  // The temporary file is created new (never through a link) in the same
  // folder, so the rename replaces the target in one step. Its own short name
  // fits wherever the target's name does, however long that is. In place of
  // a file it is readable by its owner alone until it has the file's mode.
  fs::path folder = target.parent_path();
  std::string stem = (folder.empty() ? std::string() : folder.string() + "/") + ".vorn";
  uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 32; ++attempt) {
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>((seed >> 4) + attempt * 7919u));
    if (!CopyPath(out.temporary, stem + suffix)) return ENAMETOOLONG;
    errno = 0;
    out.file = PlatformCreateNew(out.temporary, mode, exists);
    if (out.file) break;
    if (errno != EEXIST) return errno ? errno : ENOENT;
  }
  if (!out.file) return EEXIST;
  out.replaces = true;
  TakeRemovalSlot(out);
  if (exists) fs::permissions(out.temporary, status.permissions(), ec);  // the file keeps its mode
  return 0;
}

int ReplacingOutputCommit(ReplacingOutput& out) {
  FILE* file = out.file;
  out.file = nullptr;
  int error = 0;
  errno = 0;
  if (file && std::fclose(file) != 0) error = errno ? errno : EIO;
  if (!out.replaces) return error;
  out.replaces = false;
  if (!error) {
    std::error_code ec;
    fs::rename(out.temporary, out.target, ec);
    if (ec) error = ec.value() ? ec.value() : EIO;
  }
  if (error) std::remove(out.temporary);
  ReleaseRemovalSlot(out);
  return error;
}

void ReplacingOutputAbandon(ReplacingOutput& out) {
  if (out.file) std::fclose(out.file);
  out.file = nullptr;
  if (out.replaces) std::remove(out.temporary);
  out.replaces = false;
  ReleaseRemovalSlot(out);
}
