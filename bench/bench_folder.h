#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// Every file the benchmarks write lies in one folder of this process's own, made under the
// system's temporary folder with a name no other has: two copies of quarn_bench run at once
// share no file, and the year runs' hundred megabytes go when the process ends.
namespace quarn::bench {

inline std::filesystem::path& BenchFolderSlot() {
  static std::filesystem::path folder;
  return folder;
}

// The process's folder; empty before main has made it.
inline const std::filesystem::path& BenchFolder() {
  return BenchFolderSlot();
}

// Makes the process's folder, and erases it with whatever the rows left in it when it goes.
class OwnBenchFolder {
 public:
  OwnBenchFolder() {
    std::error_code ec;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    std::string name = (temp / "quarn-bench-XXXXXX").string();
    if (!ec && mkdtemp(name.data()) != nullptr) BenchFolderSlot() = name;
  }
  ~OwnBenchFolder() {
    std::error_code ignored;
    if (Made()) std::filesystem::remove_all(BenchFolder(), ignored);
    BenchFolderSlot().clear();
  }
  OwnBenchFolder(const OwnBenchFolder&) = delete;
  OwnBenchFolder& operator=(const OwnBenchFolder&) = delete;
  bool Made() const { return !BenchFolder().empty(); }
};

// A row's folder in the process's, made empty for the row and erased however the row ends:
// a row that fails half-way leaves no year of work files to the rows after it.
class RowFolder {
 public:
  explicit RowFolder(const std::string& name) : path_(BenchFolder() / name) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    std::filesystem::create_directories(path_, ignored);
  }
  ~RowFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  RowFolder(const RowFolder&) = delete;
  RowFolder& operator=(const RowFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace quarn::bench
