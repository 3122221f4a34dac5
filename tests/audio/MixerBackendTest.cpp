#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/GlobalAudio.h"
#include "engine/audio/MixerAudioBackend.h"
#include "tests/support/TestWorld.h"

namespace tb {
namespace {

// The window build's backend, on SDL's dummy audio driver: real mixer channels, no speaker.
TEST(MixerBackendTest, SourcesDriveMixerChannels) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // never a real speaker, however the test was started
  test::TestWorld world;
  auto backend = MixerAudioBackend::open();
  if (!backend) GTEST_SKIP() << "no SDL audio driver here";
  AudioSystem& audio = AudioSystem::install(world.runtime(), std::move(backend));
  EXPECT_EQ(audio.silent(), nullptr);

  auto* music = world.create("Music")->addComponent<AudioSource>();
  music->clip = AudioClip::find("music1");
  music->loop = true;
  music->play();
  auto* fx = world.create("Fx")->addComponent<AudioSource>();
  fx->playOneShot(AudioClip::find("click"));
  EXPECT_EQ(Mix_Playing(-1), 2);

  GlobalAudio::setPaused(true);
  EXPECT_EQ(Mix_Paused(-1), 2);
  GlobalAudio::setPaused(false);
  EXPECT_EQ(Mix_Paused(-1), 0);

  music->mute = true;
  world.step();
  int channel = -1;
  for (int c = 0; c < MixerAudioBackend::kChannels; ++c)
    if (Mix_Playing(c) && Mix_GetChunk(c)->alen > 1000000) channel = c;  // the long music chunk
  ASSERT_GE(channel, 0);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);

  music->stop();
  EXPECT_EQ(Mix_Playing(channel), 0);
}

}  // namespace
}  // namespace tb
