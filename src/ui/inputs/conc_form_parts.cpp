/*
 * Builds and reads the unit choice that the concentration windows share. AddUnitFrame lays a
 * caption label and a frame of three radio buttons into a given row, and returns pointers to those
 * buttons as a UnitButtons. Selected, Select and Units then read or set the choice through those
 * pointers. The frame and its parent own the buttons; the struct owns nothing.
 */
#include "ui/inputs/conc_form_parts.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "model/records/unit_conversion.h"
#include "platform/qt_text.h"

namespace quarn {

UnitOptions UnitButtons::Selected() const {
  return {number_or_ppm->isChecked(), micrograms->isChecked(), milligrams->isChecked()};
}

void UnitButtons::Select(const UnitOptions& options) {
  // An exclusive group cannot be emptied by unchecking its button.
  for (QRadioButton* b : {number_or_ppm, micrograms, milligrams}) b->setAutoExclusive(false);
  number_or_ppm->setChecked(options.number_or_ppm);
  micrograms->setChecked(options.micrograms);
  milligrams->setChecked(options.milligrams);
  // Exclusivity comes back only after all three buttons are set, so an options value with nothing
  // true leaves no button checked.
  for (QRadioButton* b : {number_or_ppm, micrograms, milligrams}) b->setAutoExclusive(true);
}

std::string UnitButtons::Units(bool particles, const std::string& unchanged) const {
  // Buttons are checked in option order, so the first checked one wins. Option1 stands for
  // "number" in particle mode and "ppm" otherwise.
  if (number_or_ppm->isChecked()) return std::string(particles ? kNumber : kPpm);
  if (micrograms->isChecked()) return std::string(kMicrograms);
  if (milligrams->isChecked()) return std::string(kMilligrams);
  // This is reached when nothing is checked, as Select can leave it. The caller's current unit
  // then stands.
  return unchanged;
}

UnitButtons AddUnitFrame(QWidget& parent, QBoxLayout& row, const char* caption, bool particles) {
  auto* label = new QLabel(ToQt("Concentration used for this form only:"), &parent);
  label->setObjectName("Label1");
  row.addWidget(label);
  auto* frame = new QGroupBox(ToQt(caption), &parent);
  frame->setObjectName("Frame1");
  auto* options = new QHBoxLayout(frame);
  UnitButtons buttons;
  const char* names[3] = {"Option1", "Option2", "Option3"};
  const char* captions[3] = {particles ? "#/cc" : "ppm", "\xB5g/m3", "mg/m3"};
  // Pointers to the struct's members let one loop create each button and store it in the field
  // matching the names and captions at the same index.
  QRadioButton** targets[3] = {&buttons.number_or_ppm, &buttons.micrograms, &buttons.milligrams};
  for (int i = 0; i < 3; ++i) {
    *targets[i] = new QRadioButton(ToQt(captions[i]), frame);
    (*targets[i])->setObjectName(names[i]);
    options->addWidget(*targets[i]);
  }
  row.addWidget(frame);
  return buttons;
}

}  // namespace quarn
