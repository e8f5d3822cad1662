#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace engine::render {

// A particle effect, as far as the game drives it: played and stopped, with its emission rate
// and start colour. A system that does not loop stops by itself after its duration (game time).
class ParticleSystem : public Component {
 public:
  // Restarts from the beginning when already playing. With children: every active system below
  // too. A system that is not active and enabled does not play.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  [[nodiscard]] bool IsPlaying() const { return playing_; }
  // Game seconds since the last Play.
  [[nodiscard]] double Time() const { return time_; }

  [[nodiscard]] bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  [[nodiscard]] double Duration() const { return duration_; }
  void SetDuration(double seconds) { duration_ = seconds > 0 ? seconds : 0; }
  // Plays whenever the system is enabled, as the effect templates are authored.
  [[nodiscard]] bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }
  // Particles per second.
  [[nodiscard]] float EmissionRate() const { return emissionRate_; }
  void SetEmissionRate(float rate) { emissionRate_ = rate > 0 ? rate : 0; }
  [[nodiscard]] const Color& StartColor() const { return startColor_; }
  void SetStartColor(const Color& color) { startColor_ = color; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void PlayAlone();

  bool playing_ = false;
  double time_ = 0;
  bool loop_ = true;
  double duration_ = 5;
  bool playOnAwake_ = true;
  float emissionRate_ = 10;
  Color startColor_{1, 1, 1, 1};
};

}  // namespace engine::render
