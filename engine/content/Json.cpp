#include "engine/content/Json.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tb {

const Json& Json::null() {
  static const Json n{};
  return n;
}

const Json* Json::member(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  if (n_ <= 8) {
    // Keys of one length mostly differ in their first byte: only a match reaches memcmp.
    for (const Member* m = members_; m != members_ + n_; ++m)
      if (m->key.size() == key.size() && (key.empty() || m->key[0] == key[0]) && m->key == key) return &m->value;
    return nullptr;
  }
  const Member* m = std::lower_bound(members_, members_ + n_, key, [](const Member& a, std::string_view k) { return a.key < k; });
  return m != members_ + n_ && m->key == key ? &m->value : nullptr;
}

void Json::wrongKind(const char* wanted) const {
  static const char* const names[] = {"null", "boolean", "number", "number", "number", "string", "array", "object"};
  throw std::runtime_error(std::string("type must be ") + wanted + ", but is " + names[static_cast<int>(kind_)]);
}

bool operator==(const Json& a, const Json& b) {
  using K = Json::Kind;
  if (a.is_number() && b.is_number()) {
    if (a.kind_ == b.kind_ || (a.kind_ != K::Float && b.kind_ != K::Float)) {
      if (a.kind_ == K::Float) return a.float_ == b.float_;
      if (a.kind_ == K::Integer && b.kind_ == K::Unsigned) return a.integer_ >= 0 && uint64_t(a.integer_) == b.unsigned_;
      if (a.kind_ == K::Unsigned && b.kind_ == K::Integer) return b.integer_ >= 0 && uint64_t(b.integer_) == a.unsigned_;
      return a.unsigned_ == b.unsigned_;
    }
    return a.get<double>() == b.get<double>();
  }
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case K::Null: return true;
    case K::Boolean: return a.boolean_ == b.boolean_;
    case K::String: return a.str() == b.str();
    case K::Array: return std::equal(a.begin(), a.end(), b.begin(), b.end());
    case K::Object:
      return std::equal(a.members_, a.members_ + a.n_, b.members_, b.members_ + b.n_,
                        [](const Json::Member& x, const Json::Member& y) { return x.key == y.key && x.value == y.value; });
    default: return false;
  }
}

JsonDocument::~JsonDocument() = default;

void* JsonDocument::allocate(size_t bytes) {
  bytes = (bytes + 15) & ~size_t(15);
  if (bytes > left_) {
    const size_t size = std::max<size_t>(bytes, 64u << 10);
    blocks_.push_back(std::unique_ptr<char[]>(new char[size]));  // not zeroed: every byte is written before it is read
    free_ = blocks_.back().get();
    left_ = size;
  }
  void* p = free_;
  free_ += bytes;
  left_ -= bytes;
  return p;
}

// One pass over the document's copy of the text. Containers gather their items on a stack
// and move into the arena, contiguous, when they close.
class JsonParser {
 public:
  JsonParser(JsonDocument& doc, char* text, size_t size, int maxDepth)
      : doc_(doc), p_(text), end_(text + size), maxDepth_(maxDepth) {}

