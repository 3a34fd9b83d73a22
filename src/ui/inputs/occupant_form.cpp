/*
 * Edits the scenario's occupants one at a time, working on the window's own copies
 * (form_occupants_), which are taken once at construction. The boxes hold one occupant's numbers
 * and name. The grid holds up to kMaxSchedule entries, each with an enter time, a leave time, a
 * location name and a room number. Stepping with the spinner stores the shown boxes and grid into
 * that occupant's copy (GetOccupantData) before showing the next copy (ShowOccupantData). Transfer
 * stores the shown occupant, refuses if any copy names an unknown location, then writes every copy
 * into the scenario and closes. LayOut places the four frames and the grid by hand on each resize
 * of the central widget.
 */
#include "ui/inputs/occupant_form.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

#include "files/occupant_file.h"
#include "model/run/room_lookup.h"
#include "platform/edit_cell.h"
#include "platform/file_dialog.h"
#include "platform/flex_grid.h"
#include "platform/help_service.h"
#include "platform/hourglass.h"
#include "platform/printer_service.h"
#include "platform/qt_text.h"
#include "platform/up_down.h"
#include "text/number_text.h"
#include "ui/common/form_helpers.h"
#include "ui/common/history_form_parts.h"
#include "ui/common/number_entry.h"
#include "ui/common/print_frame.h"
#include "ui/common/window_menu.h"
#include "ui/grids/grid_cells.h"
#include "ui/grids/input_reports.h"
#include "ui/inputs/menu_tables.h"

