/*
 * Turns an occupant's location name into a room number, ignoring letter case, and builds the
 * message that refuses a pattern naming no room. RoomOfLocation does the search, and the other two
 * functions rest on it.
 */
#include "model/run/room_lookup.h"

#include <algorithm>
#include <cctype>

#include "model/records/records.h"

namespace quarn {

namespace {

// Users type room names as they say them: "kitchen" is the room "Kitchen".
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast to unsigned char keeps std::tolower defined for bytes above 127.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<int16_t> RoomOfLocation(const BuildingRecord& building, std::string_view location) {
  // Checked before the room table, so a room itself named "outdoors" in any case is never
  // returned.
  if (SameName(location, "Outdoors")) return 0;
  // The count comes from a file: never look past the room table.
  const int rooms = RoomBound(building.NumRooms);
  for (int i = 1; i <= rooms; ++i) {
    if (SameName(building.RoomList[i].Name, location)) return static_cast<int16_t>(i);
  }
  return std::nullopt;
}

int16_t FindRoomNumber(const BuildingRecord& building, std::string_view location) {
  // A caller cannot tell the outdoors from an unknown name here, since both give 0.
  return RoomOfLocation(building, location).value_or(0);
}

std::optional<std::string> UnknownLocationMessage(const BuildingRecord& building,
                                                  const OccupantRecord& occupant) {
  for (int i = 1; i <= ActivityEntries(occupant); ++i) {
    const std::string& location = occupant.Location[i];
    // The loop stops at the first unknown location, so the message names only that one.
    if (location.empty() || RoomOfLocation(building, location)) continue;
    return "Error.  The location " + location + " of occupant " + occupant.Name +
           " is not a room of the building.  Enter the name of a room or Outdoors.";
  }
  return std::nullopt;
}

}  // namespace quarn
