#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarn {

// The program's default temporary folder: "Quarn" in the user's cache folder
// ($XDG_CACHE_HOME, or ~/.cache), on disk, never a folder shared with other users. A long run
// is then limited by the disk, not by the memory that a runtime folder takes.
std::string DefaultTempFolder();

// The kinds of work file the program makes, by the end of their names (any letter case):
// the concentrations (.TMP), their integrals (.ITG) and each occupant's instantaneous,
// cumulative and average exposure (.EMP, .CMP, .ave). A work file is made only under one of
// these, and the exit question's Yes erases exactly these: a new kind is added here.
inline constexpr const char* kWorkFileKinds[] = {".TMP", ".ITG", ".EMP", ".CMP", ".ave"};
bool IsWorkFileName(const std::string& name);

// Creates `folder` (and its parents) when missing, with only its owner allowed in; a folder of
// this user's that others may enter is closed to them. A symbolic link at its name is
// removed and the folder made in its place; something that is not a folder, or a folder of
// another user, is refused: false with the reason, naming the folder, in *reason:
// "/x/Quarn belongs to another user".
bool MakePrivateFolder(const std::string& folder, std::string* reason);

// Whether the folder at `path` belongs to another user: one who, even where the folder is
// sticky, may remove what this program keeps in it.
bool BelongsToAnotherUser(const std::string& path);

// The message for a work folder refused with `reason`:
// "Error.  The work folder cannot be used: /x/DudeDirav belongs to another user."
std::string WorkFolderRefusal(const std::string& reason);

// The folder this copy of the program writes its work files into, given the temporary folder
// of the settings. Every copy the user runs may be given the same temporary folder, so each
// copy works in a folder of its own inside it (copy-XXXXXX), held by a lock while the copy
// runs: the default folder and a folder the user chose alike. The shared default of earlier
// versions ("DudeDirav" in the system's temporary folder) means the private one. A folder the
// user chose is refused when other users may write in it and it is not sticky. nullopt with
// the reason in *reason when the folder cannot be made or is refused. A process forked from
// this one is another copy, with folders of its own.
std::optional<std::string> WorkFolderOf(const std::string& temp_folder, std::string* reason);

// Erases what the exit question's Yes erases in the default folder: the folders of this copy
// and of copies no longer running, with their work files, and the default folder itself when
// nothing else is left in it. A running copy's files stay.
void EraseIdleWorkFiles();
// Erases the folders of this copy wherever they are (default or chosen), with the work files
// in them, and lets them go: what the exit question's Yes erases in a folder the user chose,
// where the folders of other copies are left to them. Everything goes through the folders'
// descriptors: a link put at a folder's name meanwhile is neither followed nor removed.
void EraseOwnWorkFolders();
// Removes the default folder when nothing is left in it: the cache folder then keeps nothing
// of the program's.
void RemoveEmptyDefaultFolder();
// Erases the work file `path` (found whatever its letter case) of this copy's folder, or of a
// folder of the user's that is not reached through a link.
void EraseRecordedWorkFile(const std::string& path);

// "Error.  The work file /x/RunSEN.TMP could not be written: No space left on device."
std::string WorkFileFailure(const std::string& path, const std::string& reason);
// "Error.  The work file /x/RunSEN.TMP is gone: No such file or directory."
std::string WorkFileGone(const std::string& path, const std::string& reason);
// "Error.  The work file /x/RunSEN.TMP is not the one this run wrote."
std::string WorkFileNotWritten(const std::string& path);

// Why a work file was not opened for reading.
struct WorkFileDenial {
  // WorkFileGone when nothing is at its name, WorkFileNotWritten when something else is;
  // empty when the file is there but cannot be read (the reader says so in its own words).
  std::string message;
  bool foreign = false;  // something this copy did not write is at the name
};
// Opens the work file `path` for reading, as every reader of a run's results does. A file
// this copy made is read through the folder it was made in, held open, never through a link,
// and only while both what is in that folder under its name and what is at `path` are the
// very file made (its device and inode, kept when it was made): the owner of a shared folder
// who puts a folder of its own in place of this copy's has its files refused. A file in one
// of this copy's folders that it did not make is refused too; any other file (one that
// tests or the user name) is opened by its name, not through a link. -1 with the reason in
// *denial otherwise.
int OpenWrittenWorkFile(const std::string& path, WorkFileDenial* denial);
// The message of a work file that cannot be read, or nullopt when it can (or when it cannot
// for a reason its reader names).
std::optional<std::string> WorkFileRefusal(const std::string& path);

// For tests: called at the moments when another program may act in between: a work file
// just made, before anything is written into it (where another account could put a link at
// its name), and this copy's folder just made, before it is locked (where another copy's exit
// could erase it). Null for none.
enum class WorkFolderMoment { WorkFileMade, CopyFolderMade };
using WorkFolderHook = void (*)(WorkFolderMoment moment, const std::string& path);
void SetWorkFolderHook(WorkFolderHook hook);
// For tests where no full disk can be had: every later write into a work file fails with the
// system error `error` (ENOSPC), as the system would report it; 0 for none.
void SetWorkFileWriteFault(int error);

// A work file open for writing. It is made anew at its name, never through a symbolic link
// left there (the link is removed, not the file it names), and written only through the
// descriptor it was made with: what is put at its name afterwards is never written into.
class WorkFileOutput {
 public:
  WorkFileOutput() = default;
  ~WorkFileOutput();
  WorkFileOutput(WorkFileOutput&& other) noexcept;
  WorkFileOutput& operator=(WorkFileOutput&& other) noexcept;
  WorkFileOutput(const WorkFileOutput&) = delete;
  WorkFileOutput& operator=(const WorkFileOutput&) = delete;

  // Makes the file anew, for this user alone, through the descriptor of its folder. A link or
  // an earlier work file at the name is removed; anything else that is not a regular file of
  // this user's with no other name is refused. False with the reason in *reason ("Is a
  // directory", "it is not a regular file", "it belongs to another user").
  bool Create(const std::string& path, std::string* reason);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes all the bytes; false with the system's reason (what was written before the
  // failure stays, and counts in Written).
  bool Write(std::string_view bytes, std::string* reason);
  // The bytes the file holds from its start.
  std::uint64_t Written() const { return written_; }
  // Cuts the file back to its first `length` bytes (a record that a failed write cut short).
  void CutTo(std::uint64_t length);
  // Whether the file written is still the one at its name (its folder not removed or
  // replaced meanwhile, the file not removed); false with the reason otherwise.
  bool StillAtItsName(std::string* reason) const;
  // Closes the file; false with the reason when the system reports a failed write.
  bool Close(std::string* reason);

 private:
  // Takes the file's room for `bytes` more ahead of writing them, where that saves time.
  void Reserve(std::size_t bytes);
  // Gives back the room taken past what was written, whether or not the file system gave all
  // that was asked for.
  void GiveBackRoom();
  void Release();
  int fd_ = -1;
  std::string path_;
  std::uint64_t written_ = 0;
  std::uint64_t reserved_ = 0;  // the file's room so far, from its start
  bool reserving_ = false;
  // Room was asked for: a request the file system could not meet whole (a nearly full disk)
  // may still have given part of it, past reserved_.
  bool asked_room_ = false;
};

// Makes the work file and writes the bytes into it; false with the reason.
bool WriteWorkFile(const std::string& path, std::string_view bytes, std::string* reason);

}  // namespace quarn
