#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/Json.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"


namespace tb {

// Names for an enum's values in content: specialise with TB_ENUM_NAMES(Type, "A", "B", ...).
template <class E>
struct EnumNames {
  static constexpr bool defined = false;
};
#define TB_ENUM_NAMES(E, ...)                                      \
  template <>                                                      \
  struct tb::EnumNames<E> {                                        \
    static constexpr bool defined = true;                          \
    static constexpr const char* names[] = {__VA_ARGS__};          \
    static constexpr int count = sizeof(names) / sizeof(names[0]); \
  }

// What the loader knows while binding one object's fields: where it is, and how to
// resolve "@..." references once the whole tree exists.
class BindContext {
 public:
  virtual ~BindContext() = default;
  // Queue a reference for resolution after the tree is built. `assign` gets the target
  // object and the optional "#Type" suffix; it returns an error text or "". `item` is where
  // the reference sits under the field being bound ("/2"), or "" for the field itself; the
  // path is spelled out only for an error. Taken by value, as callers make the texts for it.
  virtual void deferReference(std::string ref, std::string item,
                              std::function<std::string(SceneObject*, const std::string& componentType)> assign) = 0;
  virtual const std::string& jsonPath() const = 0;
};

template <class T>
class TypeBuilder;

// A registered component type: how to make it, its scene-set fields and its methods callable by name.
class ComponentType {
 public:
  using Reader = std::function<std::string(Component&, const Json&, BindContext&)>;
  struct Method {
    std::function<void(Component&, const CallArgument&)> run;
    size_t argument = 0;  // the CallArgument alternative it takes
  };
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> make;
  // Fields and methods are described when first asked for, so a start pays only for the
  // types its scene uses.
  const std::map<std::string, Reader, std::less<>>& fields() const { return described().fields_; }
  const std::map<std::string, Method, std::less<>>& methods() const { return described().methods_; }
  // A field's reader, or null: hashed, as every field a scene sets is looked up by its name.
  const Reader* field(std::string_view key) const;

 private:
  template <class T>
  friend class TypeBuilder;
  template <class T, void (*Describe)(TypeBuilder<T>&)>
  friend bool registerComponentType(const char* name);
  const ComponentType& described() const;

