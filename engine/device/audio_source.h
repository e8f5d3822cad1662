#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class AudioClip;

// Plays clips on its object: its own clip (once or looping) and any number of one-shots over
// it. A sound ends after its length divided by the pitch, in game time, unless it loops; while
// the listener is paused it holds its place. Every sound started goes to the audio log.
class AudioSource : public Component {
 public:
  [[nodiscard]] const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  // Takes effect at the next Play.
  void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
  // 0..1.
  [[nodiscard]] float Volume() const { return volume_; }
  void SetVolume(float volume) { volume_ = std::clamp(volume, 0.f, 1.f); }
  // Playback speed, -3..3; 0 holds the sound where it is.
  [[nodiscard]] float Pitch() const { return pitch_; }
  void SetPitch(float pitch) { pitch_ = std::clamp(pitch, -3.f, 3.f); }
  [[nodiscard]] bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  [[nodiscard]] bool Mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  // Plays the clip whenever the source is enabled.
  [[nodiscard]] bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

  // The clip from its start (nothing without one). A source that is not active and enabled
  // refuses with a warning, as do one-shots.
  void Play();
  // The clip and every one-shot.
  void Stop();
  // Plays over whatever the source is playing; `volumeScale` multiplies the volume. A null clip
  // is refused with an error.
  void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);
  // The clip or a one-shot is still sounding.
  [[nodiscard]] bool IsPlaying() const;
  // Seconds into the clip; 0 when it is not playing.
  [[nodiscard]] double Time() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Sound {
    double start = 0;     // listener playback time
    double duration = 0;  // playback seconds; infinite at pitch 0
    double length = 0;    // the clip's own seconds
  };

  [[nodiscard]] double Now() const;
  [[nodiscard]] Sound Begin(const AudioClip& clip) const;
  [[nodiscard]] bool Sounding(const Sound& sound, bool loops) const;
  [[nodiscard]] bool CanPlay() const;
  void Record(const AudioClip& clip, bool oneShot, float volume) const;

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  std::optional<Sound> playing_;
  std::vector<Sound> oneShots_;
};

}  // namespace engine
