#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace quarn {

// A folder held open by its descriptor. Whatever is later put at the folder's name (a link,
// another folder), what is made, listed and removed through the handle stays in the folder
// that was opened.
class FolderHandle {
 public:
  FolderHandle() = default;
  explicit FolderHandle(int fd) : fd_(fd) {}
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }
  // Whether `name` in this folder is the folder `other` holds, not a link or another folder
  // put at its name.
  bool Names(const std::string& name, const FolderHandle& other) const;
  // Calls `visit` with the name of every entry but "." and "..".
  void ForEachEntry(const std::function<void(const std::string&)>& visit) const;
  // Removes the entry `name` if it is a regular file of this user's; false otherwise.
  bool RemoveOwnFile(const std::string& name) const;

 private:
  int fd_ = -1;
};

// Opens the folder at `path`, which the user named (the cache folder, a folder of the
// settings), making it and its missing parents for the user alone; links on the way are the
// user's own. False with the reason, naming the folder, in *reason.
bool OpenNamedFolder(const std::string& path, FolderHandle& folder, std::string* reason);

// Opens, making it when missing, the folder `name` inside `parent` as a folder of the user's
// own: never through a link (a link at its name is removed and the folder made in its place),
// owned by the user, mode 0700 (a folder of the user's that others may enter is closed to
// them). `shown` is its path for the reason. False with the reason in *reason.
bool OpenPrivateFolderAt(const FolderHandle& parent, const std::string& name,
                         const std::string& shown, FolderHandle& folder, std::string* reason);

// Whether the entry `name` in `parent` is a symbolic link that the user made: a link of
// theirs in a folder of theirs that no one else may write in, so that no one else can have
// put it there (the user's cache folder, and a link in it to a larger disk).
bool IsOwnLinkAt(const FolderHandle& parent, const std::string& name);
// Opens the folder that the user's own link `name` in `parent` leads to, as OpenPrivateFolderAt
// opens a folder: it must be the user's, and is closed to others. A link that leads nowhere
// is refused, not replaced: it is the user's, and may name a disk not mounted yet.
bool OpenLinkedFolderAt(const FolderHandle& parent, const std::string& name,
                        const std::string& shown, FolderHandle& folder, std::string* reason);

// Opens the existing folder `name` inside `parent` without following a link; false when it
// is missing, a link or not a folder of this user's.
bool OpenOwnFolderAt(const FolderHandle& parent, const std::string& name, FolderHandle& folder);

}  // namespace quarn
