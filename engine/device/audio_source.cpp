/*
 * Models playback as arithmetic on the listener's clock: a sound is a start time and a duration,
 * and whether it still sounds is worked out when asked. Play and PlayOneShot both pass CanPlay,
 * then Begin, then Record; Play overwrites the single playing_ slot, while one-shots gather in a
 * list. Nothing ticks, so a finished sound stays stored until it is replaced, pruned or stopped,
 * and its presence alone does not mean it is audible or running.
 */
#include "engine/device/audio_source.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/audio_clip.h"
#include "engine/device/audio_listener.h"
#include "engine/device/audio_log.h"

namespace engine {

namespace {
// Frame lengths add up in floating point; a sound is over once this close to its end.
constexpr double kEndTolerance = 1e-9;
}  // namespace

double AudioSource::Now() const { return AudioListener::Of(GetWorld()).PlaybackTime(); }

AudioSource::Sound AudioSource::Begin(const AudioClip& clip) const {
  // The sign of the pitch is dropped: a 3 s clip lasts 1.5 s at pitch 2 or -2. Pitch 0 gets an
  // infinite duration instead of a division by zero.
  const double speed = std::abs(static_cast<double>(pitch_));
  return Sound{Now(), speed > 0 ? clip.Length() / speed : std::numeric_limits<double>::infinity(), clip.Length()};
}

bool AudioSource::Sounding(const Sound& sound, bool loops) const {
  return loops || Now() - sound.start < sound.duration - kEndTolerance;
}

bool AudioSource::CanPlay() const {
  if (IsActiveAndEnabled()) return true;
  LogWarning("Can not play a disabled audio source: " + GetObject().Path());
  return false;
}

void AudioSource::Record(const AudioClip& clip, bool oneShot, float volume) const {
  World& world = GetWorld();
  // Judged once, at the start; muting or pausing later does not alter the entry.
  const bool audible = !mute_ && volume > 0 && !AudioListener::Of(world).Paused();
  AudioLog::Of(world).Add(AudioLogEntry{clip.Name(), world.GetClock().Time(), GetObject().Path(), oneShot, audible});
}

void AudioSource::Play() {
  if (clip_ == nullptr || !CanPlay()) return;
  playing_ = Begin(*clip_);
  Record(*clip_, false, volume_);
}

void AudioSource::Stop() {
  playing_.reset();
  oneShots_.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
  if (clip == nullptr) {
    LogError("PlayOneShot was called with a null AudioClip on " + GetObject().Path());
    return;
  }
  if (!CanPlay()) return;
  // Outside Stop, this is the only place finished one-shots are removed, so the list does not grow
  // with every shot.
  std::erase_if(oneShots_, [&](const Sound& sound) { return !Sounding(sound, false); });
  oneShots_.push_back(Begin(*clip));
  Record(*clip, true, volume_ * std::max(volumeScale, 0.f));
}

bool AudioSource::IsPlaying() const {
  if (playing_.has_value() && Sounding(*playing_, loop_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [&](const Sound& sound) { return Sounding(sound, false); });
}

double AudioSource::Time() const {
  if (!playing_.has_value() || !Sounding(*playing_, loop_)) return 0;
  const double played = (Now() - playing_->start) * std::abs(static_cast<double>(pitch_));
  // A looping 2 s clip after 5 s at pitch 1 reports 1. The length check keeps a zero divisor away
  // from fmod, which would return NaN.
  return loop_ && playing_->length > 0 ? std::fmod(played, playing_->length) : played;
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
