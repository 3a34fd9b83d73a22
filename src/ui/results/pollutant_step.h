#pragma once

#include <optional>
#include <string>

class QLineEdit;

namespace quarn {

struct ScenarioRecord;

// The number a pollutant box shows for pollutant p (0-based): the pollutants are numbered
// from 1, as the pollutant window numbers them.
std::string PollutantNumberText(int p);

// The pollutant (0-based) a spinner click brings up from the text of a pollutant box: the
// number (not a number counts as 1) brought into 1 to count, then one step within those
// bounds; nullopt when that is the pollutant the box already shows.
std::optional<int> SteppedPollutant(const std::string& box_text, int count, int step);

// A spinner click beside the pollutant box of a results window: the box shows the pollutant
// brought up, which is returned so that the window shows it; nullopt when nothing changed.
std::optional<int> StepPollutantBox(QLineEdit& box, const ScenarioRecord& scenario, int step);

}  // namespace quarn