namespace quarn {

namespace {

constexpr int kLeftTwips = 15;
constexpr int kMinWidthTwips = 9580;
constexpr int kGapTwips = 5;
constexpr int kBottomMarginTwips = 200;
// The width that ShowOccupantData gives every grid column.
constexpr int kMovedColumnTwips = 1200;
// The lines per printed page handed to PrintReportSection.
constexpr int kPrintPageLines = 77;
// The grid columns for the location name and its room number; columns 1 and 2 hold the enter and
// leave times.
constexpr int kLocationCol = 3;
constexpr int kRoomCol = 4;

// The count of these headings sets the grid's column count in ShowOccupantData.
constexpr const char* kScheduleHeaders[] = {"Time #", "Time Enter", "Time Leave", "Location",
                                            "Room NR"};

// The label is only created, not placed; each caller puts it into its own layout.
QLabel* AddLabel(QWidget& parent, const char* name, const char* caption) {
  auto* label = new QLabel(ToQt(caption), &parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

OccupantForm::OccupantForm(MainContext& context)
    : InputForm(context, "OccupantForm", "Activity patterns") {
  BuildControls();
  BuildMenus(menus::kOccupantForm);
  // Edit menu actions are found by object name and given Ctrl shortcuts; a name with no action is
  // skipped.
  for (const auto& [name, key] :
       {std::pair{"EditCut", Qt::Key_X}, std::pair{"EditCopy", Qt::Key_C},
        std::pair{"editclear", Qt::Key_L}, std::pair{"EditPaste", Qt::Key_V}}) {
    if (auto* action = menuBar()->findChild<QAction*>(name)) {
      action->setShortcut(QKeySequence(Qt::CTRL | key));
    }
  }
  SetCommand("fileopen", [this] { OpenPattern(); });
  SetCommand("filesave", [this] { SavePattern(false); });
  SetCommand("filesaveas", [this] { SavePattern(true); });
  SetCommand("FilePrint", [this] { PrintPattern(); });
  SetCommand("PMchanges", [this] { ctx_.help.ShowHelp("RIRozid.HLP", "occupant"); });
  SetCommand("PreviousOccupant", [this] { PreviousOccupant(); });
  SetCommand("NextOccupant", [this] { NextOccupant(); });
  // The spinner clicks run the named commands, so they take the same Previous/Next path as the
  // menu.
  connect(spin_, &UpDown::DownClick, this, [this] { RunCommand("PreviousOccupant"); });
  connect(spin_, &UpDown::UpClick, this, [this] { RunCommand("NextOccupant"); });
  SetHelp(kMainHelpFile, "Occupancy");

  GridEdit& edit = AddEditSession(*grid_, *edit_cell_, false);
  // The times take numbers only; the location is a name.
  edit.SetNumberCells([](int, int col) { return col == 1 || col == 2; });
  // A pattern holds 24 entries, and the room of each is found from its location's name:
  // what went below them or into "Room NR" would never reach the occupant.
  // Row 0 heads the columns though the grid has no fixed row: the rows are named by their
  // entries.
  edit.SetTypableCells(
      [](int row, int col) { return row >= 1 && row <= kMaxSchedule && col < kRoomCol; },
      [](int row, int) {
        if (row < 1) return std::string("the heading");
        return std::string(row > kMaxSchedule
                               ? "past the 24 entries of a pattern, all that Transfer keeps"
                               : "which the program finds from the location's name");
      });
  // Messages from the edit session name a row by its number, such as "row 3".
  edit.SetRowNames([](int row) { return "row " + std::to_string(row); });

  // The load: the locations, the identification and the window's own occupant copies.
  const BuildingRecord& b = ctx_.state.Building;
  // Item 0 is the outdoors and item r is room r. PickLocation relies on this when it writes an
  // item's index as the room number.
  activity_list_->addItem("Outdoors");
  for (int r = 1; r <= RoomCount(b); ++r) {
    activity_list_->addItem(ToQt(b.RoomList[static_cast<size_t>(r)].Name));
  }
  build_id_->setText(ToQt(b.ID));
  scenario_id_->setText(ToQt(b.Scenario.Name));
  grid_->SetFixedRows(0);
  grid_->SetFixedCols(1);
  // Only indexes 1 to OccupantCount are copied. The scenario itself changes only through
  // StoreOccupants, so closing without Transfer leaves it as it was.
  for (int i = 1; i <= OccupantCount(b.Scenario); ++i) {
    form_occupants_[static_cast<size_t>(i)] = b.Scenario.Occupants[static_cast<size_t>(i)];
  }
  grid_->SetRowCol(1, 1);
  SetMinimumTwips(*this, kMinWidthTwips, kGridWindowMinHeightTwips);
}

QLineEdit* OccupantForm::AddBox(QWidget& frame, const char* label_name, const char* caption,
                                const char* box_name, const char* design_text, int column) {
  // The frame must already have a QGridLayout, because the cast is unchecked. The caption goes in
  // row 0 and the box in row 1 of `column`.
  auto* layout = static_cast<QGridLayout*>(frame.layout());
  QLabel* label = AddLabel(frame, label_name, caption);
  // A window narrower than the row of boxes wraps the captions ("Breathing rate" over
  // "m³/h") rather than cutting them.
  label->setWordWrap(true);
  layout->addWidget(label, 0, column);
  auto* box = new QLineEdit(ToQt(design_text), &frame);
  box->setObjectName(box_name);
  // The filter selects the box's text when it gains focus.
  box->installEventFilter(this);
  layout->addWidget(box, 1, column);
  return box;
}

void OccupantForm::BuildControls() {
  // The frames are not put into a layout on the central widget; the filter catches its resizes so
  // LayOut can place them.
  auto* central = new QWidget(this);
  central->installEventFilter(this);

  id_frame_ = new QFrame(central);
  id_frame_->setObjectName("IDFrame");
  auto* id = new QHBoxLayout(id_frame_);
  id->addWidget(AddLabel(*id_frame_, "Label1", "Building ID:"));
  build_id_ = AddLabel(*id_frame_, "BuildID", "");
  id->addWidget(build_id_, 1);
  id->addWidget(AddLabel(*id_frame_, "Label4", "Scenario"));
  scenario_id_ = AddLabel(*id_frame_, "ScenarioID", "");
  id->addWidget(scenario_id_, 1);

  time_frame_ = new QFrame(central);
  time_frame_->setObjectName("timeframe");
  new QGridLayout(time_frame_);
  boxes_[Start] = AddBox(*time_frame_, "Label6", "Start time", "StartTime", "", 0);
  boxes_[End] = AddBox(*time_frame_, "Endt", "End time", "EndTime", "", 1);
  // The stretch in the empty third column keeps the two time boxes at their natural width on the
  // left.
  static_cast<QGridLayout*>(time_frame_->layout())->setColumnStretch(2, 1);

  top_frame_ = new QFrame(central);
  top_frame_->setObjectName("topframe");
  auto* top = new QGridLayout(top_frame_);
  top->addWidget(AddLabel(*top_frame_, "Label9", "Occupant #"), 0, 0);
  auto* number_row = new QHBoxLayout;
  occupant_number_ = new QLineEdit("1", top_frame_);
  occupant_number_->setObjectName("OccupantNumber");
  // Only the spinner changes the occupant: the number indexes the window's copies.
  occupant_number_->setReadOnly(true);
  number_row->addWidget(occupant_number_);
  spin_ = new UpDown(top_frame_);
  spin_->setObjectName("spin1");
  number_row->addWidget(spin_);
  top->addLayout(number_row, 1, 0);
  occupant_name_ = AddBox(*top_frame_, "Name", "Name", "OccupantName", "", 1);
  // Room for a name, which the row of boxes would otherwise squeeze the most.
  occupant_name_->setMinimumWidth(occupant_name_->fontMetrics().horizontalAdvance("Occupant 00"));
  boxes_[Breathing] =
      AddBox(*top_frame_, "Label5", "Breathing rate m\xB3/h", "BreathingRate", "0.833", 2);
  boxes_[Efficiency] = AddBox(*top_frame_, "Label8", "Efficiency fraction", "Efficiency", "1", 3);
  boxes_[Lifetime] = AddBox(*top_frame_, "Label10", "Lifetime (yrs)", "Lifetime", "70", 4);
  boxes_[Population] = AddBox(*top_frame_, "Label11", "Population size", "Population", "", 5);
  boxes_[Weight] = AddBox(*top_frame_, "Label12", "Wt.kg", "weight", "70", 6);
  boxes_[Averaging] = AddBox(*top_frame_, "Label13", "Averaging time hr", "AveragingTime", "24", 7);
  boxes_[Cycle] = AddBox(*top_frame_, "Label2", "Cycle Length", "CycleTime", "24", 8);
  top->addWidget(AddLabel(*top_frame_, "Label7", "Possible locations"), 0, 9);
  activity_list_ = new QListWidget(top_frame_);
  activity_list_->setObjectName("ActivityList");
  activity_list_->setMaximumHeight(TwipsToPixels(1200));
  activity_list_->installEventFilter(this);
  connect(activity_list_, &QListWidget::clicked, this, [this] { PickLocation(false); });
  // The list spans rows 1 and 2 of column 9, and that column takes the spare width.
  top->addWidget(activity_list_, 1, 9, 2, 1);
  top->setColumnStretch(9, 1);
  // Each numeric box is restricted to numbers and counts as an edit; the name box only counts as
  // an edit.
  for (QLineEdit* box : boxes_) {
    RestrictToNumbers(*box, ctx_.prompt);
    CountAsEdits({box});
  }
  CountAsEdits({occupant_name_});

  edit_frame_ = new QFrame(central);
  edit_frame_->setObjectName("Editframe");
  auto* edit_row = new QHBoxLayout(edit_frame_);
  edit_cell_ = AddEditCellBox(*edit_frame_);
  edit_row->addWidget(edit_cell_, 1);

  grid_ = new FlexGrid(central);
  grid_->setObjectName("OccupantSS");
  setCentralWidget(central);
}

bool OccupantForm::eventFilter(QObject* watched, QEvent* event) {
  // Three cases are handled: a resize of the central widget, Return or Enter in the location list,
  // and focus or F2 in a line edit. Return/Enter and F2 are consumed; all other events go on to
  // InputForm.
  if (watched == centralWidget() && event->type() == QEvent::Resize) {
    LayOut();
  } else if (watched == activity_list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      PickLocation(true);
      return true;
    }
  } else if (auto* box = qobject_cast<QLineEdit*>(watched)) {
    if (event->type() == QEvent::FocusIn) {
      // After the click that gave the focus, which would place the caret.
      QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (box == occupant_name_ && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
      // F2 moves the caret to the end of the name and clears the selection that focus made,
      // without passing the key on.
      box->end(false);
      return true;
    }
  }
  return InputForm::eventFilter(watched, event);
}

void OccupantForm::AfterCellCommit(int row, int col) {
  // Only a typed location needs a new room number; the times have nothing derived from them.
  if (col != kLocationCol) return;
  // The room number beside a typed location follows it, never left at the former one (0,
  // the outdoors, beside "Living"); a name of no room has none, and Transfer says so.
  const std::optional<int16_t> room =
      RoomOfLocation(ctx_.state.Building, grid_->TextMatrix(row, kLocationCol));
  if (room) {
    grid_->SetNumber(row, kRoomCol, *room, FormatSingle(*room));
  } else {
    grid_->SetTextMatrix(row, kRoomCol, "");
  }
}

void OccupantForm::LayOut() {
  // laying_out_ stops a nested call while frames are being moved, and a minimized window is
  // skipped because its sizes mean nothing.
  if (laying_out_ || isMinimized()) return;
  laying_out_ = true;
  const QWidget* client = centralWidget();
  const int width = client->width();
  const int gap = TwipsToPixels(kGapTwips);
  int y = 0;
  for (QWidget* frame : {id_frame_, time_frame_, top_frame_, edit_frame_}) {
    // Captions wrapped in a narrow window take more height.
    const int height = frame->hasHeightForWidth()
                           ? std::max(frame->heightForWidth(width), frame->sizeHint().height())
                           : frame->sizeHint().height();
    frame->setGeometry(0, y, width, height);
    frame->setVisible(true);
    // The edit box's frame sits directly under the occupant's.
    y += height + (frame == top_frame_ ? 0 : gap);
  }
  const int bottom = client->height() - TwipsToPixels(kBottomMarginTwips);
  // The grid takes 95% of the width and the height left above the bottom margin, clamped at 0. For
  // example, frames ending at y = 400 with the margin line at 380 give a height of 0, not -20.
  grid_->setGeometry(0, y, width * 95 / 100, std::max(bottom - y, 0));
  laying_out_ = false;
}

void OccupantForm::SetBox(Box box, const std::string& text, float value) {
  // The shown text and value are kept beside the box; BoxNumber hands them with the box's current
  // text to BoxValue.
  shown_numbers_[box] = {text, value};
  boxes_[box]->setText(ToQt(text));
}

float OccupantForm::BoxNumber(Box box) const {
  return BoxValue(shown_numbers_[box], FromQt(boxes_[box]->text()));
}

void OccupantForm::SetColumnWidths(int twips) {
  for (int c = 0; c < grid_->Cols(); ++c) grid_->SetColWidth(c, twips);
}

void OccupantForm::ShowFromScenario(int n) {
  // Reads the scenario's occupant, not the window's copy. For n below 1, only the grid is filled
  // and the boxes keep their text.
  BuildingRecord& b = ctx_.state.Building;
  OccupantBoxes texts;
  auto occupant = static_cast<int16_t>(n);
  FillOccupantGrid(*grid_, occupant, b, texts);
  if (occupant < 1) return;
  const OccupantRecord& o = b.Scenario.Occupants[static_cast<size_t>(occupant)];
  SetBox(Start, texts.start_time, o.StartTime);
  SetBox(End, texts.end_time, o.EndTime);
  SetBox(Averaging, texts.averaging_time, o.AveragingTime);
  SetBox(Population, texts.population, o.Population);
  SetBox(Breathing, texts.breathing_rate, o.BreathingRate);
  SetBox(Efficiency, texts.efficiency, o.EfficiencyFactor);
  SetBox(Cycle, texts.cycle_time, o.CycleLength);
  SetBox(Lifetime, texts.lifetime, o.Lifetime);
  // The "70" shown for an unset weight is what the box gives back.
  SetBox(Weight, texts.weight, o.Weight > 0 ? o.Weight : 70.0f);
  occupant_name_->setText(ToQt(texts.occupant_name));
}

// Shows a window copy. The record is non-const because each entry's LocationRoom is recomputed
// from its location name as it is shown.
void OccupantForm::ShowOccupantData(OccupantRecord& record) {
  const OccupantRecord& o = record;
  SetBox(Start, FormatSingle(o.StartTime), o.StartTime);
  SetBox(End, FormatSingle(o.EndTime), o.EndTime);
  SetBox(Averaging, FormatSingle(o.AveragingTime), o.AveragingTime);
  SetBox(Population, FormatPattern(o.Population, "0.0###E-"), o.Population);
  SetBox(Breathing, SignSingle(o.BreathingRate), o.BreathingRate);
  SetBox(Efficiency, SignSingle(o.EfficiencyFactor), o.EfficiencyFactor);
  SetBox(Cycle, FormatPattern(o.CycleLength, "###0.0#"), o.CycleLength);
  // A lifetime of 0 is shown and held as 70, so storing the copy again gives 70 years.
  if (o.Lifetime == 0) {
    SetBox(Lifetime, "70", 70.0f);
  } else {
    SetBox(Lifetime, FormatPattern(o.Lifetime, "###.#"), o.Lifetime);
  }
  SetBox(Weight, FormatSingle(o.Weight), o.Weight);
  occupant_name_->setText(ToQt(o.Name));

  grid_->SetCols(static_cast<int>(std::size(kScheduleHeaders)));
  // 30 rows although only entries 1 to kMaxSchedule are filled; the edit session refuses typing in
  // the rows below them.
  grid_->SetRows(30);
  SetColumnWidths(kMovedColumnTwips);
  for (int c = 0; c < grid_->Cols(); ++c) grid_->SetTextMatrix(0, c, kScheduleHeaders[c]);
  for (size_t r = 1; r <= kMaxSchedule; ++r) {
    const int row = static_cast<int>(r);
    grid_->SetNumber(row, 1, record.TimeEnter[r], SignSingle(record.TimeEnter[r]));
    grid_->SetNumber(row, 2, record.TimeLeave[r], SignSingle(record.TimeLeave[r]));
    grid_->SetTextMatrix(row, kLocationCol, record.Location[r]);
    // The lookup runs on each showing, so the room numbers follow the building's current room
    // names.
    record.LocationRoom[r] = FindRoomNumber(ctx_.state.Building, record.Location[r]);
    grid_->SetNumber(row, kRoomCol, record.LocationRoom[r], FormatSingle(record.LocationRoom[r]));
  }
  grid_->SetRowCol(1, 1);
  grid_->show();
}

void OccupantForm::GetOccupantData(OccupantRecord& record) {
  ProgramState& st = ctx_.state;
  const GridEventsOff off(ctx_.windows.grid_events_enabled);
  record.StartTime = BoxNumber(Start);
  record.EndTime = BoxNumber(End);
  record.AveragingTime = BoxNumber(Averaging);
  record.Name = FromQt(occupant_name_->text());
  record.BreathingRate = BoxNumber(Breathing);
  record.EfficiencyFactor = BoxNumber(Efficiency);
  record.Population = BoxNumber(Population);
  for (size_t r = 1; r <= kMaxSchedule; ++r) {
    const int row = static_cast<int>(r);
    record.TimeEnter[r] = CellSingle(*grid_, row, 1);
    record.TimeLeave[r] = CellSingle(*grid_, row, 2);
    // Only the first entry is checked, and the warning appears on every store, including a step
    // with the spinner, until the times differ.
    if (r == 1 && record.TimeEnter[r] == record.TimeLeave[r]) {
      // A warning only: the exposure calculation refuses a pattern that never ends.
      ctx_.prompt.Message("You have not fully described the occupancy pattern for occupant " +
                              record.Name +
                              " Either reenter data or reduce the number of occupants.",
                          "Warning", MessageIcon::None);
    }
    record.Location[r] = grid_->TextMatrix(row, kLocationCol);
    // The room is always found from the name; a number typed into its column is not read.
    record.LocationRoom[r] = FindRoomNumber(st.Building, record.Location[r]);
  }
  record.Lifetime = BoxNumber(Lifetime);
  record.Weight = BoxNumber(Weight);
  // The box shows the cycle length, so a length typed there is kept.
  record.CycleLength = BoxNumber(Cycle);
}

void OccupantForm::PreviousOccupant() {
  // Occupants run from 1 to OccupantCount. The shown copy is stored before shown_ changes; storing
  // after the change would overwrite the next occupant with these boxes.
  if (shown_ <= 1) return;
  GetOccupantData(form_occupants_[static_cast<size_t>(shown_)]);
  --shown_;
  occupant_number_->setText(QString::number(shown_));
  ShowOccupantData(form_occupants_[static_cast<size_t>(shown_)]);
}

void OccupantForm::NextOccupant() {
  if (shown_ >= OccupantCount(ctx_.state.Building.Scenario)) return;
  GetOccupantData(form_occupants_[static_cast<size_t>(shown_)]);
  ++shown_;
  occupant_number_->setText(QString::number(shown_));
  ShowOccupantData(form_occupants_[static_cast<size_t>(shown_)]);
}

void OccupantForm::StoreShown() {
  // Writes every copy into the scenario without the location check that Transfer makes, and leaves
  // the window open.
  GetOccupantData(form_occupants_[static_cast<size_t>(shown_)]);
  StoreOccupants(form_occupants_, ctx_.state.Building.Scenario);
  ctx_.state.ScenarioSaved = false;
}

void OccupantForm::Transfer() {
  // Stores the shown occupant first, because the check below reads the copies and the shown one
  // may have unstored edits.
  GetOccupantData(form_occupants_[static_cast<size_t>(shown_)]);
  // A misspelt room would put the occupant outdoors all along: the window stays open.
  for (int i = 1; i <= OccupantCount(ctx_.state.Building.Scenario); ++i) {
    const auto refusal =
        UnknownLocationMessage(ctx_.state.Building, form_occupants_[static_cast<size_t>(i)]);
    if (refusal) {
      ctx_.prompt.Message(*refusal, "Error", MessageIcon::None);
      return;
    }
  }
  // Only Transfer sets this flag; Cancel asks before closing while it is false.
  ctx_.state.OccupantsSaved = true;
  StoreOccupants(form_occupants_, ctx_.state.Building.Scenario);
  ctx_.state.ScenarioSaved = false;
  CloseForm();
}

void OccupantForm::Cancel() {
  // Answering No keeps the window open with its copies; any other answer closes without storing.
  if (!ctx_.state.OccupantsSaved &&
      ctx_.prompt.AskYesNo("Occupant data has not been transfered.  Do you with to continue "
                           "without transfering occupant data?",
                           "Warning", MessageIcon::Critical) == Answer::No) {
    return;
  }
  CloseForm();
}

void OccupantForm::PickLocation(bool from_enter) {
  // Only the first selected item is used, and it goes into the grid's current row; nothing happens
  // when no item is selected. The room column gets the item's index with a leading space, so the
  // first room (index 1) gives " 1".
  for (int i = 0; i < activity_list_->count(); ++i) {
    const QListWidgetItem* item = activity_list_->item(i);
    if (!item->isSelected()) continue;
    const int row = grid_->Row();
    grid_->SetTextMatrix(row, kLocationCol, FromQt(item->text()));
    grid_->SetTextMatrix(row, kRoomCol, " " + std::to_string(i));
    MarkEdited();
    // The current column moves to the room number. Focus returns to the grid only after Enter,
    // because a click leaves focus where it was.
    grid_->SetCol(kRoomCol);
    if (from_enter) grid_->setFocus(Qt::OtherFocusReason);
    return;
  }
}

void OccupantForm::OpenPattern() {
  const auto name = ctx_.dialogs.OpenFileName(
      FileRequest("All Occpancies (*.ACT)|*.ACT|All files (*.*)|*.*", "ACT", "*.ACT"));
  if (!name) return;
  ctx_.state.CurrentFileName = *name;
  ScenarioRecord& s = ctx_.state.Building.Scenario;
  // A file that cannot be read has said so and changed nothing.
  if (!ReadOccupantFile(s, shown_, *name, ctx_.prompt)) return;
  ctx_.state.ScenarioSaved = false;
  // Shown from the scenario before the copy is replaced, so the boxes and the copy both match what
  // the file gave.
  ShowFromScenario(shown_);
  // The copy follows the file, so that the next store does not put back older fields.
  form_occupants_[static_cast<size_t>(shown_)] = s.Occupants[static_cast<size_t>(shown_)];
}

void OccupantForm::SavePattern(bool save_as) {
  const auto name = ctx_.dialogs.SaveFileName(
      FileRequest(save_as ? "All Occpancies (*.ACT)|*.ACT|All files (*.*)|*.*"
                          : "All Activities (*.ACT)|*.ACT|All files (*.*)|*.*",
                  "ACT", "*.ACT"));
  if (!name) return;
  ctx_.state.CurrentFileName = *name;
  WriteActivityFile(*name, shown_);
}

void OccupantForm::WriteActivityFile(const std::string& file_name, int n) {
  if (n < 1 || n > OccupantCount(ctx_.state.Building.Scenario)) return;
  // Saving also stores every copy into the scenario and marks it unsaved, so the file and the
  // scenario hold the same occupant.
  StoreShown();
  OccupantRecord& copy = form_occupants_[static_cast<size_t>(n)];
  // The written copy carries its own index as its number.
  copy.Number = static_cast<int16_t>(n);
  // The writer tells the user when the file cannot be written.
  ::quarn::WriteActivityFile(copy, file_name, ctx_.prompt);
}

void OccupantForm::PrintPattern() {
  // What was last transferred or saved, not what the window shows.
  const Hourglass busy;
  PrintReportSection(ctx_.printer, ctx_.state.Building, PrintOccupants, kPrintPageLines);
}

OccupantForm* OpenOccupantForm(MainContext& context, QWidget* opener) {
  const auto [form, open_already] = ShowInputFormOnce<OccupantForm>(context, opener, kLeftTwips, 0);
  // An open window is brought back as it is, with no resize and no reload.
  if (open_already) return form;
  // Most of the frame's area, whether the frame is maximised or not, so that the schedule
  // grid shows under the boxes.
  auto* sub = qobject_cast<QMdiSubWindow*>(OuterFrame(form));
  QMdiArea* area = sub != nullptr ? sub->mdiArea() : nullptr;
  if (area != nullptr && (area->window()->windowState() & Qt::WindowMinimized) == 0 &&
      !sub->isMinimized()) {
    // A maximized frame keeps its width; otherwise the frame takes 95% of the area's width. The
    // height is always 95% of the area's, so an area of 1000 by 700 gives 950 by 665.
    const int width = sub->isMaximized() ? sub->width() : area->width() * 95 / 100;
    sub->resize(width, area->height() * 95 / 100);
  }
  // Shows the scenario's first occupant, matching the "1" the number box starts with.
  form->ShowFromScenario(1);
  form->Grid().setVisible(true);
  return form;
}

}  // namespace quarn
