/*
 * Stores a recorded run as compact bytes and turns it into a checked file and back. ReplayWriter
 * appends each frame as its difference from the one before, and ReplayReader rebuilds the frames
 * by applying those differences in order, so frames cannot be read from the middle. encode() wraps
 * the bytes in a format line, a one-line JSON header and a checksum; decode() tests these from the
 * outside in and then reads every frame once before it hands anything over. Writer and reader must
 * agree on field order, so a change to one needs the same change in the other.
 */
#include "engine/replay/Replay.h"

#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Hash.h"
#include "engine/platform/PreferencesFile.h"

namespace tb {
namespace {

constexpr std::string_view kMagic = "TBREPLAY ";
constexpr std::string_view kTrailer = "\nsum ";
// A fixed length of 22 bytes, which lets decode() work out the exact file size from the header.
constexpr size_t kTrailerSize = 5 + 16 + 1;  // "\nsum " + hex digits + "\n"

// Bits of a frame's first byte. The lowest three add up to 7, the value next() demands of the
// first frame.
enum Flag : uint8_t { kSeconds = 1, kPlayerOne = 2, kPlayerTwo = 4, kEvents = 8 };

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
// The loop runs at least once, so 0 still takes one byte.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
  do {
    uint8_t b = v & 0x7f;
    v >>= 7;
    out.push_back(v ? (b | 0x80) : b);
  } while (v);
}

// Bits must be an unsigned integer of the same size as T. Shifting instead of copying memory fixes
// the byte order on every machine: 1.0f is written as 00 00 80 3F.
template <class T, class Bits>
void putNumber(std::vector<uint8_t>& out, T value) {
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (size_t i = 0; i < sizeof bits; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// Reads from the frame bytes; every read checks the length, so damage cannot read past the end.
struct Cursor {
  const std::vector<uint8_t>& bytes;
  size_t at;
  // Stays false after the first failed read, so a caller can read several fields and test it once
  // at the end.
  bool ok = true;

  uint8_t byte() {
    if (at >= bytes.size()) return ok = false, 0;
    return bytes[at++];
  }
  uint64_t varint() {
    uint64_t v = 0;
    // Allows ten bytes, enough for 64 bits; a number that still continues after that is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = byte();
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return v;
    }
    return ok = false, 0;
  }
  template <class T, class Bits>
  T number() {
    // Checked for the whole number before any byte is taken, so a failed read does not move the
    // position.
    if (at + sizeof(Bits) > bytes.size()) return ok = false, T{};
    Bits bits = 0;
    for (size_t i = 0; i < sizeof bits; ++i) bits |= static_cast<Bits>(bytes[at + i]) << (8 * i);
    at += sizeof bits;
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
};

std::string hex16(uint64_t v) {
  // Sixteen digits and the closing null. Zero padding keeps small sums at full width, which the
  // fixed trailer size depends on.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

}  // namespace

// Each distinct path is stored once and only ever appended, so indexes already written into frames
// stay valid. The search is linear.
uint32_t Replay::pathIndex(std::string_view path) {
  for (size_t i = 0; i < paths.size(); ++i)
    if (paths[i] == path) return static_cast<uint32_t>(i);
  paths.emplace_back(path);
  return static_cast<uint32_t>(paths.size() - 1);
}

void ReplayWriter::frame(const ReplayFrame& f, const ReplayEvent* events, size_t eventCount) {
  auto& out = replay_.frames;
  // Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals itself, so
  // playback gets exactly what was recorded.
  auto same = [](Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  uint8_t flags = 0;
  // The first frame has nothing to differ from and writes everything: 1 flags byte, 8 for the
  // length and 8 for each player, 25 in all. A later frame with no change and no events takes a
  // single byte.
  if (first_ || std::memcmp(&f.seconds, &last_.seconds, sizeof f.seconds) != 0) flags |= kSeconds;
  if (first_ || !same(f.steering[0], last_.steering[0])) flags |= kPlayerOne;
  if (first_ || !same(f.steering[1], last_.steering[1])) flags |= kPlayerTwo;
  if (eventCount) flags |= kEvents;
  out.push_back(flags);
  if (flags & kSeconds) putNumber<double, uint64_t>(out, f.seconds);
  for (int p = 0; p < 2; ++p)
    if (flags & (p == 0 ? kPlayerOne : kPlayerTwo)) {
      putNumber<float, uint32_t>(out, f.steering[p].x);
      putNumber<float, uint32_t>(out, f.steering[p].y);
    }
  if (eventCount) {
    putVarint(out, eventCount);
    for (size_t i = 0; i < eventCount; ++i) {
      const ReplayEvent& e = events[i];
      out.push_back(static_cast<uint8_t>(e.kind));
      // What follows the kind byte depends on the kind, and next() repeats these same conditions.
      // Back has nothing after it.
      if (e.kind == ReplayEventKind::Click || e.kind == ReplayEventKind::Submit || e.kind == ReplayEventKind::Value)
        putVarint(out, e.path);
      if (e.kind == ReplayEventKind::Value) putNumber<float, uint32_t>(out, e.value);
      // An app event's number goes into one byte, so it has to fit in 0..255.
      if (e.kind == ReplayEventKind::App) out.push_back(static_cast<uint8_t>(e.value));
    }
  }
  // Always the frame just written, because the reader compares against the frame it has just read.
  last_ = f;
  first_ = false;
  ++replay_.frameCount;
}

bool ReplayReader::next(ReplayFrame& f, std::vector<ReplayEvent>& events, std::string* error) {
  events.clear();
  // The end leaves the error untouched, which is how a caller tells it from damage.
  if (atEnd()) return false;
  Cursor c{replay_.frames, at_};
  auto fail = [&](const std::string& why) {
    if (error) *error = "frame " + std::to_string(read_ + 1) + ": " + why;
    return false;
  };
  const uint8_t flags = c.byte();
  // Unknown bits are refused because their data could not be skipped. The first frame must carry
  // its length and both steerings, as there is no earlier frame to take them from.
  if (!c.ok || flags & ~(kSeconds | kPlayerOne | kPlayerTwo | kEvents) || (read_ == 0 && (flags & 7) != 7))
    return fail("unknown flags");
  // Fields without a flag keep the previous frame's values.
  f = last_;
  if (flags & kSeconds) f.seconds = c.number<double, uint64_t>();
  for (int p = 0; p < 2; ++p)
    if (flags & (p == 0 ? kPlayerOne : kPlayerTwo)) {
      f.steering[p].x = c.number<float, uint32_t>();
      f.steering[p].y = c.number<float, uint32_t>();
    }
  if (flags & kEvents) {
    const uint64_t n = c.varint();
    // An event takes at least one byte, so a count above the size of all frames cannot be true;
    // this also bounds the loop. Zero is refused because the writer sets the flag only when there
    // are events.
    if (!c.ok || n == 0 || n > replay_.frames.size()) return fail("a bad event count");
    for (uint64_t i = 0; i < n && c.ok; ++i) {
      ReplayEvent e;
      const uint8_t kind = c.byte();
      // The range of ReplayEventKind, checked before the cast; a new kind has to raise the upper
      // bound.
      if (kind < 1 || kind > 5) return fail("an unknown event kind");
      e.kind = static_cast<ReplayEventKind>(kind);
      if (e.kind == ReplayEventKind::Click || e.kind == ReplayEventKind::Submit || e.kind == ReplayEventKind::Value) {
        const uint64_t path = c.varint();
        if (path >= replay_.paths.size()) return fail("a path index out of range");
        e.path = static_cast<uint32_t>(path);
      }
      if (e.kind == ReplayEventKind::Value) e.value = c.number<float, uint32_t>();
      if (e.kind == ReplayEventKind::App) e.value = c.byte();
      events.push_back(e);
    }
  }
  if (!c.ok) return fail("it ends in the middle");
  // Written as a negated range so that a NaN fails too.
  if (!(f.seconds >= 0 && f.seconds <= 1)) return fail("a frame length out of range");
  // The reader moves on only after the whole frame has passed. A failed call leaves it at the same
  // frame, though the caller's frame and events may be partly filled.
  at_ = c.at;
  last_ = f;
  ++read_;
  return true;
}

double ReplayReader::nextSeconds() const {
  if (atEnd() || at_ >= replay_.frames.size()) return 0;
  if (!(replay_.frames[at_] & kSeconds)) return last_.seconds;
  // The length comes straight after the flags byte, so it can be read without decoding the rest.
  Cursor c{replay_.frames, at_ + 1};
  const double s = c.number<double, uint64_t>();
  return c.ok ? s : 0;
}

std::string Replay::encode() const {
  nlohmann::ordered_json h;
  h["content"] = content;
  h["scene"] = scene;
  h["random"] = random;
  h["clock"] = {{"time", time},           {"realtime", realtime},         {"frame", frame},
                {"scale", timeScale},     {"fixedDelta", fixedDelta},     {"maximumDelta", maximumDelta}};
  h["date"] = date;
  h["network"] = network;
  // Parsed back into JSON so that the preferences sit in the header as an object, not as a quoted
  // string.
  h["prefs"] = nlohmann::ordered_json::parse(Preferences::encode(prefs));
  h["paths"] = paths;
  h["frames"] = frameCount;
  // Frame bytes may hold newlines or anything else, so their end is found by this length and not
  // by searching.
  h["bytes"] = frames.size();
  std::string text(kMagic);
  text += std::to_string(kFormat);
  text += '\n';
  // Dumped without indentation, which keeps the header on one line; decode() takes the next
  // newline as its end.
  text += h.dump();
  text += '\n';
  text.append(frames.begin(), frames.end());
  // Covers the format line, the header and the frames, and is taken before the trailer is added.
  const uint64_t sum = fnv1a64(text);
  text += kTrailer;
  text += hex16(sum);
  text += '\n';
  return text;
}

bool Replay::decode(std::string_view text, std::string_view expectedContent, Replay& out, std::string& refusal) {
  auto refuse = [&refusal](std::string why) {
    refusal = std::move(why);
    return false;
  };
  if (text.substr(0, kMagic.size()) != kMagic) return refuse("is not a replay file");
  const size_t formatEnd = text.find('\n');
  if (formatEnd == std::string_view::npos) return refuse("is cut short: it ends inside its first line");
  const std::string number(text.substr(kMagic.size(), formatEnd - kMagic.size()));
  char* end = nullptr;
  const long format = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end || format < 1) return refuse("is damaged: its first line names no format");
  // Tested before the header is parsed, so a newer file is named as such even if its header has
  // changed.
  if (format > kFormat)
    return refuse("was written in replay format " + number + " by a newer version of the game; this one reads format " +
                  std::to_string(kFormat));

  const size_t headerEnd = text.find('\n', formatEnd + 1);
  if (headerEnd == std::string_view::npos) return refuse("is cut short: it ends inside its header");
  // With exceptions turned off, bad JSON comes back as a discarded value.
  nlohmann::json h = nlohmann::json::parse(text.substr(formatEnd + 1, headerEnd - formatEnd - 1), nullptr, false);
  if (h.is_discarded() || !h.is_object()) return refuse("is damaged: its header is not JSON");
  Replay r;
  try {
    const size_t bytes = h.at("bytes").get<size_t>();
    const size_t body = headerEnd + 1;
    // Length is tested before the checksum so that a cut file is reported as cut. With the frames
    // starting at byte 400 and 1000 bytes of them, the file must hold 1422.
    if (text.size() < body + bytes + kTrailerSize)
      return refuse("is cut short: it holds " + std::to_string(text.size()) + " bytes of the " +
                    std::to_string(body + bytes + kTrailerSize) + " it was written with");
    if (text.size() > body + bytes + kTrailerSize || text.substr(body + bytes, kTrailer.size()) != kTrailer ||
        text.back() != '\n')
      return refuse("is damaged: its frames are not the length its header gives");
    if (text.substr(body + bytes + kTrailer.size(), 16) != hex16(fnv1a64(text.substr(0, body + bytes))))
      return refuse("is damaged: its checksum does not match its content");

    r.content = h.at("content").get<std::string>();
    // Comes after the checksum, so a mismatch means other content and not a damaged name.
    if (r.content != expectedContent)
      return refuse("was recorded with other content (" + r.content + "; this game's content is " +
                    std::string(expectedContent) + ")");
    r.scene = h.at("scene").get<std::string>();
    r.random = h.at("random").get<std::array<uint64_t, 4>>();
    const auto& clock = h.at("clock");
    r.time = clock.at("time").get<double>();
    r.realtime = clock.at("realtime").get<double>();
    r.frame = clock.at("frame").get<uint64_t>();
    r.timeScale = clock.at("scale").get<float>();
    r.fixedDelta = clock.at("fixedDelta").get<float>();
    r.maximumDelta = clock.at("maximumDelta").get<float>();
    r.date = h.at("date").get<std::string>();
    r.network = h.at("network").get<bool>();
    std::string why;
    if (!Preferences::decode(h.at("prefs").dump(), r.prefs, why)) return refuse("is damaged: its preferences: " + why);
    r.paths = h.at("paths").get<std::vector<std::string>>();
    r.frameCount = h.at("frames").get<uint32_t>();
    r.frames.assign(text.begin() + static_cast<std::ptrdiff_t>(body),
                    text.begin() + static_cast<std::ptrdiff_t>(body + bytes));
  } catch (const nlohmann::json::exception& e) {
    // Catches a missing header field or one of the wrong type from any of the reads above.
    return refuse(std::string("is damaged: its header: ") + e.what());
  }

  // Every frame must read, and the frames must use up the bytes exactly.
  ReplayReader reader(r);
  ReplayFrame f;
  std::vector<ReplayEvent> events;
  std::string why;
  // Leaves `why` empty when the reader reaches the end and filled when a frame is bad.
  while (reader.next(f, events, &why)) {}
  if (!why.empty()) return refuse("is damaged: " + why);
  // A header that counts too few frames stops the reader early and leaves bytes over, which shows
  // here.
  if (reader.framesRead() != r.frameCount || reader.bytesRead() != r.frames.size())
    return refuse("is damaged: its frames do not match its header");
  // The only write to `out`, made after every check has passed.
  out = std::move(r);
  return true;
}

bool Replay::write(const std::filesystem::path& file, std::string& error) const {
  std::string warning;
  if (!prefs::replaceFile(file, encode(), nullptr, error, warning)) return false;
  // On success the same string carries the warning, so callers must go by the return value and not
  // by whether it is empty.
  error = warning;
  return true;
}

bool Replay::read(const std::filesystem::path& file, std::string_view expectedContent, Replay& out,
                  std::string& refusal) {
  std::string text, why;
  switch (prefs::readFile(file, text, why)) {
    case prefs::ReadResult::Ok:
      return decode(text, expectedContent, out, refusal);
    case prefs::ReadResult::Missing:
      refusal = "does not exist";
      return false;
    default:
      refusal = why;
      return false;
  }
}

}  // namespace tb
