#pragma once

#include <string>
#include <vector>

#include "engine/core/world_service.h"

namespace engine {

class World;

// One vibration the device was asked to play, as the device plays it.
struct HapticEvent {
  enum class Kind { Pulse, Waveform, Cancel };

  Kind kind = Kind::Pulse;
  double time = 0;  // the world's real time
  long frame = 0;
  // A pulse has one segment; a waveform has its segments in order.
  std::vector<long> timings;
  // Per segment, 0..255; DeviceHaptics::kDefaultAmplitude on a device without amplitude control.
  std::vector<int> amplitudes;
  int repeat = -1;  // waveform: the segment index to repeat from, -1 plays once

  [[nodiscard]] long LengthMs() const;
};

// The device's vibrator, one per world. Every request it plays is recorded (and logged) so tests
// and the console can see what the player would have felt.
class DeviceHaptics : public WorldService<DeviceHaptics> {
 public:
  // The vibrator's own strength, used where the device cannot set one.
  static constexpr int kDefaultAmplitude = -1;
  static constexpr int kMaxAmplitude = 255;

  DeviceHaptics() = default;

  // A device without amplitude control plays every segment at its own strength; silent segments
  // of a waveform stay silent.
  [[nodiscard]] bool HasAmplitudeControl() const { return amplitudeControl_; }
  void SetAmplitudeControl(bool supported) { amplitudeControl_ = supported; }

  // One pulse. Refused (false, an error in the log, nothing played) for a length below 1 ms or an
  // amplitude outside 1..255 other than kDefaultAmplitude.
  bool Vibrate(long milliseconds, int amplitude = kDefaultAmplitude);
  // Segments of the given lengths, one amplitude (0..255) each. Refused for an empty or mismatched
  // list, a negative length, an amplitude out of range or a repeat index outside -1..size-1.
  bool Vibrate(const std::vector<long>& timings, const std::vector<int>& amplitudes, int repeat = -1);
  void Cancel();

  [[nodiscard]] const std::vector<HapticEvent>& Events() const { return events_; }
  // Pulses and waveforms only, without the cancels.
  [[nodiscard]] std::vector<HapticEvent> Pulses() const;
  void ClearEvents() { events_.clear(); }

 private:
  void Record(HapticEvent event, const std::string& line);
  void Refuse(const std::string& why) const;

  bool amplitudeControl_ = true;
  std::vector<HapticEvent> events_;
};

}  // namespace engine
