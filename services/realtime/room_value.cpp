/*
 * Builds the shared array and table values, compares values by content and renders them as text.
 * Comparison and printing both recurse through nested arrays and tables, choosing a branch by the
 * kind held.
 */
#include "services/realtime/room_value.h"

#include <fmt/format.h>

namespace services {

RoomValue::RoomValue(RoomArray value) : value_(std::make_shared<const RoomArray>(std::move(value))) {}
RoomValue::RoomValue(RoomTable value) : value_(std::make_shared<const RoomTable>(std::move(value))) {}

bool operator==(const RoomValue& a, const RoomValue& b) {
  if (a.GetKind() != b.GetKind()) return false;
  switch (a.GetKind()) {
    // The variant holds shared pointers here, whose own comparison looks at addresses; comparing
    // what they point to makes two separately built but identical arrays equal.
    case RoomValue::Kind::Array: return a.Array() == b.Array();
    case RoomValue::Kind::Table: return a.Table() == b.Table();
    default: return a.value_ == b.value_;
  }
}

std::string RoomValue::ToString() const {
  switch (GetKind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return Bool() ? "true" : "false";
    case Kind::Int: return std::to_string(Int());
    case Kind::Float: return fmt::format("{}", Float());
    case Kind::String: return "\"" + String() + "\"";
    case Kind::Vector: return fmt::format("({}, {}, {})", Vector().x, Vector().y, Vector().z);
    case Kind::Quaternion:
      return fmt::format("({}, {}, {}, {})", Quaternion().w, Quaternion().x, Quaternion().y, Quaternion().z);
    case Kind::Array: {
      std::string text = "[";
      // A size above 1 means an item already follows the bracket, so the separator precedes every
      // item but the first.
      for (const RoomValue& item : Array()) text += (text.size() > 1 ? ", " : "") + item.ToString();
      return text + "]";
    }
    case Kind::Table: return services::ToString(Table());
  }
  return "?";
}

std::string ToString(const RoomTable& table) {
  std::string text = "{";
  for (const auto& [key, value] : table) text += (text.size() > 1 ? ", " : "") + key + ": " + value.ToString();
  return text + "}";
}

}  // namespace services
