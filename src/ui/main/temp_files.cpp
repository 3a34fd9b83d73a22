/*
 * Erases the program's temporary work files, but only once both the building and the scenario are
 * saved. Unless TempFilesFlag is set, the user is asked first. On Yes, the default temp folder is
 * cleared of idle work files, while any other folder loses only the files the building record
 * names; then this copy's own work folders are erased.
 */
#include "ui/main/temp_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "model/records/settings.h"
#include "model/run/work_file.h"
#include "text/paths.h"
#include "text/work_folder.h"

namespace quarn {

// Empty paths are skipped; for example, a concentration file plus one occupant with only
// InstExposureFile set gives three paths, counting the concentration file's integrals file.
std::vector<std::string> RecordedWorkFiles(const BuildingRecord& building) {
  std::vector<std::string> files;
  auto add = [&files](const std::string& path) {
    if (!path.empty()) files.push_back(path);
  };
  add(building.ConcWorkFile);
  if (!building.ConcWorkFile.empty()) add(IntegralsFileOf(building.ConcWorkFile));
  for (const OccupantRecord& occupant : building.Scenario.Occupants) {
    add(occupant.InstExposureFile);
    add(occupant.CumExposureFile);
    add(occupant.AvgExposureFile);
  }
  return files;
}

bool IsDefaultTempFolder(const std::string& folder) {
  std::error_code error;
  // With the error_code form, a missing folder or a failed comparison counts as not the default
  // instead of throwing.
  const bool same = std::filesystem::equivalent(folder, DefaultTempFolder(), error);
  return !error && same;
}

bool EraseTempFiles(ProgramState& state, Prompt& prompt) {
  // Returns false, asking and erasing nothing, while either record is unsaved; otherwise true,
  // also when the flag skips the question or the answer is No.
  if (!state.ScenarioSaved || !state.BuildingSaved) return false;
  if (!state.TempFilesFlag) {
    const Answer answer =
        prompt.AskYesNo("Do you wish to erase the temporary files created by this program?",
                        "Temp files", MessageIcon::Question);
    // The folder is rebuilt from drive and name when a name is set, else the whole TempFolder is
    // used.
    const std::string folder = state.TempFolderName.empty()
                                   ? state.TempFolder
                                   : JoinTempFolder({state.TempDrive, state.TempFolderName});
    if (answer == Answer::Yes && IsDefaultTempFolder(folder)) {
      EraseIdleWorkFiles();
    } else if (answer == Answer::Yes) {
      for (const std::string& file : RecordedWorkFiles(state.Building)) EraseRecordedWorkFile(file);
    }
    // This copy's own folders go wherever they are; other copies' stay theirs.
    if (answer == Answer::Yes) EraseOwnWorkFolders();
  }
  return true;
}

}  // namespace quarn