  mutable void (*describe_)(ComponentType&) = nullptr;
  std::map<std::string, Reader, std::less<>> fields_;
  std::map<std::string, Method, std::less<>> methods_;
  mutable std::unordered_map<std::string_view, const Reader*> fieldIndex_;  // into `fields_`, rebuilt when it grew
};

// The largest pool, particle or spawn count content may ask for.
constexpr int kMaxContentCount = 10000;

// A JSON number as a finite float; false for anything else, including values a float cannot hold.
bool readFloat(const Json& j, float& out);
// A JSON whole number within [lo, hi]; false for anything else.
bool readWhole(const Json& j, int64_t lo, int64_t hi, int64_t& out);
std::string wholeRangeText(int64_t lo, int64_t hi);

// Reads one JSON value into a field; returns "" or an error text such as "expected a number".
template <class V, class Enable = void>
struct FieldReader;

template <>
struct FieldReader<bool> {
  static std::string read(const Json& j, bool& v, BindContext&) {
    if (!j.is_boolean()) return "expected true or false";
    v = j.get<bool>();
    return "";
  }
};
template <class V>
struct FieldReader<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static std::string read(const Json& j, V& v, BindContext&) {
    constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<V>::min());
    constexpr int64_t hi = static_cast<uint64_t>(std::numeric_limits<V>::max()) > uint64_t(INT64_MAX)
                               ? INT64_MAX
                               : static_cast<int64_t>(std::numeric_limits<V>::max());
    if (!j.is_number_integer()) return "expected a whole number";
    int64_t x = 0;
    if (!readWhole(j, lo, hi, x)) return wholeRangeText(lo, hi);
    v = static_cast<V>(x);
    return "";
  }
};
template <class V>
struct FieldReader<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static std::string read(const Json& j, V& v, BindContext&) {
    if (!j.is_number()) return "expected a number";
    float f = 0;
    if (!readFloat(j, f)) return "expected a finite number";
    v = f;
    return "";
  }
};
template <>
struct FieldReader<std::string> {
  static std::string read(const Json& j, std::string& v, BindContext&) {
    if (!j.is_string()) return "expected a string";
    v = j.get<std::string>();
    return "";
  }
};
template <>
struct FieldReader<Vec2> {
  static std::string read(const Json& j, Vec2& v, BindContext&) {
    Vec2 r;
    if (!j.is_array() || j.size() != 2 || !readFloat(j[0], r.x) || !readFloat(j[1], r.y)) return "expected [x, y]";
    v = r;
    return "";
  }
};
template <>
struct FieldReader<Vec3> {
  static std::string read(const Json& j, Vec3& v, BindContext&) {
    Vec3 r{0, 0, 0};
    if (!j.is_array() || j.size() < 2 || j.size() > 3 || !readFloat(j[0], r.x) || !readFloat(j[1], r.y) ||
        (j.size() == 3 && !readFloat(j[2], r.z)))
      return "expected [x, y] or [x, y, z] of finite numbers";
    v = r;
    return "";
  }
};
std::string readColor(const Json& j, Color& c);
template <>
struct FieldReader<Color> {
  static std::string read(const Json& j, Color& v, BindContext&) { return readColor(j, v); }
};
template <class E>
struct FieldReader<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string read(const Json& j, E& v, BindContext&) {
    if constexpr (EnumNames<E>::defined) {
      if (j.is_string()) {
        for (int i = 0; i < EnumNames<E>::count; ++i)
          if (j.str() == EnumNames<E>::names[i]) {
            v = static_cast<E>(i);
            return "";
          }
        std::string all;
        for (int i = 0; i < EnumNames<E>::count; ++i) all += std::string(i ? ", " : "") + EnumNames<E>::names[i];
        return "unknown value \"" + j.get<std::string>() + "\" (one of: " + all + ")";
      }
    }
    int64_t x = 0;
    constexpr int64_t count = [] {
      if constexpr (EnumNames<E>::defined) return int64_t(EnumNames<E>::count);
      else return int64_t(INT32_MAX);
    }();
    if (!j.is_number_integer()) return "expected an enum name or number";
    if (!readWhole(j, 0, count - 1, x)) return wholeRangeText(0, count - 1);
    v = static_cast<E>(x);
    return "";
  }
};
template <class T>
struct FieldReader<Ref<T>> {
  static std::string read(const Json& j, Ref<T>& v, BindContext& ctx) {
    if (j.is_null()) {
      v = nullptr;
      return "";
    }
    if (!j.is_string() || !j.str().starts_with('@')) return "expected a reference \"@path\" or null";
    ctx.deferReference(j.get<std::string>(), "", [&v](SceneObject* o, const std::string& type) {
      if constexpr (std::is_same_v<T, SceneObject>) {
        v = o;
        return std::string();
      } else {
        T* found = nullptr;
        for (auto& c : o->components())
          if (auto* t = dynamic_cast<T*>(c.get()))
            if (type.empty() || (c->type() && c->type()->name == type)) {
              found = t;
              break;
            }
        if (!found)
          return "object \"" + o->path() + "\" has no " + (type.empty() ? "component of the expected type" : type);
        v = found;
        return std::string();
      }
    });
    return "";
  }
};
template <class V>
struct FieldReader<std::vector<V>> {
  static std::string read(const Json& j, std::vector<V>& v, BindContext& ctx) {
    if (!j.is_array()) return "expected a list";
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string e = FieldReader<V>::read(j[i], v[i], ctx);
      if (!e.empty()) return "item " + std::to_string(i) + ": " + e;
    }
    return "";
  }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& t) : type_(t) {}
  // The member may belong to a base class of T.
  template <class V, class U>
  TypeBuilder& field(const char* name, V U::*member) {
    static_assert(std::is_base_of_v<U, T>);
    type_.fields_[name] = [member](Component& c, const Json& j, BindContext& ctx) {
      return FieldReader<V>::read(j, static_cast<U&>(static_cast<T&>(c)).*member, ctx);
    };
    return *this;
  }
  // A count or size: a whole number within [lo, hi], so content cannot ask for a huge pool.
  template <class V, class U>
  TypeBuilder& field(const char* name, V U::*member, std::type_identity_t<V> lo, std::type_identity_t<V> hi) {
    static_assert(std::is_base_of_v<U, T> && std::is_integral_v<V>);
    type_.fields_[name] = [member, lo, hi](Component& c, const Json& j, BindContext&) {
      int64_t x = 0;
      if (!readWhole(j, lo, hi, x)) return wholeRangeText(lo, hi);
      static_cast<U&>(static_cast<T&>(c)).*member = static_cast<V>(x);
      return std::string();
    };
    return *this;
  }
  // A field with its own reader, for values with structure (curves, nested records).
  TypeBuilder& custom(const char* name, std::function<std::string(T&, const Json&, BindContext&)> read) {
    type_.fields_[name] = [read](Component& c, const Json& j, BindContext& ctx) {
      return read(static_cast<T&>(c), j, ctx);
    };
    return *this;
  }
  TypeBuilder& method(const char* name, void (T::*m)()) {
    type_.methods_[name] = {[m](Component& c, const CallArgument&) { (static_cast<T&>(c).*m)(); }, 0};
    return *this;
  }
  // A method taking one std::string (or const&), int, float or bool (called with a whole
  // number: nonzero is true).
  template <class A>
  TypeBuilder& method(const char* name, void (T::*m)(A)) {
    using V = std::remove_cvref_t<A>;
    static_assert(std::is_same_v<V, std::string> || std::is_same_v<V, int> || std::is_same_v<V, float> ||
                      std::is_same_v<V, bool>,
                  "a method called by name takes nothing, a std::string, an int, a float or a bool");
    if constexpr (std::is_same_v<V, bool>)
      type_.methods_[name] = {[m](Component& c, const CallArgument& a) { (static_cast<T&>(c).*m)(std::get<int>(a) != 0); },
                              CallArgument(0).index()};
    else
      type_.methods_[name] = {[m](Component& c, const CallArgument& a) { (static_cast<T&>(c).*m)(std::get<V>(a)); },
                              CallArgument(V{}).index()};
    return *this;
  }

 private:
  ComponentType& type_;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& instance();
  ComponentType& add(std::string name, std::type_index cppType);
  const ComponentType* find(std::string_view name) const;
  const ComponentType* find(std::type_index cppType) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::unordered_map<std::string_view, ComponentType*> byView_;  // the same, hashed: every component a scene builds looks its type up
  std::map<std::type_index, ComponentType*> byType_;
};

template <class T, void (*Describe)(TypeBuilder<T>&)>
bool registerComponentType(const char* name) {
  ComponentType& t = ComponentRegistry::instance().add(name, typeid(T));
  t.make = [] {
    auto c = std::unique_ptr<Component>(new T());
    c->setHooks(hooksOf<T>());
    return c;
  };
  t.describe_ = [](ComponentType& type) {
    TypeBuilder<T> b(type);
    Describe(b);
  };
  return true;
}

}  // namespace tb

// Registers a component type with the content loader; the braces that follow describe it:
//   TB_COMPONENT(MovementScript) { type.field("moveSpeed", &MovementScript::moveSpeed); }
#define TB_COMPONENT(T)                                                                      \
  static void tb_describe_##T(::tb::TypeBuilder<T>& type);                                   \
  [[maybe_unused]] static const bool tb_registered_##T = ::tb::registerComponentType<T, &tb_describe_##T>(#T); \
  static void tb_describe_##T([[maybe_unused]] ::tb::TypeBuilder<T>& type)
