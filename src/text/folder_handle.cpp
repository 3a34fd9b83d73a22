#include "text/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarn {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool Refuse(const std::string& folder, const std::string& why, std::string* reason) {
  if (reason) *reason = folder + " " + why;
  return false;
}

std::string SystemReason() {
  return std::strerror(errno);
}

}  // namespace

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) close(fd_);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool FolderHandle::Names(const std::string& name, const FolderHandle& other) const {
  struct stat at_name {};
  struct stat held {};
  return fstatat(fd_, name.c_str(), &at_name, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstat(other.fd_, &held) == 0 && S_ISDIR(at_name.st_mode) &&
         at_name.st_dev == held.st_dev && at_name.st_ino == held.st_ino;
}

void FolderHandle::ForEachEntry(const std::function<void(const std::string&)>& visit) const {
  // The listing reads through a descriptor of its own, so that this one keeps its position.
  const int listing = openat(fd_, ".", kFolderFlags);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") visit(name);
  }
  closedir(dir);
}

bool FolderHandle::RemoveOwnFile(const std::string& name) const {
  struct stat st {};
  if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != geteuid())
    return false;
  return unlinkat(fd_, name.c_str(), 0) == 0;
}

bool OpenNamedFolder(const std::string& path, FolderHandle& folder, std::string* reason) {
  // Each missing part is made for the user alone (the umask can only take from 0700).
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return Refuse(path, "cannot be created: " + SystemReason(), reason);
    if (slash == std::string::npos) break;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return Refuse(
        path, errno == ENOTDIR ? "is not a folder" : "cannot be opened: " + SystemReason(), reason);
  }
  folder = FolderHandle(fd);
  return true;
}

namespace {

// The folder opened as `fd` (closed unless taken) as a private folder of the user's.
bool TakePrivateFolder(int fd, const std::string& shown, FolderHandle& folder,
                       std::string* reason) {
  FolderHandle opened(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0) return Refuse(shown, "cannot be examined: " + SystemReason(), reason);
  if (st.st_uid != geteuid()) return Refuse(shown, "belongs to another user", reason);
  // Earlier versions, or the usual umask of a folder made by hand, left it open to others;
  // closed through the descriptor, so that nothing put at its name is changed instead.
  if ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0)
    return Refuse(shown, "cannot be made private: " + SystemReason(), reason);
  folder = std::move(opened);
  return true;
}

}  // namespace

bool IsOwnLinkAt(const FolderHandle& parent, const std::string& name) {
  struct stat link {};
  struct stat in {};
  return fstatat(parent.Fd(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(link.st_mode) && link.st_uid == geteuid() && fstat(parent.Fd(), &in) == 0 &&
         in.st_uid == geteuid() && (in.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool OpenLinkedFolderAt(const FolderHandle& parent, const std::string& name,
                        const std::string& shown, FolderHandle& folder, std::string* reason) {
  const int fd = openat(parent.Fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return Refuse(shown, "is a symbolic link to a folder that cannot be opened: " + SystemReason(),
                  reason);
  }
  return TakePrivateFolder(fd, shown, folder, reason);
}

bool OpenPrivateFolderAt(const FolderHandle& parent, const std::string& name,
                         const std::string& shown, FolderHandle& folder, std::string* reason) {
  const char* entry = name.c_str();
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (mkdirat(parent.Fd(), entry, 0700) != 0 && errno != EEXIST)
      return Refuse(shown, "cannot be created: " + SystemReason(), reason);
    const int fd = openat(parent.Fd(), entry, kFolderFlags);
    if (fd >= 0) return TakePrivateFolder(fd, shown, folder, reason);
    struct stat st {};
    const bool link =
        fstatat(parent.Fd(), entry, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    if (!link) {
      return Refuse(shown,
                    errno == ENOTDIR ? "is not a folder" : "cannot be opened: " + SystemReason(),
                    reason);
    }
    // Whoever put a link here meant the program to work in the folder it names. (The default
    // folder follows a link the user made themselves, IsOwnLinkAt, before it comes here.)
    if (unlinkat(parent.Fd(), entry, 0) != 0)
      return Refuse(shown, "is a symbolic link that cannot be removed: " + SystemReason(), reason);
  }
  return Refuse(shown, "is replaced by a symbolic link as soon as it is removed", reason);
}

bool OpenOwnFolderAt(const FolderHandle& parent, const std::string& name, FolderHandle& folder) {
  const int fd = openat(parent.Fd(), name.c_str(), kFolderFlags);
  if (fd < 0) return false;
  FolderHandle opened(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid()) return false;
  folder = std::move(opened);
  return true;
}

}  // namespace quarn