  bool document(Json& out, size_t& endOffset) {
    char* const begin = p_;
    if (p_ < end_ && static_cast<unsigned char>(*p_) == 0xEF) {
      if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF)
        return false;
      p_ += 3;
    }
    if (!value(out, 0)) return false;
    space();
    if (p_ < end_ && *p_ != '\0') return false;
    endOffset = static_cast<size_t>(p_ - begin);
    return true;
  }

 private:
  static uint64_t load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  // Moves past the leading bytes of eight for which `marks` (a high bit per byte, lowest byte
  // first) is clear; false when all eight are clear.
  bool skip8(uint64_t marks) {
    if (!marks) {
      p_ += 8;
      return false;
    }
    p_ += std::countr_zero(marks) / 8;
    return true;
  }
  static constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  // High bits of the bytes that are zero; exact up to the first such byte, which is all that is read.
  static uint64_t zeroBytes(uint64_t v) { return (v - kOnes) & ~v & kHigh; }
  // High bits of the bytes that are not zero, every one exact.
  static uint64_t nonzeroBytes(uint64_t v) { return (((v & ~kHigh) + ~kHigh) | v) & kHigh; }
  static constexpr bool kWords = std::endian::native == std::endian::little;
  // Content is mostly indentation: runs of spaces go eight at a time.
  void space() {
    while (p_ < end_ && static_cast<unsigned char>(*p_) <= ' ') {
      if (*p_ == ' ') {
        if constexpr (kWords)
          while (end_ - p_ >= 8)
            if (skip8(nonzeroBytes(load8(p_) ^ (kOnes * ' ')))) break;
        while (p_ < end_ && *p_ == ' ') ++p_;
      } else if (*p_ == '\n' || *p_ == '\r' || *p_ == '\t') {
        ++p_;
      } else {
        return;
      }
    }
  }
  bool take(char c) {
    space();
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }

  bool value(Json& out, int depth) {
    space();
    if (p_ >= end_) return false;
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        ++p_;
        std::string_view s;
        if (!string(s)) return false;
        out.kind_ = Json::Kind::String;
        out.text_ = s.data();
        out.n_ = static_cast<uint32_t>(s.size());
        return true;
      }
      case 't': return word("true", out, Json::Kind::Boolean, true);
      case 'f': return word("false", out, Json::Kind::Boolean, false);
      case 'n': return word("null", out, Json::Kind::Null, false);
      default: return number(out);
    }
  }

  bool word(std::string_view w, Json& out, Json::Kind kind, bool b) {
    if (static_cast<size_t>(end_ - p_) < w.size() || std::memcmp(p_, w.data(), w.size()) != 0) return false;
    p_ += w.size();
    out.kind_ = kind;
    out.boolean_ = b;
    return true;
  }

  bool array(Json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;
    const size_t base = items_.size();
    if (!take(']')) {
      do {
        Json v;
        if (!value(v, depth)) return false;
        items_.push_back(v);
      } while (take(','));
      if (!take(']')) return false;
    }
    out.kind_ = Json::Kind::Array;
    return keep(items_, base, items_.size(), out.items_, out.n_);
  }

  // Moves stack[base, end) into the arena and pops it; false past what a value can count.
  template <class T>
  bool keep(std::vector<T>& stack, size_t base, size_t end, const T*& items, uint32_t& n) {
    if (end - base > UINT32_MAX) return false;
    auto* dst = static_cast<T*>(doc_.allocate((end - base) * sizeof(T)));
    std::copy(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.begin() + static_cast<std::ptrdiff_t>(end), dst);
    stack.resize(base);
    items = dst;
    n = static_cast<uint32_t>(end - base);
    return true;
  }

  bool object(Json& out, int depth) {
    if (depth > maxDepth_) return false;
    ++p_;
    const size_t base = members_.size();
    if (!take('}')) {
      do {
        Json::Member m;
        if (!take('"') || !string(m.key) || !take(':') || !value(m.value, depth)) return false;
        members_.push_back(m);
      } while (take(','));
      if (!take('}')) return false;
    }
    // Sorted by key, and of a repeated key only the last: a stable sort keeps them in text order.
    // Content objects are small, so mostly an insertion sort, which allocates nothing.
    auto first = members_.begin() + static_cast<std::ptrdiff_t>(base);
    auto before = [](const Json::Member& a, const Json::Member& b) {
      // Most keys differ in their first byte; compared as unsigned, as the whole comparison does.
      if (!a.key.empty() && !b.key.empty() && a.key[0] != b.key[0])
        return static_cast<unsigned char>(a.key[0]) < static_cast<unsigned char>(b.key[0]);
      return a.key < b.key;
    };
    if (members_.end() - first > 32) {
      std::stable_sort(first, members_.end(), before);
    } else {
      for (auto it = first + (first != members_.end()); it < members_.end(); ++it) {
        const Json::Member m = *it;
        auto at = it;
        for (; at != first && before(m, *(at - 1)); --at) *at = *(at - 1);
        *at = m;
      }
    }
    auto last = first;
    for (auto it = first; it != members_.end(); ++it) {
      if (last != first && (last - 1)->key == it->key) *(last - 1) = *it;
      else *last++ = *it;
    }
    out.kind_ = Json::Kind::Object;
    return keep(members_, base, static_cast<size_t>(last - members_.begin()), out.members_, out.n_);
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  }
  bool hex4(unsigned& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const int d = hex(p_[i]);
      if (d < 0) return false;
      out = out * 16 + static_cast<unsigned>(d);
    }
    p_ += 4;
    return true;
  }
  // The length of the well-formed UTF-8 sequence at p_, or 0.
  size_t utf8() const {
    auto at = [&](ptrdiff_t i) { return p_ + i < end_ ? static_cast<unsigned char>(p_[i]) : 0u; };
    auto in = [](unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
    const unsigned c = at(0);
    if (in(c, 0xC2, 0xDF)) return in(at(1), 0x80, 0xBF) ? 2 : 0;
    if (in(c, 0xE0, 0xEF)) {
      const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(c, 0xF0, 0xF4)) {
      const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      return in(at(1), lo, hi) && in(at(2), 0x80, 0xBF) && in(at(3), 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  // After the opening quote; unescapes in place, which never needs more room than the escape took.
  bool string(std::string_view& out) {
    static constexpr auto plain = [] {
      std::array<bool, 256> t{};
      for (int c = 0x20; c < 0x80; ++c) t[static_cast<size_t>(c)] = c != '"' && c != '\\';
      return t;
    }();
    char* const start = p_;
    // Eight at a time up to a quote, a backslash, a control byte or a byte of a longer character.
    if constexpr (kWords)
      while (end_ - p_ >= 8) {
        const uint64_t w = load8(p_);
        if (skip8(zeroBytes(w ^ (kOnes * '"')) | zeroBytes(w ^ (kOnes * '\\')) | ((w - kOnes * 0x20) & ~w & kHigh) |
                  (w & kHigh)))
          break;
      }
    while (p_ < end_ && plain[static_cast<unsigned char>(*p_)]) ++p_;
    char* w = p_;
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        out = std::string_view(start, static_cast<size_t>(w - start));
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const size_t n = utf8();
        if (!n) return false;
        std::memmove(w, p_, n);
        w += n;
        p_ += n;
        continue;
      }
      if (c != '\\') {
        *w++ = *p_++;
        continue;
      }
      if (++p_ >= end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"': *w++ = '"'; break;
        case '\\': *w++ = '\\'; break;
        case '/': *w++ = '/'; break;
        case 'b': *w++ = '\b'; break;
        case 'f': *w++ = '\f'; break;
        case 'n': *w++ = '\n'; break;
        case 'r': *w++ = '\r'; break;
        case 't': *w++ = '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!hex4(cp)) return false;
          if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          if (cp < 0x80) {
            *w++ = static_cast<char>(cp);
          } else if (cp < 0x800) {
            *w++ = static_cast<char>(0xC0 | (cp >> 6));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
          } else if (cp < 0x10000) {
            *w++ = static_cast<char>(0xE0 | (cp >> 12));
            *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            *w++ = static_cast<char>(0xF0 | (cp >> 18));
            *w++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *w++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool digits() {
    const char* s = p_;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
    return p_ != s;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?; a whole number past 64 bits is read as a double.
  bool number(Json& out) {
    const char* const start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ >= end_ || *p_ < '0' || *p_ > '9') return false;
    if (*p_ == '0') ++p_;
    else digits();
    const char* const wholeEnd = p_;
    bool whole = true;
    if (p_ < end_ && *p_ == '.') {
      ++p_;
      if (!digits()) return false;
      whole = false;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (!digits()) return false;
      whole = false;
    }
    if (whole) {
      uint64_t v = 0;
      bool fits = true;
      for (const char* d = start + negative; d < wholeEnd && fits; ++d) {
        const auto digit = static_cast<uint64_t>(*d - '0');
        fits = v <= (UINT64_MAX - digit) / 10;
        v = v * 10 + digit;
      }
      if (fits && !negative) {
        out.kind_ = Json::Kind::Unsigned;
        out.unsigned_ = v;
        return true;
      }
      if (fits && v <= uint64_t(1) << 63) {
        out.kind_ = Json::Kind::Integer;
        out.integer_ = static_cast<int64_t>(0 - v);
        return true;
      }
    }
    double d = 0;
#if defined(__cpp_lib_to_chars)
    auto [ptr, ec] = std::from_chars(start, p_, d);
    if (ec == std::errc::result_out_of_range) {
      // Too small is zero or subnormal, as strtod reads it; too large is not a number we keep.
      const std::string token(start, static_cast<size_t>(p_ - start));
      d = std::strtod(token.c_str(), nullptr);
    } else if (ec != std::errc() || ptr != p_) {
      return false;
    }
#else
    // The browser's library has no from_chars for doubles; its strtod reads the C locale's '.'.
    const std::string token(start, static_cast<size_t>(p_ - start));
    d = std::strtod(token.c_str(), nullptr);
#endif
    if (!std::isfinite(d)) return false;
    out.kind_ = Json::Kind::Float;
    out.float_ = d;
    return true;
  }

  JsonDocument& doc_;
  char* p_;
  char* const end_;
  const int maxDepth_;
  std::vector<Json> items_;
  std::vector<Json::Member> members_;
};

bool JsonDocument::parse(std::string_view text, int maxDepth) {
  *this = JsonDocument();
  auto* copy = static_cast<char*>(allocate(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  return parseAt(copy, text.size(), maxDepth);
}

bool JsonDocument::parseInPlace(std::string& text, int maxDepth) {
  assert(text.find('\\') == std::string::npos);
  *this = JsonDocument();
  // A buffer of its own, which a move hands over: an inline one would move, and strings point into it.
  if (text.capacity() < 32) text.reserve(32);
  if (!parseAt(text.data(), text.size(), maxDepth)) return false;
  text_ = std::move(text);
  return true;
}

bool JsonDocument::parseAt(char* text, size_t size, int maxDepth) {
  Json root;
  size_t endOffset = 0;
  if (!JsonParser(*this, text, size, maxDepth).document(root, endOffset)) {
    *this = JsonDocument();
    return false;
  }
  root_ = root;
  end_ = endOffset;
  return true;
}

JsonDocument JsonDocument::of(std::string_view text) {
  JsonDocument d;
  if (!d.parse(text, 64)) throw std::runtime_error("not valid JSON: " + std::string(text.substr(0, 80)));
  return d;
}

}  // namespace tb
