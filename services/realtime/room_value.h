#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace services {

class RoomValue;
using RoomArray = std::vector<RoomValue>;
using RoomTable = std::map<std::string, RoomValue>;

// One value the room service can carry: null, bool, int, float, string, vector, quaternion, array
// or table. Arrays and tables are held immutable and shared, so copies stay cheap.
class RoomValue {
 public:
  enum class Kind { Null, Bool, Int, Float, String, Vector, Quaternion, Array, Table };

  RoomValue() = default;
  RoomValue(std::nullptr_t) {}                                       // NOLINT(google-explicit-constructor)
  RoomValue(bool value) : value_(value) {}                           // NOLINT(google-explicit-constructor)
  RoomValue(int value) : value_(value) {}                            // NOLINT(google-explicit-constructor)
  RoomValue(float value) : value_(value) {}                          // NOLINT(google-explicit-constructor)
  RoomValue(double value) : value_(static_cast<float>(value)) {}     // NOLINT(google-explicit-constructor)
  RoomValue(const char* value) : value_(std::string(value)) {}       // NOLINT(google-explicit-constructor)
  RoomValue(std::string value) : value_(std::move(value)) {}         // NOLINT(google-explicit-constructor)
  RoomValue(const glm::vec3& value) : value_(value) {}               // NOLINT(google-explicit-constructor)
  RoomValue(const glm::quat& value) : value_(value) {}               // NOLINT(google-explicit-constructor)
  RoomValue(RoomArray value);                                        // NOLINT(google-explicit-constructor)
  RoomValue(RoomTable value);                                        // NOLINT(google-explicit-constructor)

  [[nodiscard]] Kind GetKind() const { return static_cast<Kind>(value_.index()); }
  [[nodiscard]] bool IsNull() const { return GetKind() == Kind::Null; }
  [[nodiscard]] bool IsBool() const { return GetKind() == Kind::Bool; }
  [[nodiscard]] bool IsInt() const { return GetKind() == Kind::Int; }
  [[nodiscard]] bool IsFloat() const { return GetKind() == Kind::Float; }
  [[nodiscard]] bool IsString() const { return GetKind() == Kind::String; }
  [[nodiscard]] bool IsVector() const { return GetKind() == Kind::Vector; }
  [[nodiscard]] bool IsQuaternion() const { return GetKind() == Kind::Quaternion; }
  [[nodiscard]] bool IsArray() const { return GetKind() == Kind::Array; }
  [[nodiscard]] bool IsTable() const { return GetKind() == Kind::Table; }

  // The value of its kind; a value of another kind throws std::bad_variant_access.
  [[nodiscard]] bool Bool() const { return std::get<bool>(value_); }
  [[nodiscard]] int Int() const { return std::get<int>(value_); }
  [[nodiscard]] float Float() const { return std::get<float>(value_); }
  [[nodiscard]] const std::string& String() const { return std::get<std::string>(value_); }
  [[nodiscard]] const glm::vec3& Vector() const { return std::get<glm::vec3>(value_); }
  [[nodiscard]] const glm::quat& Quaternion() const { return std::get<glm::quat>(value_); }
  [[nodiscard]] const RoomArray& Array() const { return *std::get<std::shared_ptr<const RoomArray>>(value_); }
  [[nodiscard]] const RoomTable& Table() const { return *std::get<std::shared_ptr<const RoomTable>>(value_); }

  // For the console and logs: null, true, 3, 1.5, "text", (1, 2, 3), (w, x, y, z), [a, b], {k: v}.
  [[nodiscard]] std::string ToString() const;

  friend bool operator==(const RoomValue& a, const RoomValue& b);

 private:
  std::variant<std::monostate, bool, int, float, std::string, glm::vec3, glm::quat, std::shared_ptr<const RoomArray>,
               std::shared_ptr<const RoomTable>>
      value_;
};

// "{k: v, ...}" in key order.
std::string ToString(const RoomTable& table);

}  // namespace services
