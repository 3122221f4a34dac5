/*
 * Checks the sounds the engine synthesizes from its recipes, and the way through a WAV file and
 * back. The tests fetch clips by name from the library that AudioClip keeps, and two helpers boil
 * a clip's samples down to fractions of full scale, which the level test holds against fixed
 * limits. The WAV test adds a clip to that same library, so the name it loads under must not be
 * one a recipe already has.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipRecipes.h"

namespace tb {
namespace {

struct Levels {
  double peak = 0, rms = 0, dcWorst = 0, edge = 0, seam = 0;
};

// Peak and RMS of the whole clip, the worst per-channel mean, the loudest first/last sample,
// and (for loops) the largest step from the last frame back to the first.
Levels measure(const AudioClip& c) {
  // The clip must hold at least one frame: the means divide by the sample and frame counts, and
  // the edge reads frames 0 and n - 1.
  const auto& s = c.samples();
  Levels l;
  double sumSq = 0;
  for (int16_t v : s) {
    double x = v / 32768.0;
    l.peak = std::max(l.peak, std::fabs(x));
    sumSq += x * x;
  }
  l.rms = std::sqrt(sumSq / double(s.size()));
  int ch = c.channels();
  int64_t n = c.frames();
  for (int k = 0; k < ch; ++k) {
    double sum = 0;
    // Samples are interleaved, so channel k of frame i sits at i * ch + k: in stereo, the second
    // channel of frame 2 is sample 5.
    for (int64_t i = 0; i < n; ++i) sum += s[size_t(i * ch + k)] / 32768.0;
    l.dcWorst = std::max(l.dcWorst, std::fabs(sum / double(n)));
    l.edge = std::max({l.edge, std::fabs(s[size_t(k)] / 32768.0), std::fabs(s[size_t((n - 1) * ch + k)] / 32768.0)});
    l.seam = std::max(l.seam, std::fabs((s[size_t(k)] - s[size_t((n - 1) * ch + k)]) / 32768.0));
  }
  return l;
}

// Largest sample-to-sample step inside the clip: a loop's seam must not stand out against it.
double largestStep(const AudioClip& c) {
  const auto& s = c.samples();
  double worst = 0;
  // Starting one frame in gives each sample a predecessor in its own channel: in stereo, sample 2
  // is compared with sample 0, not with sample 1.
  for (size_t i = size_t(c.channels()); i < s.size(); ++i)
    worst = std::max(worst, std::fabs((s[i] - s[i - size_t(c.channels())]) / 32768.0));
  return worst;
}

TEST(AudioClipTest, EveryRecipeIsInTheLibraryWithItsDeclaredShape) {
  std::set<std::string> expected{"hit",   "punch", "kick", "weapon", "blockSmoke", "death", "shot",   "saw",
                                 "beep",  "countdown", "coins",      "click", "music1", "music2"};
  std::vector<std::string> names = AudioClip::names();
  for (const std::string& n : expected) EXPECT_TRUE(std::count(names.begin(), names.end(), n)) << n;
  // A new recipe is covered here without being added to the list above: it must be found by name
  // and hold one sample per channel in each declared frame.
  for (const ClipRecipe& r : clipRecipes()) {
    const AudioClip* c = AudioClip::find(r.name);
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_EQ(c->frames(), r.frames);
    EXPECT_EQ(c->samples().size(), size_t(r.frames * r.channels)) << r.name;
  }
  EXPECT_EQ(AudioClip::find("no such sound"), nullptr);
}

TEST(AudioClipTest, SynthesizedClipsAreCleanAndAudible) {
  for (const ClipRecipe& r : clipRecipes()) {
    SCOPED_TRACE(r.name);
    const AudioClip& c = *AudioClip::find(r.name);
    Levels l = measure(c);
    EXPECT_LT(l.peak, 0.9) << "headroom: nothing near full scale";
    EXPECT_GT(l.peak, 0.3) << "loud enough to hear next to the others";
    EXPECT_GT(l.rms, 0.02) << "not a click of silence";
    EXPECT_LT(l.rms, 0.35) << "not a wall of sound";
    EXPECT_LT(l.dcWorst, 0.002) << "no DC offset";
    // A loop may begin and end away from zero, so its seam is judged against its own steps: with a
    // largest inner step of 0.3 it must stay below 0.2 + 0.01 = 0.21. The 0.01 leaves room for
    // loops whose steps are tiny.
    if (r.loops)
      EXPECT_LT(l.seam, 2.0 * largestStep(c) / 3 + 0.01) << "the loop joins without a jump";
    else
      EXPECT_LT(l.edge, 0.001) << "one-shots start and end at rest (no click)";
  }
}

TEST(AudioClipTest, LengthsSuitTheirUse) {
  // The countdown covers "3", "2", "1" a second apart and "GO!" at 3 s.
  EXPECT_NEAR(AudioClip::find("countdown")->length(), 3.7, 1e-3);
  EXPECT_LT(AudioClip::find("click")->length(), 0.1);
  EXPECT_LT(AudioClip::find("hit")->length(), 0.5);
  EXPECT_GE(AudioClip::find("music1")->length(), 10.0);
  EXPECT_GE(AudioClip::find("music2")->length(), 10.0);
  EXPECT_EQ(AudioClip::find("music1")->channels(), 2);
}

TEST(AudioClipTest, RenderingIsRepeatable) {
  const AudioClip* hit = AudioClip::find("hit");
  // Runs the recipe's renderer again for a separate clip, so noise that differs from one render to
  // the next shows up as unequal samples.
  AudioClip copy("copy", 1, hit->frames(), [] {
    for (const ClipRecipe& r : clipRecipes())
      if (r.name == "hit") return r.render();
    return std::vector<int16_t>{};
  });
  EXPECT_EQ(copy.samples(), hit->samples());
}

TEST(AudioClipTest, WavFilesRoundTripThroughTheLoader) {
  // The process id keeps test processes that run side by side out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("tb_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const AudioClip* coins = AudioClip::find("coins");
  ASSERT_TRUE(coins->writeWav(dir / "coins.wav"));
  const AudioClip* back = AudioClip::loadWav("test/coins-roundtrip", dir / "coins.wav");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->channels(), 1);
  EXPECT_EQ(back->samples(), coins->samples());
  EXPECT_EQ(AudioClip::find("test/coins-roundtrip"), back);
  // A second clip under a taken name would leave components pointing at a freed clip.
  EXPECT_EQ(AudioClip::loadWav("coins", dir / "coins.wav"), nullptr);
  EXPECT_EQ(AudioClip::find("coins"), coins);
  EXPECT_EQ(AudioClip::loadWav("test/missing", dir / "missing.wav"), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tb
