#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "services/realtime/room_value.h"

namespace services {

// One serialization tick of a networked object: its owner writes items, the other clients read
// them back in the same order.
class RoomStream {
 public:
  // A stream the owner writes into.
  RoomStream() = default;
  // A stream of what an owner sent.
  RoomStream(RoomArray items, int sender, std::int32_t sentServerTimestamp)
      : items_(std::move(items)), reading_(true), sender_(sender), sentServerTimestamp_(sentServerTimestamp) {}

  [[nodiscard]] bool IsWriting() const { return !reading_; }
  [[nodiscard]] bool IsReading() const { return reading_; }
  void SendNext(RoomValue value) { items_.push_back(std::move(value)); }
  // Null once every item has been read.
  RoomValue ReceiveNext() { return next_ < items_.size() ? items_[next_++] : RoomValue(); }
  [[nodiscard]] std::size_t Count() const { return items_.size(); }
  [[nodiscard]] std::size_t Remaining() const { return items_.size() - next_; }
  [[nodiscard]] int Sender() const { return sender_; }
  [[nodiscard]] std::int32_t SentServerTimestamp() const { return sentServerTimestamp_; }
  [[nodiscard]] const RoomArray& Items() const { return items_; }

 private:
  RoomArray items_;
  std::size_t next_ = 0;
  bool reading_ = false;
  int sender_ = 0;
  std::int32_t sentServerTimestamp_ = 0;
};

}  // namespace services
