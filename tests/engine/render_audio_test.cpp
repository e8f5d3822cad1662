/*
 * Plays a half-second clip through audio sources and checks what the audio log records and how
 * long each source counts as playing. Time moves only through Seconds, so each test places its
 * checks shortly before and after the moment a sound should end. The clips, the log and the
 * listener are reached through Current().
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/device/audio_clip.h"
#include "engine/device/audio_listener.h"
#include "engine/device/audio_log.h"
#include "engine/device/audio_source.h"
#include "support/world_fixture.h"

namespace {

using engine::AudioClips;
using engine::AudioListener;
using engine::AudioLog;
using engine::AudioSource;

class RenderAudioTest : public testing_support::WorldTest {
 protected:
  AudioSource& Source(const std::string& name = "Sound") {
    auto& source = Make(name).AddComponent<AudioSource>();
    // With play on awake off, only the plays a test asks for reach the log.
    source.SetPlayOnAwake(false);
    return source;
  }
  std::shared_ptr<const engine::AudioClip> click_ = AudioClips::Current().Add("click", 0.5);
};

TEST_F(RenderAudioTest, OneShotIsLoggedAndEndsAfterItsLength) {
  auto& parent = Make("Systems");
  auto& source = parent.AddComponent<AudioSource>();
  auto& child = Make("Sound", &parent).AddComponent<AudioSource>();
  // Muting does not keep a sound out of the log; the entry is only marked as not audible.
  source.SetMute(true);
  const double start = world().GetClock().Time();
  source.PlayOneShot(click_);
  child.PlayOneShot(AudioClips::Current().Find("click"), 0.5f);

  const auto& entries = AudioLog::Current().Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].clip, "click");
  EXPECT_EQ(entries[0].source, "Systems");
  EXPECT_DOUBLE_EQ(entries[0].time, start);
  EXPECT_TRUE(entries[0].oneShot);
  EXPECT_FALSE(entries[0].audible) << "muted";
  // A source is named by its object's path from the root, so the parent's name comes first.
  EXPECT_EQ(entries[1].source, "Systems/Sound");
  EXPECT_TRUE(entries[1].audible);
  EXPECT_EQ(AudioLog::Current().Count("click"), 2u);

  // The checks fall at 0.45 s and 0.55 s, either side of the clip's 0.5 s.
  Seconds(0.45);
  EXPECT_TRUE(child.IsPlaying());
  Seconds(0.1);
  EXPECT_FALSE(child.IsPlaying());
}

TEST_F(RenderAudioTest, ClipEndsAfterItsLengthOverPitchUnlessLooping) {
  struct Case {
    const char* what;
    float pitch;
    bool loop;
    double before;  // still playing here
    double after;   // and here only when looping
  };
  // At pitch 2 the clip lasts 0.5 / 2 = 0.25 s, between the checks at 0.2 and 0.3. The looping one
  // is checked at 3 s, six lengths on.
  for (const Case& c : {Case{"pitch 1", 1, false, 0.45, 0.55}, Case{"pitch 2", 2, false, 0.2, 0.3},
                        Case{"looping", 1, true, 0.45, 3}}) {
    AudioSource& source = Source(c.what);
    source.SetClip(click_);
    source.SetPitch(c.pitch);
    source.SetLoop(c.loop);
    source.Play();
    Seconds(c.before);
    EXPECT_TRUE(source.IsPlaying()) << c.what;
    Seconds(c.after - c.before);
    EXPECT_EQ(source.IsPlaying(), c.loop) << c.what;
    source.Stop();
    EXPECT_FALSE(source.IsPlaying()) << c.what;
  }
}

TEST_F(RenderAudioTest, PausedListenerHoldsSoundsInPlace) {
  AudioSource& source = Source();
  source.SetClip(click_);
  source.Play();
  Seconds(0.3);
  // The clip stands at 0.3 s here and the 2 s of pause do not count. Afterwards it reaches 0.45,
  // then 0.55 and is over, while the one-shot, which starts from 0, is at 0.25 and keeps the
  // source playing. Another 0.3 s takes that past its end too.
  AudioListener::Current().SetPaused(true);
  source.PlayOneShot(click_);
  EXPECT_FALSE(AudioLog::Current().Entries().back().audible);
  Seconds(2);
  EXPECT_TRUE(source.IsPlaying());
  AudioListener::Current().SetPaused(false);
  Seconds(0.15);
  EXPECT_NEAR(source.Time(), 0.45, 1e-6);
  Seconds(0.1);
  EXPECT_TRUE(source.IsPlaying()) << "the one-shot started while paused has time left";
  Seconds(0.3);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(RenderAudioTest, EnablingPlaysItsClipAndDisablingStopsIt) {
  auto& horn = Make("Horn");
  // The object is inactive before the source is added, so clip and loop are in place by the time
  // activation starts the sound.
  horn.SetActive(false);
  auto& loop = horn.AddComponent<AudioSource>();
  loop.SetClip(click_);
  loop.SetLoop(true);
  EXPECT_EQ(AudioLog::Current().Count("click"), 0u);

  horn.SetActive(true);
  EXPECT_TRUE(loop.IsPlaying());
  loop.SetEnabled(false);
  EXPECT_FALSE(loop.IsPlaying());
  // Playing while disabled is refused with a message and adds no entry, so the count stays at the
  // one from activation.
  loop.Play();
  EXPECT_TRUE(Logged("Can not play a disabled audio source: Horn"));
  EXPECT_EQ(AudioLog::Current().Count("click"), 1u);
}

TEST_F(RenderAudioTest, BadClipsAreRefused) {
  EXPECT_EQ(AudioClips::Current().Add("broken", -1), nullptr);
  EXPECT_FALSE(AudioClips::Current().Has("broken"));
  Source().PlayOneShot(nullptr);
  EXPECT_TRUE(Logged("PlayOneShot was called with a null AudioClip"));
  EXPECT_TRUE(AudioLog::Current().Entries().empty());
}

}  // namespace
