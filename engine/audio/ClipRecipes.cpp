/*
 * Synthesizes the built-in effects and music loops from oscillators, seeded noise and filters. A
 * render function creates a Track, lets helpers such as thump, burst or playNotes add layers to
 * its float buffer, may bend the sum with tanh or echo, and hands it to finish, which sets the
 * level and converts to 16-bit samples. Sources, filters and buffer are locals, so renders share
 * no changing state. clipRecipes lists each clip's shape with a pointer to its renderer.
 */
#include "engine/audio/ClipRecipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace tb {
namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

// Rounds to the nearest frame, so a length that floating point holds slightly low doesn't lose
// one. Renderers and the recipe table both use it, which keeps their lengths equal.
int64_t framesOf(double seconds) { return static_cast<int64_t>(std::llround(seconds * kRate)); }
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Deterministic noise, so every run makes the same sounds and leaves the game's seed alone.
struct Noise {
  uint32_t state;
  // Zero becomes 1 because xorshift never leaves a zero state: the output would stay at -1.
  explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// RBJ cookbook biquad; set() may be called per sample for sweeps.
struct Biquad {
  enum Kind { Lowpass, Highpass, Bandpass };
  // The defaults pass input through unchanged. x1, x2, y1 and y2 hold the last two inputs and
  // outputs; set() leaves them alone, so a sweep doesn't restart the filter.
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  Biquad() = default;
  Biquad(Kind k, double hz, double q) { set(k, hz, q); }
  void set(Kind k, double hz, double q) {
    // A cutoff below half the sample rate keeps w under pi, so sin(w) and alpha stay positive and
    // the filter stable. This needs q above zero.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    double w = kTwoPi * hz / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
    double n0, n1, n2;
    if (k == Lowpass) {
      n0 = (1 - c) / 2, n1 = 1 - c, n2 = (1 - c) / 2;
    } else if (k == Highpass) {
      n0 = (1 + c) / 2, n1 = -(1 + c), n2 = (1 + c) / 2;
    } else {
      n0 = alpha, n1 = 0, n2 = -alpha;
    }
    double d0 = 1 + alpha;
    b0 = float(n0 / d0), b1 = float(n1 / d0), b2 = float(n2 / d0);
    a1 = float(-2 * c / d0), a2 = float((1 - alpha) / d0);
  }
  float run(float x) {
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Band-limited step correction for the saw and square oscillators.
double polyBlep(double t, double dt) {
  // `t` is the phase in 0..1 and `dt` its step per sample, so only samples next to the wrap
  // change. The result runs from -1 at t = 0 to 0 at t = dt, and from 0 at 1 - dt towards 1,
  // spreading the jump over two samples.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

struct Osc {
  double phase = 0;  // cycles, 0..1
  // Returns the phase from before the step, so a new oscillator starts at 0. Summing steps lets
  // the pitch change on each sample without a jump in the wave.
  double advance(double hz) {
    double p = phase;
    phase += hz / kRate;
    phase -= std::floor(phase);
    return p;
  }
  float sine(double hz) { return float(std::sin(kTwoPi * advance(hz))); }
  float saw(double hz) {
    double dt = hz / kRate, p = advance(hz);
    // At p = 0 the bare ramp gives -1 and the correction is -1, so the output is 0, midway through
    // the drop.
    return float(2 * p - 1 - polyBlep(p, dt));
  }
  float square(double hz) {
    double dt = hz / kRate, p = advance(hz);
    double v = p < 0.5 ? 1 : -1;
    v += polyBlep(p, dt);
    // The square also falls at half a cycle. Shifting the phase by 0.5 moves that edge to the
    // wrap, where polyBlep works; the sign flips because the edge goes down.
    double q = p + 0.5;
    v -= polyBlep(q - std::floor(q), dt);
    return float(v);
  }
  float triangle(double hz) {
    double p = advance(hz);
    return float(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
  }
};

// Attack to full level, then exponential decay with time constant `tau`.
float pluck(double t, double attack, double tau) {
  // The branches meet at 1 when t equals attack; one tau later the level is about 0.37.
  if (t < 0) return 0;
  if (t < attack) return float(t / attack);
  return float(std::exp(-(t - attack) / tau));
}

// A float mix buffer; a wrapping track folds writes past the end onto its start (loops).
struct Track {
  int channels;
  int64_t frames;
  bool wrap;
  std::vector<float> data;
  Track(int ch, int64_t n, bool w) : channels(ch), frames(n), wrap(w), data(size_t(ch * n), 0.f) {}
  void add(int64_t frame, int ch, float v) {
    if (wrap) {
      // The remainder keeps the frame's sign, so negative frames need the second step: with 100
      // frames, 105 lands on 5, and -1 becomes 99.
      frame %= frames;
      if (frame < 0) frame += frames;
    } else if (frame < 0 || frame >= frames) {
      return;
    }
    data[size_t(frame * channels + ch)] += v;
  }
  // Equal-power pan, -1 left .. 1 right; mono tracks ignore it.
  void addPanned(int64_t frame, float v, float pan) {
    if (channels == 1) return add(frame, 0, v);
    // Maps pan to an angle from 0 to a quarter turn; at pan 0 both sides get about 0.71.
    double a = (pan + 1) * kTwoPi / 8;
    add(frame, 0, float(v * std::cos(a)));
    add(frame, 1, float(v * std::sin(a)));
  }
};

// Fades the ends of one-shots against clicks, removes the mean (shaped by the fade, so the
// ends stay at rest), and scales to `peak`.
std::vector<int16_t> finish(Track& t, float peak, bool loops) {
  std::vector<float> w(size_t(t.frames), 1.f);
  if (!loops) {
    // The quarter cap keeps the fades from meeting in short clips. Below four frames both lengths
    // are 0 and neither branch runs, so nothing divides by zero.
    int64_t in = std::min<int64_t>(framesOf(0.002), t.frames / 4), out = std::min<int64_t>(framesOf(0.012), t.frames / 4);
    for (int64_t i = 0; i < t.frames; ++i) {
      float g = 1;
      if (i < in) g = float(i) / float(in);
      if (i >= t.frames - out) g = std::min(g, float(t.frames - 1 - i) / float(out));
      w[size_t(i)] = g;
    }
  }
  double wSum = 0;
  for (float g : w) wSum += g;
  for (int ch = 0; ch < t.channels; ++ch) {
    double sum = 0;
    for (int64_t i = 0; i < t.frames; ++i) sum += t.data[size_t(i * t.channels + ch)] * w[size_t(i)];
    // Dividing by the sum of the weights makes the faded result add up to zero, bar rounding: the
    // total of (v - mean) * w is sum - mean * wSum. Loops have weights of 1, giving the plain
    // average.
    float mean = float(sum / wSum);
    for (int64_t i = 0; i < t.frames; ++i) {
      float& v = t.data[size_t(i * t.channels + ch)];
      v = (v - mean) * w[size_t(i)];
    }
  }
  float maxAbs = 0;
  for (float v : t.data) maxAbs = std::max(maxAbs, std::fabs(v));
  // One gain for all channels preserves the stereo balance. A silent track gets 0 instead of a
  // division by zero.
  float gain = maxAbs > 0 ? peak / maxAbs : 0;
  std::vector<int16_t> out(t.data.size());
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = int16_t(std::lrint(std::clamp(t.data[i] * gain, -1.f, 1.f) * 32767.f));
  return out;
}

// A falling sine: the body of hits, kicks and thumps.
void thump(Track& t, int64_t at, double seconds, double fromHz, double toHz, double sweepTau, double tau, float gain,
           float pan = 0) {
  // The pitch falls fast, then settles: from 230 to 70 Hz with a sweepTau of 0.03, it is near 129
  // Hz after 30 ms.
  Osc o;
  for (int64_t i = 0, n = framesOf(seconds); i < n; ++i) {
    double s = double(i) / kRate;
    double hz = toHz + (fromHz - toHz) * std::exp(-s / sweepTau);
    t.addPanned(at + i, o.sine(hz) * pluck(s, 0.001, tau) * gain, pan);
  }
}

// A burst of filtered noise.
void burst(Track& t, int64_t at, double seconds, Biquad::Kind kind, double hz, double q, double attack, double tau,
           float gain, uint32_t seed, float pan = 0) {
  // Generator and filter are new for each burst, so equal arguments give equal samples. Layers
  // within a clip take different seeds to keep their noise unrelated.
  Noise nz(seed);
  Biquad f(kind, hz, q);
  for (int64_t i = 0, n = framesOf(seconds); i < n; ++i) {
    double s = double(i) / kRate;
    t.addPanned(at + i, f.run(nz.next()) * pluck(s, attack, tau) * gain, pan);
  }
}

std::vector<int16_t> renderHit() {
  Track t(1, framesOf(0.28), false);
  thump(t, 0, 0.28, 230, 70, 0.03, 0.09, 0.8f);
  burst(t, 0, 0.12, Biquad::Bandpass, 2500, 0.9, 0.0005, 0.018, 1.2f, 11);
  return finish(t, 0.8f, false);
}

std::vector<int16_t> renderPunch() {
  Track t(1, framesOf(0.32), false);
  thump(t, 0, 0.32, 160, 50, 0.04, 0.12, 0.9f);
  burst(t, 0, 0.2, Biquad::Lowpass, 900, 0.7, 0.001, 0.035, 0.9f, 23);
  // Soft clipping rounds the peaks and adds overtones. It must precede finish, which sets the
  // final level and fades the ends.
  for (float& v : t.data) v = std::tanh(1.6f * v);
  return finish(t, 0.82f, false);
}

// Lower and longer than a punch: a foot carries more weight.
std::vector<int16_t> renderKick() {
  Track t(1, framesOf(0.38), false);
  thump(t, 0, 0.38, 120, 38, 0.05, 0.1, 1.0f);
  burst(t, 0, 0.25, Biquad::Lowpass, 600, 0.7, 0.002, 0.04, 0.8f, 29);
  burst(t, 0, 0.03, Biquad::Bandpass, 1800, 1.0, 0.0003, 0.006, 0.5f, 31);
  for (float& v : t.data) v = std::tanh(1.2f * v);
  return finish(t, 0.82f, false);
}

// A blade or stick landing: a swish that ends in a bright metallic strike over a dull thud.
std::vector<int16_t> renderWeapon() {
  Track t(1, framesOf(0.42), false);
  Noise nz(33);
  Biquad f;
  for (int64_t i = 0, n = framesOf(0.09); i < n; ++i) {
    double s = double(i) / kRate;
    // The band climbs from 900 towards 4400 Hz as the level rises, leading into the strike, which
    // starts 10 ms before the swish ends.
    f.set(Biquad::Bandpass, 900 + 3500 * s / 0.09, 2.0);
    t.add(i, 0, f.run(nz.next()) * float(s / 0.09) * 0.6f);
  }
  const int64_t at = framesOf(0.08);
  // The partials are not whole multiples (2710 / 1730 is about 1.57), so they sound like metal,
  // not a note. Higher ones fade sooner: time constants of 70, 35 and 23 ms.
  const std::array<double, 3> hz{1730.0, 2710.0, 4150.0};
  const std::array<float, 3> amp{0.35f, 0.22f, 0.12f};
  for (size_t k = 0; k < hz.size(); ++k) {
    Osc o;
    for (int64_t i = 0; at + i < t.frames; ++i) {
      double s = double(i) / kRate;
      t.add(at + i, 0, o.sine(hz[k]) * pluck(s, 0.0005, 0.07 / (1 + double(k))) * amp[k]);
    }
  }
  thump(t, at, 0.3, 180, 60, 0.03, 0.08, 0.7f);
  burst(t, at, 0.05, Biquad::Highpass, 3000, 0.7, 0.0002, 0.008, 0.7f, 35);
  return finish(t, 0.8f, false);
}

std::vector<int16_t> renderBlockSmoke() {
  Track t(1, framesOf(0.6), false);
  const std::array<double, 4> hz{523.0, 1183.0, 1876.0, 2633.0};
  const std::array<float, 4> amp{0.5f, 0.3f, 0.2f, 0.12f};
  for (size_t k = 0; k < hz.size(); ++k) {
    Osc o;
    for (int64_t i = 0; i < t.frames; ++i) {
      double s = double(i) / kRate;
      t.add(i, 0, o.sine(hz[k]) * pluck(s, 0.001, 0.12 / (1 + 0.5 * double(k))) * amp[k]);
    }
  }
  Noise nz(37);
  Biquad f;
  for (int64_t i = 0; i < t.frames; ++i) {
    double s = double(i) / kRate;
    f.set(Biquad::Bandpass, 350 + 1450 * std::exp(-s / 0.15), 1.2);
    t.add(i, 0, f.run(nz.next()) * pluck(s, 0.02, 0.18) * 1.1f);
  }
  return finish(t, 0.75f, false);
}

std::vector<int16_t> renderDeath() {
  Track t(1, framesOf(1.1), false);
  Osc a, b, vib;
  Biquad f;
  for (int64_t i = 0; i < t.frames; ++i) {
    double s = double(i) / kRate;
    double hz = 98 + (392 - 98) * std::exp(-s / 0.35);
    hz *= 1 + 0.012 * vib.sine(5.5);
    f.set(Biquad::Lowpass, 300 + 2200 * std::exp(-s / 0.3), 0.9);
    // Rises over 10 ms, holds at 1 until 0.2 s, where (1.1 - 0.2) / 0.9 is 1, then falls in a
    // straight line to the clip's end.
    float env = float(std::min(1.0, s / 0.01) * std::clamp((1.1 - s) / 0.9, 0.0, 1.0));
    // The saws sit 0.4 percent above and below the pitch, so they beat against each other, about 3
    // times a second at 392 Hz.
    t.add(i, 0, f.run(0.5f * a.saw(hz * 1.004) + 0.5f * b.saw(hz * 0.996)) * env * 0.6f);
  }
  thump(t, 0, 0.4, 90, 45, 0.05, 0.15, 0.7f);
  return finish(t, 0.78f, false);
}

std::vector<int16_t> renderShot() {
  Track t(1, framesOf(0.45), false);
  burst(t, 0, 0.08, Biquad::Bandpass, 3000, 0.8, 0.0003, 0.012, 1.4f, 41);
  burst(t, 0, 0.35, Biquad::Lowpass, 600, 0.8, 0.001, 0.07, 1.2f, 43);
  thump(t, 0, 0.3, 110, 45, 0.03, 0.06, 0.8f);
  burst(t, framesOf(0.01), 0.44, Biquad::Lowpass, 1500, 0.7, 0.01, 0.2, 0.2f, 47);
  for (float& v : t.data) v = std::tanh(1.3f * v);
  return finish(t, 0.85f, false);
}

std::vector<int16_t> renderSaw() {
  // One second: 110 Hz and the 8 Hz wobble both fit a whole number of cycles, so the tone loops exactly.
  const int64_t n = framesOf(1.0);
  Track t(1, n, true);
  Osc a, b, wob;
  Biquad f(Biquad::Lowpass, 1600, 0.8);
  for (int64_t i = -n; i < n; ++i) {  // the first pass only settles the filter
    float w = 0.7f + 0.3f * wob.sine(8);
    float v = f.run(0.6f * a.saw(110) + 0.3f * b.sine(330)) * w;
    // The settling pass must not be written: this track wraps, so negative frames would land on
    // the loop a second time.
    if (i >= 0) t.add(i, 0, v);
  }
  // Noise made periodic by an equal-power crossfade of two seconds onto one.
  Noise nz(53);
  Biquad nf(Biquad::Bandpass, 3000, 1.0);
  std::vector<float> noise(size_t(2 * n));
  for (float& v : noise) v = nf.run(nz.next());
  Osc wob2;
  for (int64_t i = 0; i < n; ++i) {
    double x = double(i) / double(n);
    // At i = 0 the weights are 0 and 1, giving noise[n]; at the last frame they approach 1 and 0,
    // giving nearly noise[n - 1]. Those are neighbours in the filtered noise, so the seam is
    // continuous. Swapping sine and cosine would break it.
    float v = float(noise[size_t(i)] * std::sin(x * kTwoPi / 4) + noise[size_t(i + n)] * std::cos(x * kTwoPi / 4));
    // wob2 starts at phase 0, where wob also stands at frame 0 after eight whole cycles, so tone
    // and noise swell together.
    t.add(i, 0, v * 0.35f * (0.7f + 0.3f * wob2.sine(8)));
  }
  return finish(t, 0.6f, true);
}

void beepAt(Track& t, int64_t at, double hz, double seconds, float gain) {
  Osc o1, o2, o3;
  for (int64_t i = 0, n = framesOf(seconds); i < n; ++i) {
    double s = double(i) / kRate;
    // Combines a 5 ms attack, a 40 ms straight release that reaches 0 at `seconds`, and a sag from
    // full level towards 60 percent.
    float env = float(std::min(1.0, s / 0.005) * std::min(1.0, (seconds - s) / 0.04) * (0.6 + 0.4 * std::exp(-s / 0.08)));
    t.add(at + i, 0, (o1.sine(hz) + 0.3f * o2.sine(2 * hz) + 0.1f * o3.sine(3 * hz)) * env * gain);
  }
}

std::vector<int16_t> renderBeep() {
  Track t(1, framesOf(0.25), false);
  beepAt(t, 0, 660, 0.2, 0.5f);
  return finish(t, 0.7f, false);
}

std::vector<int16_t> renderCountdown() {
  // Three beeps a second apart, then a brighter "go" chord at 3 s.
  Track t(1, framesOf(3.7), false);
  for (int k = 0; k < 3; ++k) beepAt(t, framesOf(k), 660, 0.2, 0.5f);
  beepAt(t, framesOf(3.0), 1320, 0.6, 0.45f);
  beepAt(t, framesOf(3.0), 1980, 0.6, 0.2f);
  return finish(t, 0.7f, false);
}

void bell(Track& t, int64_t at, double hz, double seconds, double tau, float gain) {
  Osc o1, o2, o3;
  for (int64_t i = 0, n = framesOf(seconds); i < n; ++i) {
    double s = double(i) / kRate;
    // The upper harmonics fade three and five times as fast as the fundamental: a bright strike,
    // then a purer ring.
    float v = o1.sine(hz) * pluck(s, 0.002, tau) + 0.5f * o2.sine(2 * hz) * pluck(s, 0.002, tau / 3) +
              0.25f * o3.sine(3 * hz) * pluck(s, 0.002, tau / 5);
    t.add(at + i, 0, v * gain);
  }
}

std::vector<int16_t> renderCoins() {
  Track t(1, framesOf(0.55), false);
  bell(t, 0, midiHz(83), 0.2, 0.06, 0.4f);            // B5
  bell(t, framesOf(0.08), midiHz(88), 0.47, 0.15, 0.5f);  // E6
  return finish(t, 0.75f, false);
}

std::vector<int16_t> renderClick() {
  Track t(1, framesOf(0.07), false);
  Osc a, b;
  Noise nz(61);
  Biquad hp(Biquad::Highpass, 3000, 0.7);
  for (int64_t i = 0; i < t.frames; ++i) {
    double s = double(i) / kRate;
    t.add(i, 0, a.sine(1800) * pluck(s, 0.0005, 0.008) + 0.4f * b.sine(600) * pluck(s, 0.0005, 0.015) +
                    0.4f * hp.run(nz.next()) * pluck(s, 0.0002, 0.002));
  }
  return finish(t, 0.6f, false);
}

// --- the two background loops ---

using Voice = float (*)(Osc&, Osc&, double hz, double s);

struct Note {
  double beat, beats, midi;
  float gain, pan;
};

// Renders notes onto a wrapping stereo track through a per-note low-pass; `release` extends each note.
void playNotes(Track& t, double bpm, const std::vector<Note>& notes, Voice voice, double attack, double release,
               double cutoff, double detuneCents = 0) {
  double beatSec = 60.0 / bpm;
  for (const Note& n : notes) {
    double hz = midiHz(n.midi), dur = n.beats * beatSec;
    // Notes may run past the loop's end: the last pad chord of renderMusic1 starts at 12 s, holds
    // 3.8 s and releases for 0.6 s, so its final 0.4 s folds onto the start.
    int64_t start = framesOf(n.beat * beatSec), len = framesOf(dur + release);
    for (int side = 0; side < (detuneCents > 0 ? 2 : 1); ++side) {
      // A detuned note is rendered twice, flat to the left and sharp to the right; 6 cents is a
      // factor of about 1.0035.
      double det = detuneCents > 0 ? std::pow(2.0, (side ? detuneCents : -detuneCents) / 1200.0) : 1.0;
      float pan = detuneCents > 0 ? (side ? 0.45f : -0.45f) + n.pan : n.pan;
      Osc a, b;
      Biquad f(Biquad::Lowpass, cutoff, 0.7);
      for (int64_t i = 0; i < len; ++i) {
        double s = double(i) / kRate;
        double env = std::min(1.0, s / attack);
        // With a quarter of the release as time constant, the level has dropped to exp(-4), about
        // 2 percent, when the note is cut.
        if (s > dur) env *= std::exp(-(s - dur) / (release / 4));
        t.addPanned(start + i, f.run(voice(a, b, hz * det, s)) * float(env) * n.gain, pan);
      }
    }
  }
}

// Has no decay of its own, unlike the bass and arp voices, so a chord sustains under the envelope
// of playNotes.
float padVoice(Osc& a, Osc&, double hz, double) { return a.saw(hz); }
float bassVoice(Osc& a, Osc& b, double hz, double s) {
  return (0.6f * a.triangle(hz) + 0.5f * b.sine(hz)) * pluck(s, 0.004, 0.25);
}
float fightBassVoice(Osc& a, Osc& b, double hz, double s) {
  return (0.5f * a.saw(hz) + 0.5f * b.sine(hz)) * pluck(s, 0.003, 0.12);
}
float arpVoice(Osc& a, Osc& b, double hz, double s) {
  return (a.sine(hz) + 0.3f * b.triangle(2 * hz)) * pluck(s, 0.003, 0.18);
}
float leadVoice(Osc& a, Osc&, double hz, double s) { return a.square(hz) * (0.5f + 0.5f * pluck(s, 0.005, 0.15)); }

void kick(Track& t, double sec, float gain) {
  Osc o;
  int64_t at = framesOf(sec);
  for (int64_t i = 0, n = framesOf(0.3); i < n; ++i) {
    double s = double(i) / kRate;
    float v = o.sine(48 + 100 * std::exp(-s / 0.04)) * pluck(s, 0.003, 0.18) * gain;
    t.addPanned(at + i, v, 0);
  }
}
void snare(Track& t, double sec, float gain, uint32_t seed) {
  // The music renderers pass a different seed for each hit, so repeated hits don't share the same
  // noise.
  burst(t, framesOf(sec), 0.25, Biquad::Bandpass, 1800, 0.7, 0.001, 0.06, gain * 1.4f, seed, -0.1f);
  thump(t, framesOf(sec), 0.2, 230, 190, 0.02, 0.05, gain * 0.6f, -0.1f);
}
void hat(Track& t, double sec, float gain, uint32_t seed) {
  burst(t, framesOf(sec), 0.06, Biquad::Highpass, 7000, 0.7, 0.0005, 0.015, gain, seed, 0.3f);
}

// A feedback echo over a loop: two passes so the echoes of the end fall onto the start.
void echo(Track& t, double seconds, float feedback, float mix) {
  int64_t d = framesOf(seconds);
  std::vector<float> wet(t.data.size(), 0.f);
  for (int pass = 0; pass < 2; ++pass)
    for (int64_t i = 0; i < t.frames; ++i)
      for (int ch = 0; ch < t.channels; ++ch) {
        // Reads `d` frames back, wrapped: with 1000 frames and d = 100, frame 0 reads frame 900.
        // In the first pass that part of `wet` is still zero; the second finds it filled.
        int64_t j = ((i - d) % t.frames + t.frames) % t.frames;
        int other = t.channels == 2 ? 1 - ch : ch;  // ping-pong between the sides
        wet[size_t(i * t.channels + ch)] =
            t.data[size_t(j * t.channels + other)] + feedback * wet[size_t(j * t.channels + other)];
      }
  for (size_t i = 0; i < t.data.size(); ++i) t.data[i] += mix * wet[i];
}

struct Chord {
  std::array<int, 3> notes;
};

std::vector<int16_t> renderMusic1() {
  // 120 bpm, 8 bars of C, Am, F, G (two bars each): 16 s.
  const double bpm = 120;
  const std::array<Chord, 4> chords{{{{60, 64, 67}}, {{57, 60, 64}}, {{53, 57, 60}}, {{55, 59, 62}}}};
  Track t(2, framesOf(32 * 60.0 / bpm), true);
  std::vector<Note> pad, bass, arp;
  for (int c = 0; c < 4; ++c) {
    double bar = c * 8.0;
    for (int n : chords[size_t(c)].notes) pad.push_back({bar, 7.6, double(n), 0.05f, 0});
    int root = chords[size_t(c)].notes[0] - 24;
    for (int b = 0; b < 2; ++b)
      for (double at : {0.0, 1.5, 2.0, 3.5}) bass.push_back({bar + b * 4 + at, 0.4, double(root), 0.35f, 0});
    const std::array<int, 8> pattern{0, 1, 2, 1, 0, 1, 2, 3};
    for (int e = 0; e < 16; ++e) {
      int k = pattern[size_t(e % 8)];
      // Values 0 to 2 pick a chord note one octave up, 3 the root two octaves up: over C the
      // pattern plays 72, 76, 79, 76, 72, 76, 79, 84.
      int note = k < 3 ? chords[size_t(c)].notes[size_t(k)] + 12 : chords[size_t(c)].notes[0] + 24;
      arp.push_back({bar + e * 0.5, 0.4, double(note), 0.11f, e % 2 ? 0.3f : -0.3f});
    }
  }
  playNotes(t, bpm, arp, arpVoice, 0.003, 0.3, 4000);
  // The echo treats everything already in the track, so it runs while only the arpeggio is there;
  // pad, bass and drums stay dry. 0.375 s is three quarters of a beat.
  echo(t, 0.375, 0.3f, 0.35f);
  playNotes(t, bpm, pad, padVoice, 0.3, 0.6, 1100, 6);
  playNotes(t, bpm, bass, bassVoice, 0.004, 0.1, 500);
  for (int beat = 0; beat < 32; ++beat) {
    double sec = beat * 60.0 / bpm;
    if (beat % 2 == 0) kick(t, sec, 0.45f);
    else snare(t, sec, 0.14f, uint32_t(100 + beat));
    hat(t, sec + 30.0 / bpm, 0.06f, uint32_t(200 + beat));
  }
  return finish(t, 0.55f, true);
}

std::vector<int16_t> renderMusic2() {
  // 140 bpm, 8 bars of Am, F, G, E in A minor, driving eighths: 32 beats.
  const double bpm = 140;
  const std::array<Chord, 4> chords{{{{57, 60, 64}}, {{53, 57, 60}}, {{55, 59, 62}}, {{52, 56, 59}}}};
  Track t(2, framesOf(32 * 60.0 / bpm), true);
  std::vector<Note> pad, bass, lead;
  const std::array<int, 8> riff{0, 3, 5, 7, 5, 3, 10, 7};  // minor pentatonic steps above the chord root
  for (int c = 0; c < 4; ++c) {
    double bar = c * 8.0;
    for (int n : chords[size_t(c)].notes) pad.push_back({bar, 7.6, double(n), 0.03f, 0});
    int root = chords[size_t(c)].notes[0] - 24;
    for (int e = 0; e < 16; ++e) bass.push_back({bar + e * 0.5, 0.35, double(root + (e % 4 == 3 ? 12 : 0)), 0.3f, 0});
    int leadRoot = 69;  // A4: the riff stays in the key over every chord
    for (int e = 0; e < 16; ++e) {
      if (c == 3 && e >= 12) break;  // a breath before the loop comes round
      int step = riff[size_t(e % 8)];
      if (c == 3 && step == 3) step = 4;  // G# over the E chord
      // Steps count from leadRoot whatever the chord: the first bar opens 69, 72, 74, 76. A
      // chord's second bar lies an octave lower.
      lead.push_back({bar + e * 0.5, 0.35, double(leadRoot + step - (e >= 8 ? 12 : 0)), 0.06f, 0.15f});
    }
  }
  playNotes(t, bpm, lead, leadVoice, 0.005, 0.15, 2500);
  echo(t, 3 * 30.0 / bpm, 0.25f, 0.3f);
  playNotes(t, bpm, pad, padVoice, 0.2, 0.5, 900, 8);
  playNotes(t, bpm, bass, fightBassVoice, 0.003, 0.08, 700);
  for (int beat = 0; beat < 32; ++beat) {
    double sec = beat * 60.0 / bpm;
    kick(t, sec, 0.5f);
    if (beat % 2 == 1) snare(t, sec, 0.18f, uint32_t(300 + beat));
    // Four hats to a beat, with those between the eighths louder.
    for (int q = 0; q < 4; ++q) hat(t, sec + q * 15.0 / bpm, q % 2 ? 0.06f : 0.03f, uint32_t(400 + beat * 4 + q));
  }
  return finish(t, 0.55f, true);
}

}  // namespace

const std::vector<ClipRecipe>& clipRecipes() {
  // Built once, on the first call, without rendering anything. Channels, length and loop flag
  // repeat what each renderer passes to its Track and to finish, so a change to one must be made
  // in both places.
  static const std::vector<ClipRecipe> recipes = {
      {"hit", 1, framesOf(0.28), false, renderHit},
      {"punch", 1, framesOf(0.32), false, renderPunch},
      {"kick", 1, framesOf(0.38), false, renderKick},
      {"weapon", 1, framesOf(0.42), false, renderWeapon},
      {"blockSmoke", 1, framesOf(0.6), false, renderBlockSmoke},
      {"death", 1, framesOf(1.1), false, renderDeath},
      {"shot", 1, framesOf(0.45), false, renderShot},
      {"saw", 1, framesOf(1.0), true, renderSaw},
      {"beep", 1, framesOf(0.25), false, renderBeep},
      {"countdown", 1, framesOf(3.7), false, renderCountdown},
      {"coins", 1, framesOf(0.55), false, renderCoins},
      {"click", 1, framesOf(0.07), false, renderClick},
      {"music1", 2, framesOf(32 * 60.0 / 120), true, renderMusic1},
      {"music2", 2, framesOf(32 * 60.0 / 140), true, renderMusic2},
  };
  return recipes;
}

}  // namespace tb
