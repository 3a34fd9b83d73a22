/*
 * Turns a spinner click beside a results window's pollutant box into the next 0-based pollutant,
 * and writes that pollutant's 1-based number back into the box.
 */
#include "ui/results/pollutant_step.h"

#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "model/records/records.h"
#include "platform/qt_text.h"
#include "text/number_read.h"

namespace quarn {

std::string PollutantNumberText(int p) {
  return std::to_string(p + 1);
}

std::optional<int> SteppedPollutant(const std::string& box_text, int count, int step) {
  if (count < 1) return std::nullopt;
  const double typed = LeadingNumber(box_text) - 1;
  const double within =
      std::isnan(typed) ? 0.0 : std::clamp(typed, 0.0, static_cast<double>(count - 1));
  const int p = std::clamp(static_cast<int>(std::nearbyint(within)) + step, 0, count - 1);
  // Compared with the typed value, not the clamped one: count 5, box "5", step 1 gives 4 = typed,
  // so nullopt; box "7" gives 4 ≠ 6, so the box is corrected.
  if (p == typed) return std::nullopt;
  return p;
}

std::optional<int> StepPollutantBox(QLineEdit& box, const ScenarioRecord& scenario, int step) {
  const int count = PollutantCount(scenario);
  const auto p = SteppedPollutant(FromQt(box.text()), count, step);
  if (p) box.setText(ToQt(PollutantNumberText(*p)));
  return p;
}

}  // namespace quarn
