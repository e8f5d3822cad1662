/*
 * Converts drive types to their names and back.
 */
#include "engine/vehicle/vehicle_types.h"

namespace engine::vehicle {

std::string DriveTypeName(DriveType type) {
  switch (type) {
    case DriveType::FWD: return "FWD";
    case DriveType::RWD: return "RWD";
    case DriveType::AWD: return "AWD";
    case DriveType::BIASED: return "BIASED";
  }
  // Reached only by a value outside the enumerators, such as one cast from a stray number.
  return "RWD";
}

std::optional<DriveType> DriveTypeFromName(std::string_view name) {
  // Comparing against DriveTypeName keeps one spelling for both directions. The match is
  // case-sensitive, so "fwd" gives none. A new drive type must be added to this list too.
  for (const DriveType type : {DriveType::FWD, DriveType::RWD, DriveType::AWD, DriveType::BIASED}) {
    if (DriveTypeName(type) == name) return type;
  }
  return std::nullopt;
}

}  // namespace engine::vehicle
