// The default work folder belongs to the user alone and each running copy works in a folder
// of its own inside it.

#include "text/work_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quarn {
namespace {

namespace fs = std::filesystem;

// On disk, in the cache folder: a runtime folder is memory, and a long run would fill it.
TEST(WorkFolder, DefaultIsAPrivateFolderOfTheUserWithAFolderForThisCopy) {
  const fs::path base = DefaultTempFolder();
  EXPECT_EQ(base, fs::path(std::getenv("XDG_CACHE_HOME")) / "Quarn");
  std::string reason;
  const std::optional<std::string> copy = WorkFolderOf(base.string(), &reason);
  ASSERT_TRUE(copy) << reason;
  EXPECT_EQ(fs::path(*copy).parent_path(), base);
  EXPECT_TRUE(WriteWorkFile(*copy + "/RunSEN.TMP", "-999 \r\n", &reason)) << reason;
  EXPECT_TRUE(fs::is_empty(std::getenv("XDG_RUNTIME_DIR")));
  EXPECT_EQ(WorkFolderOf(base.string(), &reason), copy);  // the same for the copy's life
  struct stat st {};
  ASSERT_EQ(::stat(base.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700U);
  EXPECT_EQ(WorkFolderOf("/tmp/DudeDirav", &reason), copy);  // the shared one of old settings
  const std::string chosen = std::string(std::getenv("TMPDIR")) + "/chosen";
  const std::optional<std::string> in_chosen = WorkFolderOf(chosen, &reason);
  ASSERT_TRUE(in_chosen) << reason;
  EXPECT_EQ(fs::path(*in_chosen).parent_path(), chosen);  // a folder of this copy's there too
  EXPECT_EQ(WorkFolderOf(chosen, &reason), in_chosen);
  EXPECT_EQ(WorkFolderOf(base.string(), &reason), copy);  // and the default one is still held
  ASSERT_EQ(::stat(chosen.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700U);  // made for the user alone
}

// Where another account may rename files, it could swap a link in for a work file: such a
// chosen folder is refused unless it is sticky, which keeps each file to its owner.
TEST(WorkFolder, AChosenFolderOthersMayWriteInIsRefusedUnlessSticky) {
  const std::string shared = std::string(std::getenv("TMPDIR")) + "/shared";
  fs::create_directories(shared);
  ::chmod(shared.c_str(), 0777);
  std::string reason;
  EXPECT_EQ(WorkFolderOf(shared, &reason), std::nullopt);
  EXPECT_EQ(reason, shared + " may be written by other users and is not sticky");
  ::chmod(shared.c_str(), 01777);
  const std::optional<std::string> copy = WorkFolderOf(shared, &reason);
  ASSERT_TRUE(copy) << reason;
  EXPECT_EQ(fs::path(*copy).parent_path(), shared);
}

// A folder of the user's that others may enter is closed to them; a link, or a folder of
// another user, is refused by name.
TEST(WorkFolder, ALooseFolderIsMadePrivateAndAnotherUsersIsRefused) {
  const fs::path folder = fs::path(std::getenv("TMPDIR")) / "loose";
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  std::string reason;
  EXPECT_TRUE(MakePrivateFolder(folder.string(), &reason)) << reason;
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700U);

  // A link where the folder should be is removed, never entered.
  const fs::path link = fs::path(std::getenv("TMPDIR")) / "link";
  fs::create_directory_symlink(folder, link);
  ::chmod(folder.c_str(), 0755);
  EXPECT_TRUE(MakePrivateFolder(link.string(), &reason)) << reason;
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_directory(link));
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755U);
  std::ofstream(link / "file") << "x";
  EXPECT_FALSE(MakePrivateFolder((link / "file").string(), &reason));
  EXPECT_EQ(WorkFolderRefusal(reason), "Error.  The work folder cannot be used: " +
                                           (link / "file").string() + " is not a folder.");

  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  ::chmod(folder.c_str(), 0755);
  EXPECT_FALSE(MakePrivateFolder(folder.string(), &reason));
  EXPECT_EQ(reason, folder.string() + " belongs to another user");
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755U);  // not the user's to change
}

// Another copy's exit erases the folders of copies no longer running. A folder that a copy
// starting meanwhile has just made, and not yet locked, is no such folder: it is kept.
TEST(WorkFolder, AnotherCopysExitSparesTheFolderOfACopyStarting) {
  const fs::path run = fs::path(std::getenv("TMPDIR")) / "cache-of-a-starting-copy";
  fs::create_directories(run);
  ::setenv("XDG_CACHE_HOME", run.c_str(), 1);
  SetWorkFolderHook([](WorkFolderMoment moment, const std::string&) {
    if (moment == WorkFolderMoment::CopyFolderMade) EraseIdleWorkFiles();
  });
  std::string reason;
  const std::optional<std::string> copy = WorkFolderOf(DefaultTempFolder(), &reason);
  SetWorkFolderHook(nullptr);
  ASSERT_TRUE(copy) << reason;
  EXPECT_TRUE(fs::is_directory(*copy));
  EXPECT_EQ(fs::path(*copy).parent_path(), run / "Quarn");
  EXPECT_TRUE(WriteWorkFile(*copy + "/RunSEN.TMP", "-999 \r\n", &reason)) << reason;
  // Locked as a running copy's folder: another copy cannot take the lock.
  const int lock = ::open((*copy + "/.lock").c_str(), O_RDWR);
  ASSERT_GE(lock, 0);
  EXPECT_NE(::flock(lock, LOCK_EX | LOCK_NB), 0);
  ::close(lock);
}

// A work file written a piece at a time holds its bytes, and takes no more of the disk than
// they need once closed, or once let go by a run that stopped without closing it.
TEST(WorkFolder, AWorkFileTakesTheRoomOfItsBytesOnly) {
  std::string reason;
  const std::optional<std::string> copy = WorkFolderOf(DefaultTempFolder(), &reason);
  ASSERT_TRUE(copy) << reason;
  const std::string piece(std::size_t{3} << 20, 'x');
  const auto room_of = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return std::pair{static_cast<std::size_t>(st.st_size),
                     static_cast<std::size_t>(st.st_blocks) * 512};
  };
  for (const bool closed : {true, false}) {
    const std::string path = *copy + (closed ? "/RunSEN.TMP" : "/RunSEN.ITG");
    {
      WorkFileOutput out;
      ASSERT_TRUE(out.Create(path, &reason)) << reason;
      ASSERT_TRUE(out.Write(piece, &reason) && out.Write("-999 \r\n", &reason)) << reason;
      if (closed) {
        ASSERT_TRUE(out.Close(&reason)) << reason;
      }
    }
    const auto [size, taken] = room_of(path);
    EXPECT_EQ(size, piece.size() + 7);
    EXPECT_LT(taken, size + (std::size_t{64} << 10)) << (closed ? "closed" : "let go");
    std::ifstream in(path, std::ios::binary);
    const std::string back((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(back, piece + "-999 \r\n");
  }
}

}  // namespace
}  // namespace quarn
