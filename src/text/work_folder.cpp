#include "text/work_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/statfs.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "text/folder_handle.h"
#include "text/paths.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDefaultName = "Quarn";
// The default folder of earlier versions, in the system's temporary folder, which settings
// files still name: shared by every user, so the private default takes its place.
constexpr const char* kSharedDefaultName = "DudeDirav";
constexpr const char* kCopyPrefix = "copy-";
constexpr const char* kMakingPrefix = "making-";
constexpr const char* kLockName = ".lock";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

bool EndsWithAnyCase(const std::string& name, std::string_view tail) {
  if (name.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), name.end() - static_cast<std::ptrdiff_t>(tail.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

bool SameNameAnyCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && EndsWithAnyCase(a, b);
}

std::string SystemReason() {
  return std::strerror(errno);
}

// Removes the work files directly inside `folder`, through its descriptor.
void EraseWorkFilesIn(const FolderHandle& folder) {
  std::vector<std::string> matches;
  folder.ForEachEntry([&](const std::string& name) {
    if (IsWorkFileName(name)) matches.push_back(name);
  });
  for (const std::string& name : matches) folder.RemoveOwnFile(name);
}

WorkFolderHook& Hook() {
  static WorkFolderHook hook = nullptr;
  return hook;
}

// A folder of this copy inside a temporary folder, held by descriptor with the folder it is
// in, and the lock that marks it in use.
struct CopyFolder {
  std::string base;  // the temporary folder, as the settings name it
  std::string path;
  std::string name;
  std::shared_ptr<FolderHandle> parent;
  std::shared_ptr<FolderHandle> folder;
  int lock = -1;
};

// The folders this process holds. A child forked from it is another copy: it inherits the
// list but not the folders, and closing its descriptors leaves the parent's locks held.
std::vector<CopyFolder>& HeldCopies() {
  static std::vector<CopyFolder> held;
  static pid_t owner = getpid();
  if (owner != getpid()) {
    for (const CopyFolder& copy : held) close(copy.lock);
    held.clear();
    owner = getpid();
  }
  return held;
}

const CopyFolder* HeldCopyAt(const std::string& folder) {
  for (const CopyFolder& copy : HeldCopies())
    if (copy.path == folder) return &copy;
  return nullptr;
}

int& WriteFault() {
  static int error = 0;
  return error;
}

bool SameFolder(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return !ec && same;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the lock of a copy folder; -1 when another running copy holds it. A lock file is
// made only with the folder (`make`); one missing is a copy's that ended before it was made.
int LockCopyFolder(const FolderHandle& folder, bool make) {
  const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (make ? O_CREAT | O_EXCL : 0);
  const int fd = openat(folder.Fd(), kLockName, flags, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int code = errno;
    close(fd);
    errno = code;
    return -1;
  }
  return fd;
}

// Renames the entry without replacing anything at the new name.
bool RenameOnce(const FolderHandle& parent, const std::string& from, const std::string& to) {
  if (renameat2(parent.Fd(), from.c_str(), parent.Fd(), to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: the new name is this copy's own random one.
  struct stat st {};
  return fstatat(parent.Fd(), to.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 &&
         renameat(parent.Fd(), from.c_str(), parent.Fd(), to.c_str()) == 0;
}

// Removes a copy's folder: its work files and its lock, and the folder itself when nothing
// else is left in it and its name still leads to it.
void RemoveCopyFolder(const FolderHandle& parent, const std::string& name,
                      const FolderHandle& folder) {
  EraseWorkFilesIn(folder);
  unlinkat(folder.Fd(), kLockName, 0);
  if (parent.Names(name, folder)) unlinkat(parent.Fd(), name.c_str(), AT_REMOVEDIR);
}

// Six characters for a folder's name that no other copy is likely to pick.
std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string suffix;
  for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
}

// Lets go of the held folders that are no longer at their names (erased by the exit question
// or by hand, or moved away); what is left in one is erased through its descriptor.
void ForgetRemovedCopies() {
  std::erase_if(HeldCopies(), [](const CopyFolder& copy) {
    const bool gone = !copy.parent->Names(copy.name, *copy.folder);
    if (gone) {
      RemoveCopyFolder(*copy.parent, copy.name, *copy.folder);
      close(copy.lock);
    }
    return gone;
  });
}

std::optional<std::string> MakeCopyFolder(const std::string& base,
                                          std::shared_ptr<FolderHandle> parent,
                                          std::string* reason) {
  ForgetRemovedCopies();
  struct stat base_st {};
  fstat(parent->Fd(), &base_st);
  for (const CopyFolder& copy : HeldCopies()) {
    struct stat held {};
    if (fstat(copy.parent->Fd(), &held) == 0 && SameFile(held, base_st)) return copy.path;
  }
  auto fail = [&]() -> std::optional<std::string> {
    if (reason) *reason = base + " cannot hold a new folder: " + SystemReason();
    return std::nullopt;
  };
  // Made under a name that another copy's exit passes over, and named as a copy's folder
  // only once it is locked: an exit that erases idle copies' folders meanwhile would take an
  // unlocked "copy-" folder for one of them.
  const std::string suffix = RandomSuffix();
  const std::string making = kMakingPrefix + suffix;
  if (mkdirat(parent->Fd(), making.c_str(), 0700) != 0) return fail();
  if (Hook()) Hook()(WorkFolderMoment::CopyFolderMade, JoinPath(base, making));
  auto folder = std::make_shared<FolderHandle>();
  if (!OpenOwnFolderAt(*parent, making, *folder)) return fail();
  const int lock = LockCopyFolder(*folder, true);
  const std::string name = kCopyPrefix + suffix;
  if (lock < 0 || !RenameOnce(*parent, making, name)) {
    auto failed = fail();
    if (lock >= 0) close(lock);
    RemoveCopyFolder(*parent, making, *folder);
    return failed;
  }
  const std::string path = JoinPath(base, name);
  HeldCopies().push_back(CopyFolder{base, path, name, std::move(parent), std::move(folder), lock});
  return path;
}

// The default folder of earlier versions, in the system's temporary folder, which settings
// files still name: shared by every user, so the private default takes its place.
bool IsSharedDefault(const std::string& folder) {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  return !ec && (folder == (temp / kSharedDefaultName).string() || folder == "/tmp/DudeDirav");
}

bool Refuse(const std::string& folder, const std::string& why, std::string* reason) {
  if (reason) *reason = folder + " " + why;
  return false;
}

// Opens the default folder in the cache folder `cache`, making it as a folder of the user's
// own. A link the user made at its name (to a larger disk) is followed, as they meant; a link
// that anyone else could have put there is removed.
bool OpenDefaultFolderIn(const FolderHandle& cache, FolderHandle& folder, std::string* reason) {
  const fs::path path = DefaultTempFolder();
  const std::string name = path.filename().string();
  return IsOwnLinkAt(cache, name) ? OpenLinkedFolderAt(cache, name, path.string(), folder, reason)
                                  : OpenPrivateFolderAt(cache, name, path.string(), folder, reason);
}

// Opens the default folder, making it as a folder of the user's own; `cache` gets the folder
// it is in.
bool OpenDefaultFolder(FolderHandle& cache, FolderHandle& folder, std::string* reason) {
  const fs::path path = DefaultTempFolder();
  return OpenNamedFolder(path.parent_path().string(), cache, reason) &&
         OpenDefaultFolderIn(cache, folder, reason);
}

// A folder the user chose. One in which any account may rename files (writable by others,
// without the sticky bit that keeps each file to its owner) is refused: another account could
// swap the work files under the results. In one that another account owns, or in a sticky
// one, only this copy's private folder is used.
bool OpenChosenFolder(const std::string& folder, FolderHandle& handle, std::string* reason) {
  if (!OpenNamedFolder(folder, handle, reason)) return false;
  struct stat st {};
  if (fstat(handle.Fd(), &st) != 0)
    return Refuse(folder, "cannot be examined: " + SystemReason(), reason);
  const bool others_write =
      (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && st.st_gid != getegid());
  if (others_write && (st.st_mode & S_ISVTX) == 0)
    return Refuse(folder, "may be written by other users and is not sticky", reason);
  return true;
}

// Why the entry at a work file's name is not to be replaced, or empty when it may go: a
// link (never followed), or an earlier work file of the user's with no other name.
std::string RefusalOfEntry(const FolderHandle& folder, const std::string& name) {
  struct stat st {};
  if (fstatat(folder.Fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  if (S_ISLNK(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (st.st_uid != geteuid()) return "it belongs to another user";
  if (st.st_nlink != 1) return "the file has another name as well";
  return {};
}

// A work file this copy made: the folder it was made in, held open, its name there, and
// the file itself (its device and inode).
struct MadeWorkFile {
  std::shared_ptr<FolderHandle> folder;
  std::string name;
  dev_t device = 0;
  ino_t inode = 0;
};

// The work files this copy made, by path: what a reader of a path reads.
class MadeWorkFiles {
 public:
  void Note(const std::string& path, MadeWorkFile made) {
    const std::lock_guard lock(mutex_);
    files_[path] = std::move(made);
  }
  std::optional<MadeWorkFile> Find(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, MadeWorkFile> files_;
};

MadeWorkFiles& Made() {
  static MadeWorkFiles made;
  return made;
}

bool IsFile(const struct stat& st, const MadeWorkFile& made) {
  return st.st_dev == made.device && st.st_ino == made.inode;
}

// A descriptor opened for reading without waiting on what is not a regular file, made to
// wait on reads again; -1 (closed) when it is not a regular file.
int ReadingRegularFile(int fd) {
  struct stat st {};
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
                  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

constexpr int kReadFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The folder of the work file `path`: this copy's own when the file is in it, otherwise the
// folder at its name.
std::shared_ptr<FolderHandle> WorkFileFolder(const std::string& path, std::string* reason) {
  const std::string folder = fs::path(path).parent_path().string();
  if (const CopyFolder* copy = HeldCopyAt(folder)) return copy->folder;
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (reason) *reason = SystemReason();
    return nullptr;
  }
  return std::make_shared<FolderHandle>(fd);
}

}  // namespace

bool IsWorkFileName(const std::string& name) {
  for (std::string_view kind : kWorkFileKinds)
    if (EndsWithAnyCase(name, kind)) return true;
  return false;
}

std::string DefaultTempFolder() {
  std::string cache = Environment("XDG_CACHE_HOME");
  if (cache.empty() && !Environment("HOME").empty())
    cache = JoinPath(Environment("HOME"), ".cache");
  if (!cache.empty()) return JoinPath(cache, kDefaultName);
  // No folder of the user's own is known: a name of this user's in the system's one.
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  return JoinPath(temp.string(), "quarn-" + std::to_string(geteuid()));
}

bool MakePrivateFolder(const std::string& folder, std::string* reason) {
  const fs::path path(folder);
  FolderHandle parent;
  FolderHandle made;
  const std::string above = path.has_parent_path() ? path.parent_path().string() : ".";
  return OpenNamedFolder(above, parent, reason) &&
         OpenPrivateFolderAt(parent, path.filename().string(), folder, made, reason);
}

bool BelongsToAnotherUser(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && st.st_uid != geteuid();
}

std::string WorkFolderRefusal(const std::string& reason) {
  return "Error.  The work folder cannot be used: " + reason + ".";
}

std::optional<std::string> WorkFolderOf(const std::string& temp_folder, std::string* reason) {
  const std::string base = DefaultTempFolder();
  const bool is_default =
      temp_folder.empty() || SameFolder(temp_folder, base) || IsSharedDefault(temp_folder);
  // Another copy's exit may remove an empty default folder just as this one opens it; a
  // folder made in it would then have nowhere to go, so it is opened once more.
  for (int attempt = 0;; ++attempt) {
    auto folder = std::make_shared<FolderHandle>();
    FolderHandle cache;
    const bool opened = is_default ? OpenDefaultFolder(cache, *folder, reason)
                                   : OpenChosenFolder(temp_folder, *folder, reason);
    if (!opened) return std::nullopt;
    std::optional<std::string> copy =
        MakeCopyFolder(is_default ? base : temp_folder, std::move(folder), reason);
    if (copy || errno != ENOENT || attempt > 0) return copy;
  }
}

void EraseIdleWorkFiles() {
  EraseOwnWorkFolders();
  const fs::path base = DefaultTempFolder();
  FolderHandle folder;
  const int cache_fd = open(base.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (cache_fd < 0) return;
  const FolderHandle cache(cache_fd);
  const std::string name = base.filename().string();
  const bool opened = IsOwnLinkAt(cache, name) ? OpenDefaultFolderIn(cache, folder, nullptr)
                                               : OpenOwnFolderAt(cache, name, folder);
  if (!opened) return;
  EraseWorkFilesIn(folder);
  std::vector<std::string> copies;
  folder.ForEachEntry([&](const std::string& entry) {
    if (entry.rfind(kCopyPrefix, 0) == 0) copies.push_back(entry);
  });
  for (const std::string& entry : copies) {
    FolderHandle copy;
    struct stat st {};
    if (fstatat(folder.Fd(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
      unlinkat(folder.Fd(), entry.c_str(), 0);  // put there to be followed: never entered
      continue;
    }
    if (!OpenOwnFolderAt(folder, entry, copy)) continue;
    const int lock = LockCopyFolder(copy, false);
    const bool running = lock < 0 && errno == EWOULDBLOCK;
    if (lock >= 0) close(lock);
    if (!running) RemoveCopyFolder(folder, entry, copy);
  }
  RemoveEmptyDefaultFolder();
}

void RemoveEmptyDefaultFolder() {
  const fs::path base = DefaultTempFolder();
  const int cache_fd = open(base.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (cache_fd < 0) return;
  const FolderHandle cache(cache_fd);
  FolderHandle folder;
  const std::string name = base.filename().string();
  if (OpenOwnFolderAt(cache, name, folder) && cache.Names(name, folder))
    unlinkat(cache.Fd(), name.c_str(), AT_REMOVEDIR);
}

void EraseOwnWorkFolders() {
  std::vector<CopyFolder>& held = HeldCopies();
  for (const CopyFolder& copy : held) {
    RemoveCopyFolder(*copy.parent, copy.name, *copy.folder);
    close(copy.lock);
  }
  held.clear();
}

void EraseRecordedWorkFile(const std::string& path) {
  const fs::path file(path);
  const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
  std::shared_ptr<FolderHandle> handle;
  if (const CopyFolder* copy = HeldCopyAt(folder)) {
    handle = copy->folder;
  } else {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) return;
    handle = std::make_shared<FolderHandle>(fd);
    if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) return;
  }
  const std::string wanted = file.filename().string();
  std::string found;
  handle->ForEachEntry([&](const std::string& name) {
    if (found.empty() && SameNameAnyCase(name, wanted)) found = name;
  });
  if (!found.empty()) handle->RemoveOwnFile(found);
}

std::string WorkFileFailure(const std::string& path, const std::string& reason) {
  return "Error.  The work file " + path + " could not be written: " + reason + ".";
}

std::string WorkFileGone(const std::string& path, const std::string& reason) {
  return "Error.  The work file " + path + " is gone: " + reason + ".";
}

std::string WorkFileNotWritten(const std::string& path) {
  return "Error.  The work file " + path + " is not the one this run wrote.";
}

int OpenWrittenWorkFile(const std::string& path, WorkFileDenial* denial) {
  auto deny = [&](std::string message, bool foreign) {
    if (denial) *denial = {std::move(message), foreign};
    return -1;
  };
  struct stat at_name {};
  const bool named = !path.empty() && stat(path.c_str(), &at_name) == 0;
  const std::string gone =
      named || path.empty() ? std::string() : WorkFileGone(path, SystemReason());
  const std::optional<MadeWorkFile> made = Made().Find(path);
  if (!made) {
    const fs::path file(path);
    if (HeldCopyAt(file.parent_path().string()) != nullptr)
      return deny(WorkFileNotWritten(path), true);
    const int fd = path.empty() ? -1 : ReadingRegularFile(open(path.c_str(), kReadFlags));
    return fd >= 0 ? fd : deny(gone, false);
  }
  if (!named) return deny(gone, false);
  const int fd = ReadingRegularFile(openat(made->folder->Fd(), made->name.c_str(), kReadFlags));
  struct stat opened {};
  // The folder held open is still the one at its name, and the file in it the one made.
  if (fd < 0 || fstat(fd, &opened) != 0 || !IsFile(opened, *made) || !IsFile(at_name, *made)) {
    if (fd >= 0) close(fd);
    return deny(WorkFileNotWritten(path), true);
  }
  return fd;
}

std::optional<std::string> WorkFileRefusal(const std::string& path) {
  WorkFileDenial denial;
  const int fd = OpenWrittenWorkFile(path, &denial);
  if (fd >= 0) {
    close(fd);
    return std::nullopt;
  }
  if (denial.message.empty()) return std::nullopt;
  return denial.message;
}

void SetWorkFolderHook(WorkFolderHook hook) {
  Hook() = hook;
}

void SetWorkFileWriteFault(int error) {
  WriteFault() = error;
}

namespace {

// Whether taking a file's room ahead of its writes saves time where it lies: on ext4, the
// file system this was measured on, a write into room the file already has skips finding
// blocks for each page (a year's records took two fifths less of the system's time). A file
// system in memory gives every page zeroed as its room is taken, and the writes then cost
// more; others (a compressing btrfs writes such room uncompressed) are left as they are.
bool TakesRoomAhead(int fd) {
#if defined(__linux__)
  struct statfs where {};
  return fstatfs(fd, &where) == 0 && where.f_type == EXT4_SUPER_MAGIC;
#else
  (void)fd;
  return false;
#endif
}

}  // namespace

WorkFileOutput::~WorkFileOutput() {
  Release();
}

void WorkFileOutput::Release() {
  if (fd_ < 0) return;
  GiveBackRoom();
  close(fd_);
  fd_ = -1;
}

WorkFileOutput::WorkFileOutput(WorkFileOutput&& other) noexcept {
  *this = std::move(other);
}

WorkFileOutput& WorkFileOutput::operator=(WorkFileOutput&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    written_ = other.written_;
    reserved_ = other.reserved_;
    reserving_ = other.reserving_;
    asked_room_ = other.asked_room_;
  }
  return *this;
}

bool WorkFileOutput::Create(const std::string& path, std::string* reason) {
  Release();
  path_ = path;
  written_ = 0;
  reserved_ = 0;
  asked_room_ = false;
  auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  const std::string name = fs::path(path).filename().string();
  // Only the kinds that the exit question erases are made.
  assert(IsWorkFileName(name));
  const std::shared_ptr<FolderHandle> folder = WorkFileFolder(path, reason);
  if (!folder) return false;
  // Made anew, never through what is at its name: a link or an earlier work file there is
  // removed first; a pipe, a folder or a file with another name is refused.
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 2; ++attempt) {
    fd = openat(folder->Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0600);
    if (fd >= 0) break;
    if (errno != EEXIST) return fail(SystemReason());
    const std::string refusal = RefusalOfEntry(*folder, name);
    if (!refusal.empty()) return fail(refusal);
    if (unlinkat(folder->Fd(), name.c_str(), 0) != 0 && errno != ENOENT)
      return fail(SystemReason());
  }
  if (fd < 0) return fail(std::strerror(EEXIST));
  fd_ = fd;
  // What the results are read from: this file, in this folder, whatever is later put at
  // their names.
  struct stat made {};
  if (fstat(fd, &made) == 0) Made().Note(path, {folder, name, made.st_dev, made.st_ino});
  reserving_ = TakesRoomAhead(fd);
  if (Hook()) Hook()(WorkFolderMoment::WorkFileMade, path);
  return true;
}

bool WorkFileOutput::StillAtItsName(std::string* reason) const {
  auto gone = [&](const std::string& why) {
    if (reason) *reason = why;
    return false;
  };
  struct stat written {};
  struct stat at_name {};
  if (fd_ < 0 || fstat(fd_, &written) != 0) return gone("the file is not open");
  // The results are read back through the name: it must still lead to what was written.
  if (stat(path_.c_str(), &at_name) != 0) return gone(SystemReason());
  if (written.st_nlink == 0 || !SameFile(written, at_name))
    return gone("another file has taken its name");
  return true;
}

bool WorkFileOutput::Write(std::string_view bytes, std::string* reason) {
  if (fd_ < 0) {
    if (reason) *reason = "the file is not open";
    return false;
  }
  if (WriteFault() != 0) {
    if (reason) *reason = std::strerror(WriteFault());
    return false;
  }
  Reserve(bytes.size());
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (reason) *reason = std::strerror(n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
    written_ += static_cast<std::uint64_t>(n);
  }
  return true;
}

void WorkFileOutput::Reserve(std::size_t bytes) {
#if defined(__linux__)
  // A little at a time, so that a disk that is nearly full fails the run where writing would.
  constexpr std::uint64_t kAhead = std::uint64_t{2} << 20;
  if (!reserving_ || written_ + bytes <= reserved_) return;
  const std::uint64_t more = (written_ + bytes - reserved_ + kAhead - 1) / kAhead * kAhead;
  asked_room_ = true;
  // Where the room cannot be taken (a full disk), the writes say so themselves.
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_),
                static_cast<off_t>(more)) != 0) {
    reserving_ = false;
    return;
  }
  reserved_ += more;
#else
  (void)bytes;
#endif
}

void WorkFileOutput::GiveBackRoom() {
  // Cutting the file at its own length frees what lies past it; what was written stays. Where
  // that fails, the file is still whole, with room past its end.
  if (asked_room_) {
    [[maybe_unused]] const int cut = ftruncate(fd_, static_cast<off_t>(written_));
  }
  reserved_ = 0;
  asked_room_ = false;
}

void WorkFileOutput::CutTo(std::uint64_t length) {
  if (fd_ < 0 || length >= written_) return;
  if (ftruncate(fd_, static_cast<off_t>(length)) != 0) return;
  written_ = length;
  // Later writes go on from the cut, not after what was cut off.
  lseek(fd_, static_cast<off_t>(length), SEEK_SET);
}

bool WorkFileOutput::Close(std::string* reason) {
  if (fd_ < 0) return true;
  GiveBackRoom();
  const int result = close(fd_);
  fd_ = -1;
  if (result == 0) return true;
  if (reason) *reason = std::strerror(errno);
  return false;
}

bool WriteWorkFile(const std::string& path, std::string_view bytes, std::string* reason) {
  WorkFileOutput out;
  return out.Create(path, reason) && out.Write(bytes, reason) && out.Close(reason);
}

}  // namespace quarn
