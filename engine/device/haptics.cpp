/*
 * Validates vibration requests, converts them to what the device can play and keeps them as
 * events. Both Vibrate overloads check everything first, then build the event and its log line,
 * and hand both to Record, which stamps the time and frame. A refused request ends in Refuse and
 * leaves no event, only an error in the log.
 */
#include "engine/device/haptics.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/core/world.h"

namespace engine {
namespace {

std::string AmplitudeText(int amplitude) {
  return amplitude == DeviceHaptics::kDefaultAmplitude ? std::string("default") : std::to_string(amplitude);
}

}  // namespace

// The 0L start value makes the sum run in long. A cancel has no segments and gives 0, and a
// repeating waveform counts a single pass.
long HapticEvent::LengthMs() const { return std::accumulate(timings.begin(), timings.end(), 0L); }

bool DeviceHaptics::Vibrate(long milliseconds, int amplitude) {
  if (milliseconds < 1) {
    Refuse(fmt::format("pulse of {} ms", milliseconds));
    return false;
  }
  // Amplitude 0 is refused for a pulse, though a waveform accepts it as a silent segment.
  if (amplitude != kDefaultAmplitude && (amplitude < 1 || amplitude > kMaxAmplitude)) {
    Refuse(fmt::format("pulse amplitude {}", amplitude));
    return false;
  }
  HapticEvent event;
  event.kind = HapticEvent::Kind::Pulse;
  event.timings = {milliseconds};
  event.amplitudes = {amplitudeControl_ ? amplitude : kDefaultAmplitude};
  // The line is built before the event is moved away, and shows the amplitude after any downgrade
  // to the default.
  const std::string line =
      fmt::format("[Haptics] pulse {} ms amplitude {}", milliseconds, AmplitudeText(event.amplitudes.front()));
  Record(std::move(event), line);
  return true;
}

bool DeviceHaptics::Vibrate(const std::vector<long>& timings, const std::vector<int>& amplitudes, int repeat) {
  if (timings.empty() || timings.size() != amplitudes.size()) {
    Refuse(fmt::format("waveform of {} lengths and {} amplitudes", timings.size(), amplitudes.size()));
    return false;
  }
  if (std::any_of(timings.begin(), timings.end(), [](long length) { return length < 0; })) {
    Refuse("waveform with a negative length");
    return false;
  }
  // Unlike a pulse, a waveform does not accept kDefaultAmplitude from the caller, since -1 is
  // below the range.
  if (std::any_of(amplitudes.begin(), amplitudes.end(), [](int a) { return a < 0 || a > kMaxAmplitude; })) {
    Refuse("waveform amplitude outside 0..255");
    return false;
  }
  // With three segments the valid indices are -1 to 2. The cast keeps the comparison signed;
  // against an unsigned size, -1 would turn into a huge number and be refused.
  if (repeat < -1 || repeat >= static_cast<int>(timings.size())) {
    Refuse(fmt::format("waveform repeat index {}", repeat));
    return false;
  }
  HapticEvent event;
  event.kind = HapticEvent::Kind::Waveform;
  event.timings = timings;
  event.amplitudes = amplitudes;
  event.repeat = repeat;
  // This has to follow the range check, which would reject the -1 written here. Without amplitude
  // control {0, 128, 255} becomes {0, -1, -1}, so the gaps keep their silence.
  if (!amplitudeControl_) {
    for (int& amplitude : event.amplitudes) {
      if (amplitude > 0) amplitude = kDefaultAmplitude;
    }
  }
  std::vector<std::string> shown;
  for (const int amplitude : event.amplitudes) shown.push_back(AmplitudeText(amplitude));
  const std::string line = fmt::format("[Haptics] waveform {} ms amplitudes {} repeat {}", fmt::join(timings, "/"),
                                       fmt::join(shown, "/"), repeat);
  Record(std::move(event), line);
  return true;
}

void DeviceHaptics::Cancel() {
  HapticEvent event;
  event.kind = HapticEvent::Kind::Cancel;
  Record(std::move(event), "[Haptics] cancel");
}

std::vector<HapticEvent> DeviceHaptics::Pulses() const {
  // The result holds copies, so it stays usable after ClearEvents but does not see later events.
  std::vector<HapticEvent> pulses;
  std::copy_if(events_.begin(), events_.end(), std::back_inserter(pulses),
               [](const HapticEvent& event) { return event.kind != HapticEvent::Kind::Cancel; });
  return pulses;
}

void DeviceHaptics::Record(HapticEvent event, const std::string& line) {
  event.time = GetWorld().GetClock().RealTime();
  event.frame = GetWorld().GetClock().FrameCount();
  events_.push_back(std::move(event));
  LogTo(GetWorld(), LogLevel::Info, line);
}

void DeviceHaptics::Refuse(const std::string& why) const {
  LogTo(GetWorld(), LogLevel::Error, "[Haptics] refused: " + why);
}

}  // namespace engine
