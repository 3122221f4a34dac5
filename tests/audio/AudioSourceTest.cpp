/*
 * Checks what audio sources do to voices, using a silent backend that records events instead of
 * making sound. A test builds sources in a small world, moves time on by frames or by real
 * seconds, then compares the event log, the live voices and the sources' own state. The log keeps
 * a count of what happened, while voices and audible tell what is sounding at that moment. Two
 * closing tests leave the fixture: one runs a runtime with no audio system, the other reads clip
 * names as content does.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/GlobalAudio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/Registry.h"
#include "tests/support/TestWorld.h"

namespace tb {
namespace {

using test::TestWorld;
using K = AudioEventKind;

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : audio(AudioSystem::install(world.runtime())), rec(*audio.silent()) {}

  // Clips are looked up by name, and an unknown name is passed on as it comes, which
  // MissingClipsPlayNothing relies on.
  AudioSource* makeSource(const char* name, const char* clip, bool loop = false) {
    SceneObject* o = world.create(name);
    auto* s = o->addComponent<AudioSource>();
    s->clip = AudioClip::find(clip);
    s->loop = loop;
    return s;
  }

  // Declared first because members are built in this order: install needs the runtime, and rec
  // needs the installed system.
  TestWorld world{100};
  AudioSystem& audio;
  SilentAudioBackend& rec;
};

TEST_F(AudioSourceTest, PlayRecordsAndEndsWhenTheClipRunsOut) {
  AudioSource* s = makeSource("Hit", "hit");
  s->play();
  ASSERT_EQ(rec.count(K::Play, "hit"), 1);
  EXPECT_EQ(rec.events().back().source, "/Hit");
  EXPECT_FALSE(rec.events().back().loop);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(rec.audible("hit"), 1);
  world.advanceRealTime(0.2);  // hit lasts 0.28 s
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2, 1e-6);
  // 0.2 + 0.1 = 0.3 s, just past the clip's 0.28 s.
  world.advanceRealTime(0.1);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(rec.count(K::Ended, "hit"), 1);
  EXPECT_TRUE(rec.voices().empty());
}

TEST_F(AudioSourceTest, LoopsKeepPlayingAndFollowRealTimeNotTheTimeScale) {
  AudioSource* s = makeSource("Saw", "saw", true);
  world.setTimeScale(0);  // a frozen match still hears its saws
  s->play();
  world.advanceRealTime(2.5);  // the saw loop is 1 s
  EXPECT_TRUE(s->isPlaying());
  // 2.5 s is two full turns of the 1 s loop plus 0.5 s, and passing a loop's end records no Ended
  // event.
  EXPECT_NEAR(s->time(), 0.5, 1e-6);
  EXPECT_EQ(rec.count(K::Ended), 0);
  EXPECT_TRUE(rec.events().back().loop);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopCutsThemAll) {
  AudioSource* s = makeSource("Fx", "music1", true);
  s->play();
  s->playOneShot(AudioClip::find("punch"));
  s->playOneShot(AudioClip::find("punch"), 0.5f);
  EXPECT_EQ(rec.voices().size(), 3u);
  EXPECT_FLOAT_EQ(rec.events().back().volume, 0.5f);
  EXPECT_EQ(rec.count(K::PlayOneShot, "punch"), 2);
  // play() restarts only the main clip; the one-shots carry on.
  s->play();
  EXPECT_EQ(rec.voices().size(), 3u);
  s->stop();
  EXPECT_TRUE(rec.voices().empty());
  EXPECT_FALSE(s->isPlaying());
  // One stop call is one event, though it cut three voices.
  EXPECT_EQ(rec.count(K::Stop), 1);
  s->stop();  // stopping a silent source records nothing new
  EXPECT_EQ(rec.count(K::Stop), 1);
}

TEST_F(AudioSourceTest, AVoiceCapCutsTheOldestOneShotAndSparesTheMainClip) {
  AudioSource* s = makeSource("Fx", "music1", true);
  s->maxVoices = 2;
  s->play();
  s->playOneShot(AudioClip::find("punch"));
  // Time passes so that punch is plainly the oldest; with a cap of 2, shot then pushes it out
  // while kick stays. The main clip isn't counted in the cap, hence three voices below.
  world.advanceRealTime(0.05);
  s->playOneShot(AudioClip::find("kick"));
  s->playOneShot(AudioClip::find("shot"));
  EXPECT_EQ(rec.voices().size(), 3u);  // the loop and the two newest one-shots
  EXPECT_EQ(rec.audible("music1"), 1);
  EXPECT_EQ(rec.audible("punch"), 0);
  EXPECT_EQ(rec.audible("kick"), 1);
  EXPECT_EQ(rec.audible("shot"), 1);
}

TEST_F(AudioSourceTest, AOneShotKeepsItsSourcePlayingSoASecondCanBeSkipped) {
  // The hit-sound rule: play only when the source is not already playing.
  AudioSource* s = makeSource("HitSource", "hit");
  auto playIfIdle = [&] {
    if (!s->isPlaying()) s->playOneShot(AudioClip::find("hit"));
  };
  playIfIdle();
  // Five frames end well inside the 0.28 s clip, so the second call is skipped; the 0.3 s below
  // outlasts it.
  world.step(5);
  playIfIdle();
  EXPECT_EQ(rec.count(K::PlayOneShot, "hit"), 1);
  world.advanceRealTime(0.3);
  playIfIdle();
  EXPECT_EQ(rec.count(K::PlayOneShot, "hit"), 2);
}

TEST_F(AudioSourceTest, StopThenPlayRestartsAOneShot) {
  AudioSource* s = makeSource("Dame", "punch");
  s->playOneShot(AudioClip::find("punch"));
  world.step(10);
  s->stop();
  s->playOneShot(AudioClip::find("punch"));
  EXPECT_EQ(rec.voices().size(), 1u);
  s->playOneShot(AudioClip::find("death"));  // a death on top is heard too
  EXPECT_EQ(rec.audible("punch"), 1);
  EXPECT_EQ(rec.audible("death"), 1);
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStoppingAndIsRecorded) {
  AudioSource* music = makeSource("Music", "music1", true);
  AudioSource* fx = makeSource("Fx", "hit");
  music->play();
  music->mute = true;
  fx->mute = true;
  world.step();
  // mute is a plain field, so the change is noticed at the next frame; fx never played, yet its
  // mute is recorded too, which makes 2.
  EXPECT_EQ(rec.count(K::Mute), 2);
  EXPECT_EQ(rec.audible("music1"), 0);
  EXPECT_EQ(rec.voices().size(), 1u);
  EXPECT_TRUE(music->isPlaying());
  world.advanceRealTime(1.0);
  // The step before this counts too: one frame plus 1.0 s.
  EXPECT_NEAR(music->time(), 1.0 + world.frameSeconds(), 1e-6);  // a muted voice keeps its clock
  music->mute = false;
  world.step();
  EXPECT_EQ(rec.count(K::Unmute), 1);
  EXPECT_EQ(rec.audible("music1"), 1);
  music->volume = 0.25f;
  world.step();
  EXPECT_FLOAT_EQ(rec.voices().begin()->second.gain, 0.25f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseCarriesOn) {
  AudioSource* s = makeSource("Music", "music2", true);
  s->play();
  world.advanceRealTime(1.0);
  s->pause();
  EXPECT_FALSE(s->isPlaying());
  world.advanceRealTime(3.0);
  // The clock stood still at 1.0 s through the 3 s of pause; the 0.5 s after unPause makes it 1.5.
  EXPECT_NEAR(s->time(), 1.0, 1e-6);
  EXPECT_TRUE(rec.voices().begin()->second.paused);
  s->unPause();
  EXPECT_TRUE(s->isPlaying());
  world.advanceRealTime(0.5);
  EXPECT_NEAR(s->time(), 1.5, 1e-6);
  EXPECT_EQ(rec.count(K::Pause), 1);
  EXPECT_EQ(rec.count(K::Resume), 1);
  // play() on a paused source starts over and is heard.
  s->pause();
  s->play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.0, 1e-6);
}

TEST_F(AudioSourceTest, GlobalPauseHoldsEveryVoiceAndStartsNewOnesPaused) {
  AudioSource* music = makeSource("Music", "music1", true);
  AudioSource* fx = makeSource("Fx", "death");
  music->play();
  fx->play();
  // Paused by its own call before the global pause, to show that lifting the global one doesn't
  // wake it.
  fx->pause();
  GlobalAudio::setPaused(true);
  EXPECT_EQ(rec.count(K::PauseAll), 1);
  EXPECT_EQ(rec.audible("music1"), 0);
  world.advanceRealTime(2.0);
  // Nothing advanced before the pause, so time stays at 0, and only the 0.5 s after the resume
  // will count.
  EXPECT_NEAR(music->time(), 0.0, 1e-6);
  EXPECT_TRUE(music->isPlaying());  // globally paused, not stopped
  AudioSource* late = makeSource("Late", "coins");
  late->play();
  EXPECT_EQ(rec.audible("coins"), 0);
  GlobalAudio::setPaused(false);
  EXPECT_EQ(rec.count(K::ResumeAll), 1);
  EXPECT_EQ(rec.audible("music1"), 1);
  EXPECT_EQ(rec.audible("coins"), 1);
  EXPECT_EQ(rec.audible("death"), 0) << "a source paused on its own stays paused";
  world.advanceRealTime(0.5);
  EXPECT_NEAR(music->time(), 0.5, 1e-6);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsAndPlayOnAwakeStartsOnEnable) {
  AudioSource* s = makeSource("Looper", "saw", true);
  s->playOnAwake = true;
  s->object().setActive(false);
  // playOnAwake was set after the component was added, so the object is switched off and on to
  // give it an enable that sees the flag.
  s->object().setActive(true);
  EXPECT_EQ(rec.count(K::Play, "saw"), 1);
  s->object().setActive(false);
  EXPECT_TRUE(rec.voices().empty());
  s->play();  // an inactive source cannot play
  EXPECT_EQ(rec.count(K::Play, "saw"), 1);
  s->object().setActive(true);
  // Started by playOnAwake on this second enable, not by the refused play call above.
  EXPECT_EQ(rec.voices().size(), 1u);
  destroy(&s->object());
  world.step();
  EXPECT_TRUE(rec.voices().empty());
  EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(AudioSourceTest, MissingClipsPlayNothing) {
  AudioSource* s = makeSource("Empty", "no such clip");
  s->play();
  s->playOneShot(nullptr);
  // Not even an event is logged, so a request with no clip leaves no trace.
  EXPECT_TRUE(rec.events().empty());
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceNoSystemTest, WithoutAnAudioSystemSourcesAreSilentNoOps) {
  Runtime bare;  // the test fixture's runtime always has a (silent) audio system
  auto* s = bare.createObject("Lonely")->addComponent<AudioSource>();
  s->clip = AudioClip::find("hit");
  s->play();
  EXPECT_FALSE(s->isPlaying());
  s->stop();
  bare.frame(1.0 / 60);
}

// A binding context for reading one field outside any scene. A clip name resolves at once, so
// deferred references are dropped.
struct NoRefs : BindContext {
  std::string path = "/components/0/clip";
  void deferReference(std::string, std::string,
                      std::function<std::string(SceneObject*, const std::string&)>) override {}
  const std::string& jsonPath() const override { return path; }
};

TEST(AudioSourceContentTest, ClipsAreNamedInContent) {
  const ComponentType* t = ComponentRegistry::instance().find("AudioSource");
  ASSERT_NE(t, nullptr);
  AudioSource s;
  NoRefs ctx;
  auto read = t->fields().at("clip");
  // read returns an error text, and an empty one means the value was stored.
  EXPECT_EQ(read(s, JsonDocument::of(R"("coins")").root(), ctx), "");
  EXPECT_EQ(s.clip, AudioClip::find("coins"));
  std::string err = read(s, JsonDocument::of(R"("coinz")").root(), ctx);
  EXPECT_NE(err.find("unknown audio clip \"coinz\""), std::string::npos) << err;
  EXPECT_NE(err.find("coins"), std::string::npos) << "the message lists the known names";
  EXPECT_NE(read(s, JsonDocument::of("3").root(), ctx), "");
  for (const char* f : {"loop", "volume", "mute", "playOnAwake"}) EXPECT_TRUE(t->fields().count(f)) << f;
  for (const char* m : {"play", "stop", "pause", "unPause"}) EXPECT_TRUE(t->methods().count(m)) << m;
}

}  // namespace
}  // namespace tb
