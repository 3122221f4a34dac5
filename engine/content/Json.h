#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tb {

// One value of a parsed content file. Values live in their JsonDocument's arena and are read
// only; an object's members are sorted by key, a repeated key keeping its last value.
class Json {
 public:
  enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };
  struct Member;

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_boolean() const { return kind_ == Kind::Boolean; }
  // Whole numbers: negative ones are Integer, the others Unsigned; past 64 bits they are Float.
  bool is_number_integer() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
  bool is_number_unsigned() const { return kind_ == Kind::Unsigned; }
  bool is_number_float() const { return kind_ == Kind::Float; }
  bool is_number() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }

  // Items of an array or members of an object; 0 for null, 1 for any other value.
  size_t size() const { return kind_ == Kind::Array || kind_ == Kind::Object ? n_ : kind_ == Kind::Null ? 0 : 1; }
  // Null when out of range, missing or not a container, never undefined.
  const Json& operator[](size_t i) const { return kind_ == Kind::Array && i < n_ ? items_[i] : null(); }
  const Json& operator[](std::string_view key) const {
    const Json* v = member(key);
    return v ? *v : null();
  }
  const Json* member(std::string_view key) const;
  bool contains(std::string_view key) const { return member(key) != nullptr; }

  // An array's items (empty for anything else).
  const Json* begin() const { return kind_ == Kind::Array ? items_ : nullptr; }
  const Json* end() const { return kind_ == Kind::Array ? items_ + n_ : nullptr; }
  // An object's members in key order (empty for anything else).
  std::span<const Member> items() const;

  // A string's text; empty for anything else.
  std::string_view str() const { return kind_ == Kind::String ? std::string_view(text_, n_) : std::string_view(); }
  // The value as T; throws std::runtime_error when it is not of that kind.
  template <class T>
  T get() const {
    if constexpr (std::is_same_v<T, bool>) {
      if (kind_ != Kind::Boolean) wrongKind("boolean");
      return boolean_;
    } else if constexpr (std::is_arithmetic_v<T>) {
      switch (kind_) {
        case Kind::Integer: return static_cast<T>(integer_);
        case Kind::Unsigned: return static_cast<T>(unsigned_);
        case Kind::Float: return static_cast<T>(float_);
        default: wrongKind("number");
      }
    } else {
      static_assert(std::is_same_v<T, std::string>, "a content value reads as bool, a number or std::string");
      if (kind_ != Kind::String) wrongKind("string");
      return std::string(text_, n_);
    }
  }

  // Equal kinds and contents; numbers compare by value across their kinds.
  friend bool operator==(const Json& a, const Json& b);

  static const Json& null();

 private:
  friend class JsonDocument;
  friend class JsonParser;
  [[noreturn]] void wrongKind(const char* wanted) const;

  Kind kind_ = Kind::Null;
  uint32_t n_ = 0;
  union {
    bool boolean_;
    int64_t integer_ = 0;
    uint64_t unsigned_;
    double float_;
    const char* text_;
    const Json* items_;
    const Member* members_;
  };
};

struct Json::Member {
  std::string_view key;
  Json value;
};

inline std::span<const Json::Member> Json::items() const {
  return kind_ == Kind::Object ? std::span<const Member>(members_, n_) : std::span<const Member>();
}

// A parsed JSON text: its values and strings in one arena, freed together. Strings point
// into the document's own copy of the text, or the text itself, unescaped in place.
class JsonDocument {
 public:
  JsonDocument() = default;
  JsonDocument(JsonDocument&&) noexcept = default;
  JsonDocument& operator=(JsonDocument&&) noexcept = default;
  ~JsonDocument();

  // Strict JSON as RFC 8259 has it (a leading byte order mark is skipped, a NUL byte ends the
  // text); false for anything else, including objects and arrays nested deeper than
  // `maxDepth` and numbers too large for a double.
  bool parse(std::string_view text, int maxDepth);
  // The same for text without a backslash, parsed where it lies and kept by the document
  // (moved from `text`) instead of copied: nothing in such text is rewritten, so `text` is
  // as it was when this fails.
  bool parseInPlace(std::string& text, int maxDepth);
  // Parses text that must be valid, as tests and built-in data write it; throws otherwise.
  static JsonDocument of(std::string_view text);
  const Json& root() const { return root_; }
  // Where the parsed value ended: the text's size, or the offset of a NUL byte that ended it.
  size_t end() const { return end_; }

 private:
  friend class JsonParser;
  void* allocate(size_t bytes);
  bool parseAt(char* text, size_t size, int maxDepth);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::string text_;  // what parseInPlace read
  char* free_ = nullptr;
  size_t left_ = 0;
  Json root_;
  size_t end_ = 0;
};

}  // namespace tb
