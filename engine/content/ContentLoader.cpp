/*
 * Turns the JSON files of a content folder into scene objects, reporting problems as a list of
 * ContentError. Files are parsed once into a cache, and what is merged from them is mostly
 * pointers into those parsed documents. A build therefore has three steps: check the shapes and
 * merge templates with their overrides, create the objects and bind their fields, then resolve the
 * "@" references that had to wait for the whole tree. Later steps lean on the checks of earlier
 * ones and dereference without asking again. Success is judged by whether the error list grew, and
 * a scene or template that reports an error is discarded as a whole.
 */
#include "engine/content/ContentLoader.h"

#include <algorithm>
#include <array>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace tb {
namespace {
// Template uses at depth 0 to 16 pass, so 17 may nest inside each other. This is also what ends
// the recursion of a template that uses itself.
constexpr int kMaxTemplateDepth = 16;
constexpr int kMaxJsonDepth = 64;  // the real content nests 16 deep at most
constexpr size_t kMaxNameLength = 128;
// 16 MiB, or 16777216 bytes; a file of exactly that size still passes.
constexpr uintmax_t kMaxFileBytes = 16u << 20;
// Per scene or template once templates are expanded, so nesting cannot multiply the work.
constexpr size_t kMaxObjects = 10000;
// Counts a template's file size again for each use, although the file is read once: a 1 MiB
// template without inner templates may be used 64 times in a scene, and the 65th use fails.
constexpr size_t kMaxExpandedBytes = 64u << 20;
// An object's own fields first, in the order of the indices below.
const char* const kObjectKeys[] = {"name",     "tag",   "layer",        "active",   "position",   "rotation",
                                   "scale",    "surviveLoads", "template", "components", "children"};
// The order must match kObjectKeys. kObjectFields is 8, so "template", "components" and
// "children", at 8 to 10, are known keys that fall outside Merged::fields and are handled on their
// own.
enum { kName, kTag, kLayer, kActive, kPosition, kRotation, kScale, kSurviveLoads, kObjectFields };
// Gives Build::file something valid to point at before a file is known.
const std::string kNoPath;
// The end of each chain of paths: it has no list, so appendTo() stops here and adds nothing.
const ContentPath kRootPath;

int objectKeyIndex(std::string_view k) {
  for (int i = 0; i < static_cast<int>(std::size(kObjectKeys)); ++i)
    if (k == kObjectKeys[i]) return i;
  return -1;
}

std::string escapeKey(std::string_view k) { return "/" + std::string(k); }

// The line where the text first nests deeper than `limit`, or 0: which fault a file that
// does not parse is reported with.
size_t lineTooDeep(std::string_view text, int limit) {
  int depth = 0;
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    switch (text[i]) {
      case '\n': ++line; break;
      case '"':
        // Brackets inside a string do not nest, so the string is skipped whole; its line breaks
        // still count towards the reported line.
        for (++i; i < text.size() && text[i] != '"'; ++i) {
          if (text[i] == '\n') ++line;
          // Steps over the escaped character, so that \" does not end the string.
          if (text[i] == '\\') ++i;
        }
        break;
      case '[':
      case '{':
        // With a limit of 64, the 65th bracket open at once is the one whose line is returned.
        if (++depth > limit) return line;
        break;
      case ']':
      case '}': --depth; break;
      default: break;
    }
  }
  return 0;
}

// checkShape() runs this on each listed component, which is why later code can call
// member("type")->str() without a test.
bool hasType(const Json& c) {
  if (!c.is_object()) return false;
  const Json* t = c.member("type");
  return t && t->is_string() && !t->str().empty();
}

// A rejected name may hold control characters, so it goes through Log::printable before it is
// quoted.
std::string nameError(const char* what, std::string_view name, const std::string& why) {
  return std::string("bad ") + what + " name \"" + Log::printable(name) + "\": " + why;
}
}  // namespace

// The parent writes first, so the text runs from the outside in: index 0 of "children" under index
// 2 of "objects" gives "/objects/2/children/0".
void ContentPath::appendTo(std::string& out) const {
  if (!list) return;
  parent->appendTo(out);
  out.append("/").append(list).append("/").append(std::to_string(index));
}

std::string ContentPath::text() const {
  std::string out;
  appendTo(out);
  return out;
}

// An empty jsonPath stands for a fault of the file as a whole.
std::string ContentError::text() const {
  return Log::printable(file + ": " + (jsonPath.empty() ? "the file" : jsonPath) + ": " + message);
}

// Returns why a name may not be used, or an empty string when it may. It has to run before a name
// is joined to the content folder.
std::string ContentLoader::nameProblem(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.size() > kMaxNameLength) return "it is longer than " + std::to_string(kMaxNameLength) + " characters";
  for (char ch : name) {
    // char may be signed; without the cast the bytes of a UTF-8 letter would be negative and count
    // as control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return "it contains a control character";
    if (c == '\\' || c == ':') return "it contains \\ or :";
  }
  // Joining an absolute path to a folder with the filesystem library's / replaces the folder, so
  // such a name would leave it.
  if (name.front() == '/') return "it is an absolute path; names are relative to the content folder";
  // Runs while start <= size so that a trailing slash is caught: in "a/" the first part is "a",
  // then start is 2, equal to the size, and the last part is empty. For "a/b" start ends at 4,
  // past the size of 3.
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return "it has an empty, \".\" or \"..\" part";
    start = end + 1;
  }
  return "";
}

bool ContentLoader::insideContent(const fs::path& file, bool fileIsLink) const {
  // A file that is no link, in folders under the content folder that are none, is inside it
  // without resolving each part of its path; anything else is resolved and compared.
  bool direct = !fileIsLink;
  fs::path folder = dir_;
  const fs::path rel = file.lexically_relative(dir_);
  // Walks the folders and stops before the last part, the file itself, which fileIsLink already
  // answers for.
  for (auto part = rel.begin(); direct && part != rel.end() && std::next(part) != rel.end(); ++part) {
    folder /= *part;
    // Holds folders already found to be real directories, so files of the same folder cost one
    // system call per folder in all. Folders that fail the test are not remembered.
    if (checkedFolders_.contains(folder.native())) continue;
    std::error_code ec;
    // symlink_status does not follow links, so a linked folder is no directory here and sends the
    // file to the full comparison below.
    direct = *part != ".." && fs::is_directory(fs::symlink_status(folder, ec));
    if (direct) checkedFolders_.insert(folder.native());
  }
  if (direct && !rel.empty() && *rel.begin() != "..") return true;
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(file, ec);
  if (ec) return false;
  if (realDir_.empty()) {
    realDir_ = fs::weakly_canonical(dir_, ec);  // once: each part of a path costs the system calls
    if (ec) {
      realDir_.clear();
      return false;
    }
  }
  // The whole of realDir_ must be a prefix, compared part by part and not by characters:
  // /data/content2/a.json is not inside /data/content.
  return std::mismatch(realDir_.begin(), realDir_.end(), real.begin(), real.end()).first == realDir_.end();
}

// The state of one build: where errors go and the references still to resolve.
struct ContentLoader::Build : BindContext {
  // A reference found while binding, with all that is needed to resolve it and to report it once
  // the build has moved on to other fields.
  struct Pending {
    std::string ref;
    const std::string* file;  // a parse cache key, or the scene's file name, which outlive the build
    const ContentPath* base;  // the field's object or component, and its key: they outlive the build too
    std::string_view key;
    // Appended to the path of the key when an error is reported, so the message can point inside
    // the field's value.
    std::string item;
    SceneObject* from;
    SceneObject* refRoot;  // what "@/" means for this field: a template root, or null for the scene
    // Receives the object found and the component type after "#", if one was given; returns an
    // error text, or an empty string when it took the target.
    std::function<std::string(SceneObject*, const std::string&)> assign;
  };
  Runtime& runtime;
  // The caller's own list. buildScene and buildTemplate compare its size before and after, so
  // adding anything to it makes the build fail.
  std::vector<ContentError>& errors;
  std::vector<SceneObject*> roots;  // what "@/" names: scene roots, or the template root
  bool isTemplate = false;
  std::deque<Pending> pending;  // grows without moving what it holds
  const std::string* file = &kNoPath;  // where the field being bound was written
  SceneObject* current = nullptr;
  std::vector<std::pair<const std::string*, SceneObject*>> templateRoots;  // by template file, innermost last

  // "@/" in a field written in a template file names that template's root.
  SceneObject* refRootFor(const std::string& sourceFile) const {
    // Searches from the innermost root. If a use of a template is given an extra child that uses
    // the same template, both roots are on the stack, and fields of the child's template must mean
    // the child.
    for (auto it = templateRoots.rbegin(); it != templateRoots.rend(); ++it)
      if (*it->first == sourceFile) return it->second;
    return nullptr;
  }

  Build(Runtime& r, std::vector<ContentError>& e) : runtime(r), errors(e) {}
  void error(const std::string& p, const std::string& m) { errors.push_back({*file, p, m}); }
  // The path of the field being bound, as its object's or component's path and its key,
  // joined only when a reader or an error asks for it.
  void at(const ContentPath& base, std::string_view key) {
    // Both are borrowed, not copied: they must stay valid while the field is read, and until
    // resolveReferences() if its reader defers a reference.
    base_ = &base;
    key_ = key;
    spelled_ = false;
  }
  const std::string& jsonPath() const override {
    if (!spelled_) {
      path_ = pathOf(base_, key_);
      spelled_ = true;
    }
    return path_;
  }
  // For a base of "/objects/0/components/1" and the key "speed" this gives
  // "/objects/0/components/1/speed"; either half may be missing.
  static std::string pathOf(const ContentPath* base, std::string_view key) {
    std::string out;
    if (base) base->appendTo(out);
    if (!key.empty()) out.append("/").append(key);
    return out;
  }

  mutable std::string path_;
  // Starts true so that jsonPath() called before any at() returns the empty path.
  mutable bool spelled_ = true;
  const ContentPath* base_ = nullptr;
  std::string_view key_;

  void deferReference(std::string ref, std::string item,
                      std::function<std::string(SceneObject*, const std::string&)> assign) override {
    // Takes a snapshot of the file, path and object, which change with the next field. The root
    // for "@/" must be looked up now as well, because templateRoots drops it when its object and
    // children are built.
    pending.push_back({std::move(ref), file, base_, key_, std::move(item), current, refRootFor(*file), std::move(assign)});
  }

  // Binds every queued "@..." field now that the whole tree exists.
  void resolveReferences() {
    // A reference that fails is recorded and the rest are still tried, so one run reports them
    // all.
    for (auto& p : pending) {
      std::string type;
      SceneObject* target = lookup(p.ref, p.from, p.refRoot, type);
      std::string e = target ? p.assign(target, type) : "broken reference \"" + p.ref + "\": no object at that path";
      if (!e.empty()) errors.push_back({*p.file, pathOf(p.base, p.key) + p.item, e});
    }
  }

  // Follows "@" paths: "@/Player/Gun#Weapon" in a scene splits off the type "Weapon", picks the
  // root named "Player" and then its child "Gun". In a template "@/Gun" starts at the template's
  // root, whose own name is not written. Without the slash the path starts at `from`, so "@" alone
  // is that object itself. Returns null when a step finds nothing. The reference must not be
  // empty, as its first character is cut off unseen.
  SceneObject* lookup(const std::string& ref, SceneObject* from, SceneObject* refRoot,
                      std::string& componentType) const {
    std::string_view rest = std::string_view(ref).substr(1);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
      componentType = rest.substr(hash + 1);
      rest = rest.substr(0, hash);
    }
    SceneObject* cur = nullptr;
    if (rest.rfind("/", 0) == 0) {
      rest.remove_prefix(1);
      if (refRoot) {
        cur = refRoot;
      } else if (isTemplate) {
        cur = roots.empty() ? nullptr : roots.front();
      } else {
        size_t slash = rest.find('/');
        std::string_view first = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Roots may share a name; the first in scene order is taken.
        for (SceneObject* r : roots)
          if (r->name == first) {
            cur = r;
            break;
          }
      }
    } else {
      cur = from;
    }
    while (cur && !rest.empty()) {
      size_t slash = rest.find('/');
      std::string_view part = rest.substr(0, slash);
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
      // Empty and "." parts stay where they are, so "a//b" and "a/./b" mean "a/b".
      if (part == "." || part.empty()) continue;
      cur = part == ".." ? cur->parent() : cur->findChild(part);
    }
    return cur;
  }
};

ContentLoader::ContentLoader(fs::path contentDir) : dir_(std::move(contentDir)), kept_(std::make_unique<Kept>()) {}

// Returns the root of the parsed file, owned by cache_, or null after adding an error. Failures
// are not cached, so asking for a broken file again reads and reports it again.
const Json* ContentLoader::readFile(const fs::path& file, std::vector<ContentError>& errors) {
  // The normal form makes "scenes/./a.json" and "scenes/a.json" share one entry. fileKey() has to
  // be given the same form.
  std::string key = file.lexically_normal().string();
  if (auto it = cache_.find(key); it != cache_.end()) return &it->second.root();
  auto fail = [&](const std::string& message) -> const Json* {
    errors.push_back({key, "", message});
    return nullptr;
  };
  std::error_code ec;
  // Looks at the entry itself first, so a link is noticed; only then is it followed to learn what
  // it leads to.
  fs::file_status st = fs::symlink_status(file, ec);
  const bool link = fs::is_symlink(st);
  if (link) st = fs::status(file, ec);
  if (!fs::exists(st)) return fail("cannot read the file: " + (ec ? ec.message() : "it does not exist"));
  // Folders and pipes exist too, and reading a pipe could wait forever.
  if (!fs::is_regular_file(st)) return fail("cannot read the file: it is not a regular file");
  if (!insideContent(file, link)) return fail("cannot read the file: it leads outside the content folder");
  const uintmax_t size = fs::file_size(file, ec);
  // A size that cannot be told is no error by itself; the read below decides.
  if (!ec && size > kMaxFileBytes) return fail("the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  std::string text, error;
  if (!Files::read(key, text, error)) return fail("cannot read the file (" + error + ")");
  JsonDocument doc;
  // Taken before parsing, since parsing in place may hand the text over to the document.
  const size_t bytes = text.size();
  // Text without escapes or NUL bytes, as content is, is parsed where it lies and kept by the
  // document; a failure leaves it as read, for the checks below.
  const bool inPlace = text.find('\\') == std::string::npos && text.find('\0') == std::string::npos;
  const bool parsed = inPlace ? doc.parseInPlace(text, kMaxJsonDepth) : doc.parse(text, kMaxJsonDepth);
  // A NUL byte ends what is parsed, but the depth limit holds for the whole file, as it always has.
  if (!parsed || doc.end() < bytes) {
    if (size_t line = lineTooDeep(text, kMaxJsonDepth))
      return fail("invalid JSON: nests deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " +
                  std::to_string(line));
  }
  if (!parsed) {
    // A second parser reads it again only to say where and how it is wrong.
    std::string what = "invalid JSON";
    // The result is thrown away; only the exception's text is wanted. If this parser accepts what
    // the first refused, the plain "invalid JSON" stays as the message.
    try {
      const nlohmann::json unused = nlohmann::json::parse(text);
      (void)unused;
    } catch (const std::exception& e) {
      what = std::string("invalid JSON: ") + e.what();
    }
    return fail(what);
  }
  // Set together with the cache entry, so a key found in cache_ has a size here too. The template
  // code looks it up without a test.
  fileBytes_[key] = bytes;
  return &cache_.emplace(key, std::move(doc)).first->second.root();
}

// "resources" and "ui/button" give resources/ui/button.json under the content folder. The ending
// is appended, not replaced, so "boss.v2" becomes "boss.v2.json".
fs::path ContentLoader::contentFile(const char* folder, std::string_view name) const {
  return dir_ / folder / (std::string(name) + ".json");
}

// Checks the name before making a path from it. A bad name is reported against the folder, as
// there is no file to name yet; `what` only words the message.
const Json* ContentLoader::objectFile(const char* folder, const char* what, std::string_view name,
                                      std::vector<ContentError>& errors) {
  if (std::string why = nameProblem(name); !why.empty()) {
    errors.push_back({(dir_ / folder).lexically_normal().string(), "", nameError(what, name, why)});
    return nullptr;
  }
  return readFile(contentFile(folder, name), errors);
}

const Json* ContentLoader::sceneJson(std::string_view name, std::vector<ContentError>& errors) {
  return objectFile("scenes", "scene", name, errors);
}
const Json* ContentLoader::templateJson(std::string_view name, std::vector<ContentError>& errors) {
  return objectFile("resources", "template", name, errors);
}
bool ContentLoader::hasTemplate(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir_ / "resources" / (std::string(name) + ".json"), ec);
}

// Unlike scene and template names, the path is given with its ending, as in "layers.json".
const Json* ContentLoader::dataJson(std::string_view relativePath, std::vector<ContentError>& errors) {
  if (std::string why = nameProblem(relativePath); !why.empty()) {
    errors.push_back({dir_.lexically_normal().string(), "", nameError("file", relativePath, why)});
    return nullptr;
  }
  return readFile(dir_ / std::string(relativePath), errors);
}

// Reads the scene order and the layer names. A bad entry is reported and passed over while the
// rest are still taken, and a file of the wrong shape leaves what was loaded before. True when
// this call added no error, whatever the list held already.
bool ContentLoader::init(std::vector<ContentError>& errors) {
  size_t before = errors.size();
  std::string buildFile = (dir_ / "build.json").string();
  if (const Json* b = dataJson("build.json", errors)) {
    if (!b->is_object() || !b->contains("scenes") || !(*b)["scenes"].is_array()) {
      errors.push_back({buildFile, "", "expected {\"scenes\": [names in build order]}"});
    } else {
      buildScenes_.clear();
      const Json& list = (*b)["scenes"];
      for (size_t i = 0; i < list.size(); ++i) {
        // The type is tested before the value is read as a string; a value of another type is
        // reported by the first branch below.
        std::string why = list[i].is_string() ? nameProblem(list[i].get<std::string>()) : "";
        if (!list[i].is_string())
          errors.push_back({buildFile, "/scenes/" + std::to_string(i), "expected a scene name"});
        else if (!why.empty())
          errors.push_back({buildFile, "/scenes/" + std::to_string(i), nameError("scene", list[i].get<std::string>(), why)});
        else
          buildScenes_.push_back(list[i].get<std::string>());
      }
    }
  }
  std::string layersFile = (dir_ / "layers.json").string();
  // The count is checked against Layers::kCount before any name is set, so each index below is in
  // range.
  if (const Json* l = dataJson("layers.json", errors)) {
    if (!l->is_object() || !l->contains("layers") || !(*l)["layers"].is_array() ||
        (*l)["layers"].size() > Layers::kCount) {
      errors.push_back({layersFile, "", "expected {\"layers\": [up to 32 names, by index]}"});
    } else {
      Layers::clear();
      const Json& list = (*l)["layers"];
      for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_string())
          errors.push_back({layersFile, "/layers/" + std::to_string(i), "expected a layer name"});
        else
          Layers::setName(static_cast<int>(i), list[i].get<std::string>());
      }
    }
  }
  return errors.size() == before;
}

// The position in the build order, or -1 for a scene that is not listed there.
int ContentLoader::buildIndexOf(std::string_view scene) const {
  auto it = std::find(buildScenes_.begin(), buildScenes_.end(), scene);
  return it == buildScenes_.end() ? -1 : static_cast<int>(it - buildScenes_.begin());
}

bool ContentLoader::hasScene(std::string_view name) const {
  std::error_code ec;
  // The name is judged first, so a bad one never reaches the file system.
  return nameProblem(name).empty() && fs::is_regular_file(contentFile("scenes", name), ec);
}

// Lists the top of the scenes folder only; hasScene() also accepts names with a slash. A missing
// folder gives an empty list, and sorting hides the order the file system happens to return.
std::vector<std::string> ContentLoader::sceneNames() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir_ / "scenes", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && hasScene(it->path().stem().string()))
      names.push_back(it->path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Where a value was written: a content file and the JSON path of its object or component.
struct At {
  // Both pointers are borrowed, from the parse cache's keys and from a Kept's paths.
  const std::string* file = nullptr;
  const ContentPath* path = nullptr;
};

// One object once its template and every override are applied. It points into the parsed
// files, so a template merged once is shared by every use and copied as pointers only.
struct ContentLoader::Merged {
  struct Value {
    // Null when no layer wrote the field; readObjectFields() then leaves the object's own default
    // alone.
    const Json* json = nullptr;
    At at;
  };
  struct Override {
    std::string_view key;
    const Json* json;
    At at;
  };
  struct Part {
    const Json* decl;  // where the component was declared, with its type
    std::string_view type;
    At at;
    // Kept sorted, because addComponent() walks this list in step with the declared fields.
    std::vector<Override> overrides;  // by key
    const ComponentType* registered = nullptr;  // looked up once when merged, null for an unknown type
  };
  At at;
  const std::string* templateFile = nullptr;  // a template's root: what "@/" written in that file names
  Value fields[kObjectFields];
  std::vector<Part> components;
  // A template's children are shared by its every use: a use that overrides one points at a copy.
  std::vector<const Merged*> children;
};

struct ContentLoader::Kept {
  // Deques, because At, ContentPath and Merged::children hold the addresses of these elements, and
  // adding at the end of a deque does not move what is already there. In a vector those pointers
  // would dangle as it grows.
  std::deque<ContentPath> paths;
  std::deque<Merged> objects;
};

struct ContentLoader::Template {
  Merged root;
  size_t objects = 0, bytes = 0;  // what one use adds to the scene's expansion caps
  int deepest = -1;               // the deepest template use inside, from its own depth; -1 for none
};

// A scene's objects written without a template need no merged copy: they are checked first, as
// merged objects are, then built straight from the file. Only template uses are merged, in the
// order the build meets them.
struct ContentLoader::SceneBuild {
  Kept keep;
  // Filled by checkPlain() and emptied from the front by buildPlain(), so both must meet the
  // objects in the same order.
  std::deque<Merged> uses;
  // One shell serves all plain objects in turn, which spares new allocations; it is overwritten as
  // soon as the first child is built.
  Merged shell;  // the object being built from the file: its fields and components, no children
};

ContentLoader::~ContentLoader() = default;

// Returns the cache's own copy of the key, so that pointers to it do not depend on a local string.
// The file must have been read already: a missing key is not tested for.
const std::string& ContentLoader::fileKey(std::string_view key) const { return cache_.find(key)->first; }

// Judges one object without going down into its children. Overlaying and building rely on what
// passes here: components are a list of objects with a type, children a list of objects. Faults
// are collected where possible, not just the first.
bool ContentLoader::checkShape(const Json& node, const std::string& file, const ContentPath& path,
                               std::vector<ContentError>& errors) {
  bool ok = true;
  // "$" fields were the loader's own once, so content may not write them.
  auto reserved = [&](const Json& o, auto&& at) {
    // `at` is a function so that the path text is only put together when there is something to
    // report.
    for (auto& [k, v] : o.items())
      if (k.starts_with('$')) {
        errors.push_back({file, at() + escapeKey(k), "field names starting with $ are reserved"});
        ok = false;
      }
  };
  reserved(node, [&] { return path.text(); });
  // Keys starting with $ were reported just above and are passed over here, so they do not give
  // two errors.
  for (auto& [k, v] : node.items())
    if (objectKeyIndex(k) < 0 && !k.starts_with('$')) {
      errors.push_back({file, path.text() + escapeKey(k),
                        "unknown field \"" + std::string(k) +
                            "\" (an object has name, tag, layer, active, position, rotation, scale, template, "
                            "components, children, surviveLoads)"});
      ok = false;
    }
  if (const Json* c = node.member("components")) {
    if (!c->is_array()) {
      errors.push_back({file, path.text() + "/components", "expected a list of components"});
      // Returns at once, as the loops need a list to index.
      return false;
    }
    for (size_t i = 0; i < c->size(); ++i)
      if (!hasType((*c)[i])) {
        errors.push_back({file, path.text() + "/components/" + std::to_string(i), "expected {\"type\": \"ComponentName\", ...}"});
        ok = false;
      } else {
        reserved((*c)[i], [&] { return path.text() + "/components/" + std::to_string(i); });
      }
  }
  if (const Json* c = node.member("children")) {
    if (!c->is_array()) {
      errors.push_back({file, path.text() + "/children", "expected a list of objects"});
      return false;
    }
    for (size_t i = 0; i < c->size(); ++i)
      if (!(*c)[i].is_object()) {
        errors.push_back({file, path.text() + "/children/" + std::to_string(i), "expected an object {\"name\": ..., ...}"});
        ok = false;
      }
  }
  return ok;
}

// One more object of the scene or template being merged, within the cap, and of a valid shape.
bool ContentLoader::checkObject(const Json& node, const std::string& file, const ContentPath& path,
                                std::vector<ContentError>& errors) {
  // The 10001st object fails. The counter stays above the cap, which also ends the loop over root
  // objects in buildScene().
  if (++expandedObjects_ > kMaxObjects) {
    errors.push_back({file, path.text(), "more than " + std::to_string(kMaxObjects) + " objects once templates are expanded"});
    return false;
  }
  return checkShape(node, file, path, errors);
}

// `file` and `path` must outlive `out`: file names are the parse cache's keys, paths live in `keep`.
bool ContentLoader::resolve(const Json& node, const std::string& file, const ContentPath& path, int depth,
                            Merged& out, Kept& keep, std::vector<ContentError>& errors) {
  if (!node.is_object()) {
    errors.push_back({file, path.text(), "expected an object {\"name\": ..., ...}"});
    return false;
  }
  // Comes before anything is merged, because overlay() trusts the shapes. The object that uses a
  // template counts as well: using a template of 3 objects costs 4.
  if (!checkObject(node, file, path, errors)) return false;
  out = Merged{};
  if (const Json* t = node.member("template")) {
    if (!t->is_string()) {
      errors.push_back({file, path.text() + "/template", "expected a template name"});
      return false;
    }
    if (depth > kMaxTemplateDepth) {
      errors.push_back({file, path.text() + "/template", "templates nest too deep (a template that uses itself?)"});
      return false;
    }
    // Tells mergeTemplate() how deep the uses inside its template went.
    deepestTemplate_ = std::max(deepestTemplate_, depth);
    const std::string_view name = t->str();
    // What lies inside a template is one level deeper than its use. On a hit the copy below shares
    // the children by pointer, and overlay() copies a child before changing it.
    if (const Template* cached = cachedTemplate(name, depth + 1)) {
      out = cached->root;
    } else {
      if (std::string why = nameProblem(name); !why.empty()) {
        errors.push_back({file, path.text() + "/template", nameError("template", name, why)});
        return false;
      }
      fs::path tfile = contentFile("resources", name);
      std::error_code ec;
      // Tested here so that a missing template is reported where it is used, not against the file
      // that does not exist.
      if (!fs::exists(tfile, ec)) {
        errors.push_back({file, path.text() + "/template", "missing template \"" + std::string(name) + "\" (" + tfile.string() + ")"});
        return false;
      }
      const Json* tj = templateJson(name, errors);
      if (!tj) return false;
      const std::string& key = fileKey(tfile.lexically_normal().string());
      // Added before merging, so the size mergeTemplate() measures does not include the template's
      // own file; it adds that itself.
      expandedBytes_ += fileBytes_.find(key)->second;
      if (expandedBytes_ > kMaxExpandedBytes) {
        errors.push_back({file, path.text() + "/template", "templates expand to more than " +
                                                        std::to_string(kMaxExpandedBytes >> 20) + " MiB of content"});
        return false;
      }
      if (!mergeTemplate(name, key, *tj, depth + 1, out, keep, errors)) return false;
    }
  }
  // The object now belongs to the place that uses the template. Its inherited fields and
  // components keep the places where they were written.
  out.at = {&file, &path};
  return overlay(out, node, file, path, depth, keep, errors);
}

// A template merged before, when one more use of it stays within the caps; it counts that use.
const ContentLoader::Template* ContentLoader::cachedTemplate(std::string_view name, int depth) {
  auto it = templates_.find(name);
  if (it == templates_.end()) return nullptr;
  const Template& t = *it->second;
  // Nothing is counted until all caps are known to hold, because a refusal makes the caller merge
  // again and count as it goes.
  if (expandedObjects_ + t.objects > kMaxObjects || expandedBytes_ + t.bytes > kMaxExpandedBytes ||
      (t.deepest >= 0 && depth + t.deepest > kMaxTemplateDepth))
    return nullptr;  // merged again, so the error names the exact place
  expandedObjects_ += t.objects;
  expandedBytes_ += t.bytes;
  if (t.deepest >= 0) deepestTemplate_ = std::max(deepestTemplate_, depth + t.deepest);
  return &t;
}

// Merges a template file's object at `depth` and keeps it for later uses the first time.
bool ContentLoader::mergeTemplate(std::string_view name, const std::string& key, const Json& tj, int depth,
                                  Merged& out, Kept& keep, std::vector<ContentError>& errors) {
  const bool first = templates_.find(name) == templates_.end();
  const size_t objectsBefore = expandedObjects_, bytesBefore = expandedBytes_;
  const int deepestBefore = deepestTemplate_;
  // Cleared so that it measures this template alone; the maximum with the earlier value is put
  // back once the merge is done.
  deepestTemplate_ = -1;
  // The first merge is cached, so its paths and objects must live as long as the loader and go to
  // kept_. A repeated merge is needed for the current build only and uses the caller's store.
  const bool ok = resolve(tj, key, kRootPath, depth, out, first ? *kept_ : keep, errors);
  const int deepest = deepestTemplate_;
  deepestTemplate_ = std::max(deepestBefore, deepest);
  if (!ok) return false;
  // Has to follow resolve(), which starts by resetting `out`.
  out.templateFile = &key;
  if (first) {
    auto t = std::make_unique<Template>();
    t->root = out;
    t->objects = expandedObjects_ - objectsBefore;
    t->bytes = expandedBytes_ - bytesBefore + fileBytes_.find(key)->second;
    // Stored relative to the template's own depth. Merged at depth 3 with uses reaching depth 4 it
    // is 1, so a later use whose inside is at depth 10 reaches 11.
    t->deepest = deepest < 0 ? -1 : deepest - depth;
    templates_.emplace(std::string(name), std::move(t));
  }
  return true;
}

// Lays one written object over `base`, which is empty or a copy of a template. Plain fields
// replace the inherited ones, components are matched by type and order, children by name, and what
// matches nothing is added. The node must have passed checkShape(). What is stored in `base`
// points into `keep`, the parsed files and their cache keys.
bool ContentLoader::overlay(Merged& base, const Json& over, const std::string& file, const ContentPath& path,
                            int depth, Kept& keep, std::vector<ContentError>& errors) {
  for (auto& [k, v] : over.items()) {
    if (k == "components") {
      base.components.reserve(base.components.size() + v.size());
      for (size_t i = 0; i < v.size(); ++i) {
        const Json& c = v[i];
        const ContentPath& cpath = keep.paths.emplace_back(ContentPath{&path, "components", i});
        const std::string_view type = c.member("type")->str();
        int kth = 0;  // the components of this type before it in this list; lists are short
        for (size_t j = 0; j < i; ++j) kth += v[j].member("type")->str() == type;
        Merged::Part* match = nullptr;
        // The nth component of a type overrides the nth inherited one. If the template has two of
        // a type and the use lists three, these have kth 0, 1 and 2: the first two find their
        // partners, and the third runs out and is added. One just added is not matched by the
        // next, whose kth is one higher.
        for (auto& existing : base.components)
          if (existing.type == type && kth-- == 0) {
            match = &existing;
            break;
          }
        if (!match) {
          base.components.push_back({&c, type, {&file, &cpath}, {}, ComponentRegistry::instance().find(type)});
          continue;
        }
        // Each overriding field remembers where it was written, for errors and for what "@/" means.
        for (auto& [ck, cv] : c.items()) {
          // The type selects the component and is not a field to bind.
          if (ck == "type") continue;
          auto& list = match->overrides;
          // Finds the place that keeps the list sorted; a key overridden by an inner template is
          // replaced, so the outermost use wins.
          auto at = std::lower_bound(list.begin(), list.end(), ck, [](auto& o, std::string_view key) { return o.key < key; });
          if (at != list.end() && at->key == ck) *at = {ck, &cv, {&file, &cpath}};
          else list.insert(at, {ck, &cv, {&file, &cpath}});
        }
      }
    } else if (k == "children") {
      // Only the template's own children can be overridden; siblings added here may share names.
      const size_t inherited = base.children.size();
      base.children.reserve(inherited + v.size());
      for (size_t i = 0; i < v.size(); ++i) {
        const Json& c = v[i];
        const ContentPath& cpath = keep.paths.emplace_back(ContentPath{&path, "children", i});
        // A value of `inherited` means that no child matched.
        size_t match = inherited;
        // A child that names a template is a new object even if its name equals an inherited one.
        // Of inherited children with the same name, the first is overridden.
        if (const Json* name = c.member("name"); name && !c.contains("template"))
          for (size_t b = 0; b < inherited && match == inherited; ++b)
            if (const Json* bn = base.children[b]->fields[kName].json; bn && *bn == *name) match = b;
        if (match < inherited) {
          // The inherited child may be shared with other uses of the template, so the override is
          // written to a copy.
          Merged& own = keep.objects.emplace_back(*base.children[match]);
          base.children[match] = &own;
          // Only the shape is checked, since this child was counted with its template already.
          if (!checkShape(c, file, cpath, errors) || !overlay(own, c, file, cpath, depth, keep, errors)) return false;
        } else {
          // The reference stays valid while resolve() adds deeper objects to the same deque.
          Merged& child = keep.objects.emplace_back();
          if (!resolve(c, file, cpath, depth, child, keep, errors)) return false;
          base.children.push_back(&child);
        }
      }
    } else if (int f = objectKeyIndex(k); f >= 0 && f < kObjectFields) {
      base.fields[f] = {&v, {&file, &path}};
    }
  }
  return true;
}

SceneObject* ContentLoader::buildObject(const Merged& m, Build& b, SceneObject* parent) {
  SceneObject* o = makeObject(m, b, parent);
  o->transform().reserveChildren(m.children.size());
  for (const Merged* child : m.children) buildObject(*child, b, o);
  // Removed only after the children, because their "@/" references look for this root while they
  // are bound.
  if (m.templateFile) b.templateRoots.pop_back();
  return o;
}

// Checks an object written without a template together with its children, and passes any other
// node to resolve(), which also reports values that are no object. It returns at the first child
// that fails, leaving the siblings after it unchecked.
bool ContentLoader::checkPlain(const Json& node, const std::string& file, const ContentPath& path, SceneBuild& s,
                               std::vector<ContentError>& errors) {
  if (!node.is_object() || node.contains("template")) return resolve(node, file, path, 0, s.uses.emplace_back(), s.keep, errors);
  if (!checkObject(node, file, path, errors)) return false;
  if (const Json* children = node.member("children"))
    for (size_t i = 0; i < children->size(); ++i)
      if (!checkPlain((*children)[i], file, s.keep.paths.emplace_back(ContentPath{&path, "children", i}), s, errors))
        return false;
  return true;
}

SceneObject* ContentLoader::buildPlain(const Json& node, const std::string& file, const ContentPath& path, Build& b,
                                       SceneBuild& s, SceneObject* parent) {
  // Must be the same test as in checkPlain(); otherwise the queue of merged uses would fall out of
  // step with the file.
  if (!node.is_object() || node.contains("template")) {
    SceneObject* o = buildObject(s.uses.front(), b, parent);
    // The merged object can go now: queued references point to paths in s.keep and to file names,
    // not into it.
    s.uses.pop_front();
    return o;
  }
  Merged& m = s.shell;
  m.at = {&file, &path};
  // The shell still holds the previous object's fields, which would otherwise leak into this one.
  std::fill(std::begin(m.fields), std::end(m.fields), Merged::Value{});
  m.components.clear();
  for (auto& [k, v] : node.items()) {
    if (k == "components") {
      for (size_t i = 0; i < v.size(); ++i) {
        const std::string_view type = v[i].member("type")->str();
        const ContentPath& cpath = s.keep.paths.emplace_back(ContentPath{&path, "components", i});
        m.components.push_back({&v[i], type, {&file, &cpath}, {}, ComponentRegistry::instance().find(type)});
      }
    } else if (int f = objectKeyIndex(k); f >= 0 && f < kObjectFields) {
      m.fields[f] = {&v, m.at};
    }
  }
  // The last use of `m`: building the children overwrites the shell it refers to.
  SceneObject* o = makeObject(m, b, parent);
  if (const Json* children = node.member("children")) {
    o->transform().reserveChildren(children->size());
    for (size_t i = 0; i < children->size(); ++i)
      buildPlain((*children)[i], file, s.keep.paths.emplace_back(ContentPath{&path, "children", i}), b, s, o);
  }
  return o;
}

// Everything of one object but its children; a template's root stays in b.templateRoots for
// them, and the caller takes it out.
SceneObject* ContentLoader::makeObject(const Merged& m, Build& b, SceneObject* parent) {
  // Also the name of an object whose own is missing or no string.
  std::string name = "Object";
  if (const Merged::Value& n = m.fields[kName]; n.json) {
    if (n.json->is_string())
      name = n.json->get<std::string>();
    else
      b.errors.push_back({*n.at.file, n.at.path->text() + "/name", "expected a string"});
  }
  SceneObject* o = b.runtime.createDetached(std::move(name));
  if (parent) o->transform().setParent(&parent->transform(), false);
  // Comes before the components, so that "@/" in their fields already finds this root.
  if (m.templateFile) b.templateRoots.emplace_back(m.templateFile, o);
  b.file = m.at.file;
  readObjectFields(m, b, *o);
  o->components_.reserve(m.components.size());
  for (size_t i = 0; i < m.components.size(); ++i) addComponent(m, i, b, *o);
  return o;
}

void ContentLoader::readObjectFields(const Merged& m, Build& b, SceneObject& o) {
  // Reports the place where the value was written, which may be the template's file or that of an
  // override.
  auto fail = [&](int f, const std::string& msg) {
    b.errors.push_back({*m.fields[f].at.file, m.fields[f].at.path->text() + "/" + kObjectKeys[f], msg});
  };
  if (const Json* t = m.fields[kTag].json) {
    if (t->is_string())
      o.tag = t->get<std::string>();
    else
      fail(kTag, "expected a string");
  }
  if (const Json* l = m.fields[kLayer].json) {
    if (l->is_string()) {
      int idx = Layers::index(l->str());
      if (idx < 0)
        fail(kLayer, "unknown layer \"" + l->get<std::string>() + "\" (add it to content/layers.json)");
      else
        o.setLayer(idx);
    } else if (int64_t idx = 0; readWhole(*l, 0, Layers::kCount - 1, idx)) {
      o.setLayer(static_cast<int>(idx));
    } else {
      fail(kLayer, "expected a layer name or a number from 0 to " + std::to_string(Layers::kCount - 1));
    }
  }
  if (const Json* a = m.fields[kActive].json) {
    if (a->is_boolean())
      o.activeSelf_ = a->get<bool>();
    else
      fail(kActive, "expected true or false");
  }
  if (const Json* s = m.fields[kSurviveLoads].json) {
    if (s->is_boolean())
      o.surviveLoads = s->get<bool>();
    else
      fail(kSurviveLoads, "expected true or false");
  }
  if (const Json* p = m.fields[kPosition].json) {
    // The reader is handed the build as its context, so the file and path must be set before it
    // runs.
    b.file = m.fields[kPosition].at.file;
    b.at(*m.fields[kPosition].at.path, "position");
    Vec3 v;
    std::string e = FieldReader<Vec3>::read(*p, v, b);
    if (!e.empty()) fail(kPosition, e);
    // Set even when reading failed; the error makes the whole build be discarded.
    o.transform().setLocalPosition(v);
  }
  if (const Json* r = m.fields[kRotation].json) {
    if (float deg = 0; readFloat(*r, deg))
      o.transform().setLocalRotation(deg);
    else
      fail(kRotation, "expected degrees as a finite number");
  }
  if (const Json* s = m.fields[kScale].json) {
    if (s->is_number()) {
      float v = 0;
      if (!readFloat(*s, v)) fail(kScale, "expected a finite number");
      // One number scales all axes: 2 gives (2, 2, 2).
      o.transform().setLocalScale({v, v, v});
    } else {
      b.file = m.fields[kScale].at.file;
      b.at(*m.fields[kScale].at.path, "scale");
      Vec3 v;
      std::string e = FieldReader<Vec3>::read(*s, v, b);
      if (!e.empty()) fail(kScale, e);
      // A scale of two numbers leaves depth unscaled: [2, 3] gives (2, 3, 1).
      if (s->is_array() && s->size() == 2) v.z = 1;
      o.transform().setLocalScale(v);
    }
  }
}

void ContentLoader::addComponent(const Merged& m, size_t index, Build& b, SceneObject& o) {
  const Merged::Part& part = m.components[index];
  const ComponentType* type = part.registered;
  // Only this component is passed over, so errors in the object's other components still come up
  // in the same run.
  if (!type) {
    b.errors.push_back({*part.at.file, part.at.path->text() + "/type", "unknown component type \"" + std::string(part.type) + "\""});
    return;
  }
  auto made = type->make();
  made->type_ = type;
  Component* comp = o.addComponent(std::move(made));
  // Relative references in the fields bound below start from this object.
  b.current = &o;
  auto bind = [&](std::string_view key, const Json& value, const At& at) {
    b.file = at.file;
    b.at(*at.path, key);
    std::string e = bindField(*comp, *type, key, value, b);
    if (!e.empty()) b.errors.push_back({*b.file, b.jsonPath(), e});
  };
  // Declared and overriding fields bind together in key order, an override in place of its declaration.
  auto over = part.overrides.begin();
  // A merge of two sorted lists. With declared fields damage, range and type and overrides for
  // cooldown and range, it binds cooldown, then damage, then the override of range, and skips
  // type.
  for (auto& [k, v] : part.decl->items()) {
    for (; over != part.overrides.end() && over->key < k; ++over) bind(over->key, *over->json, over->at);
    if (over != part.overrides.end() && over->key == k) {
      bind(k, *over->json, over->at);
      ++over;
    } else if (k != "type") {
      bind(k, v, part.at);
    }
  }
  // Overrides whose keys sort after the last declared one.
  for (; over != part.overrides.end(); ++over) bind(over->key, *over->json, over->at);
}

// Returns an empty string on success, otherwise the error text; the caller adds the place.
std::string ContentLoader::bindField(Component& comp, const ComponentType& type, std::string_view key,
                                     const Json& value, Build& b) {
  // Handled ahead of the component's registered fields, so a field registered under this name
  // would not be reached.
  if (key == "enabled") {
    auto* beh = dynamic_cast<Behaviour*>(&comp);
    if (!beh) return type.name + " has no enabled flag";
    if (!value.is_boolean()) return "expected true or false";
    beh->enabled_ = value.get<bool>();
    return "";
  }
  const ComponentType::Reader* read = type.field(key);
  if (!read) {
    std::string known;
    for (auto& [fk, fv] : type.fields()) known += (known.empty() ? "" : ", ") + fk;
    return "unknown field \"" + std::string(key) + "\" of " + type.name +
           (known.empty() ? " (it has no fields)" : " (fields: " + known + ")");
  }
  // A field's own reader may look inside the value; a value of an unexpected shape is still only an error.
  try {
    return (*read)(comp, value, b);
  } catch (const std::exception& e) {
    return std::string("cannot read the value: ") + e.what();
  }
}

// All or nothing: `roots` is replaced only on success, and on failure the finished root objects
// are discarded. The errors may hold entries from earlier calls, so only growth counts as failure.
bool ContentLoader::buildScene(std::string_view name, Runtime& runtime, std::vector<SceneObject*>& roots,
                               std::vector<ContentError>& errors) {
  size_t before = errors.size();
  if (std::string why = nameProblem(name); !why.empty()) {
    errors.push_back({(dir_ / "scenes").lexically_normal().string(), "", nameError("scene", name, why)});
    return false;
  }
  fs::path file = contentFile("scenes", name);
  std::string fileName = file.lexically_normal().string();
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    errors.push_back({fileName, "", "no such scene"});
    return false;
  }
  Build b(runtime, errors);
  b.file = &fileName;
  try {
    const Json* scene = sceneJson(name, errors);
    if (!scene) return false;
    if (!scene->is_object() || !scene->contains("objects") || !(*scene)["objects"].is_array()) {
      errors.push_back({fileName, "", "expected {\"objects\": [...]}"});
      return false;
    }
    for (auto& [k, v] : scene->items())
      if (k != "objects" && k != "name")
        errors.push_back({fileName, escapeKey(k), "unknown field \"" + std::string(k) + "\""});

    const Json& objects = (*scene)["objects"];
    // The cache's copy of the name, because merged data keeps pointers to it.
    const std::string& sceneFile = fileKey(fileName);
    SceneBuild s;
    // The caps hold for each scene on its own.
    expandedObjects_ = 0;
    expandedBytes_ = 0;
    // Goes on after an object that fails, to report more in one run, and stops once the object cap
    // is passed.
    for (size_t i = 0; i < objects.size() && expandedObjects_ <= kMaxObjects; ++i)
      checkPlain(objects[i], sceneFile, s.keep.paths.emplace_back(ContentPath{&kRootPath, "objects", i}), s, errors);
    // buildPlain() takes checked shapes and a full queue of uses for granted, so it must not run
    // after any error, not even an unknown field of the scene.
    if (errors.size() == before) {
      for (size_t i = 0; i < objects.size(); ++i)
        b.roots.push_back(
            buildPlain(objects[i], sceneFile, s.keep.paths.emplace_back(ContentPath{&kRootPath, "objects", i}), b, s, nullptr));
      b.resolveReferences();
    }
  } catch (const std::exception& e) {
    errors.push_back({*b.file, b.jsonPath(), std::string("cannot be loaded: ") + e.what()});
  }
  if (errors.size() != before) {
    for (SceneObject* r : b.roots) runtime.discardDetached(r);
    return false;
  }
  roots = std::move(b.roots);
  return true;
}

// Returns the detached root of a new copy of the template, or null after adding errors.
SceneObject* ContentLoader::buildTemplate(std::string_view templateName, Runtime& runtime,
                                          std::vector<ContentError>& errors) {
  size_t before = errors.size();
  Build b(runtime, errors);
  b.isTemplate = true;
  SceneObject* root = nullptr;
  try {
    // Files are read once, so a template merges the same way every time: merge it once.
    expandedObjects_ = 0;
    expandedBytes_ = 0;
    // With both counters at zero, a template merged before is normally found here and built
    // without going back to its file.
    const Template* cached = cachedTemplate(templateName, 0);
    Kept kept;
    Merged fresh;
    if (!cached) {
      if (std::string why = nameProblem(templateName); !why.empty()) {
        errors.push_back({(dir_ / "resources").lexically_normal().string(), "", nameError("template", templateName, why)});
        return nullptr;
      }
      fs::path file = contentFile("resources", templateName);
      std::string fileName = file.lexically_normal().string();
      std::error_code ec;
      if (!fs::exists(file, ec)) {
        errors.push_back({fileName, "", "missing template \"" + std::string(templateName) + "\""});
        return nullptr;
      }
      const Json* tj = templateJson(templateName, errors);
      // A template built by itself starts at depth 0. Its first merge stores its parts in kept_;
      // the local store serves only a repeated one.
      if (!tj || !mergeTemplate(templateName, fileKey(fileName), *tj, 0, fresh, kept, errors)) return nullptr;
    }
    const Merged& merged = cached ? cached->root : fresh;
    root = buildObject(merged, b, nullptr);
    b.roots.push_back(root);
    b.resolveReferences();
  } catch (const std::exception& e) {
    errors.push_back({*b.file, b.jsonPath(), std::string("cannot be loaded: ") + e.what()});
  }
  if (errors.size() != before) {
    if (root) runtime.discardDetached(root);
    return nullptr;
  }
  return root;
}

// Gathers the problems of all content instead of stopping at the first, and turns an exception
// into one more entry. Repeats are recognised by their full text, and the first of them keeps its
// place.
std::vector<ContentError> ContentLoader::checkAll() {
  std::vector<ContentError> errors;
  try {
    checkEverything(errors);
  } catch (const std::exception& e) {
    errors.push_back({dir_.lexically_normal().string(), "", std::string("cannot be checked: ") + e.what()});
  }
  // A broken template shows up once for itself and again for every scene that uses it.
  std::vector<ContentError> unique;
  std::set<std::string> seen;
  for (auto& e : errors)
    if (seen.insert(e.text()).second) unique.push_back(std::move(e));
  return unique;
}

void ContentLoader::checkEverything(std::vector<ContentError>& errors) {
  // Comes first because objects are checked against the layer names it loads.
  init(errors);
  // Objects are really built here, to test their fields and references, and then thrown away.
  Runtime scratch;
  scratch.setContent(this);
  auto jsonFiles = [&](const fs::path& root) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::exists(root, ec)) return out;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      if (it->path().extension() != ".json") continue;
      std::error_code fec;
      if (it->is_regular_file(fec)) out.push_back(it->path());
      else if (!it->is_directory(fec))
        errors.push_back({it->path().lexically_normal().string(), "", "not a regular file (a link that leads nowhere?)"});
    }
    if (ec) errors.push_back({root.lexically_normal().string(), "", "cannot list the folder: " + ec.message()});
    // Sorted so that the errors come in the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
  };
  for (auto& f : jsonFiles(dir_ / "scenes")) {
    std::vector<SceneObject*> roots;
    if (buildScene(f.stem().string(), scratch, roots, errors))
      for (SceneObject* r : roots) scratch.discardDetached(r);
  }
  fs::path res = dir_ / "resources";
  for (auto& f : jsonFiles(res)) {
    // resources/ui/button.json becomes "ui/button". generic_string() gives forward slashes on
    // Windows too, where nameProblem() would refuse a backslash.
    std::string name = f.lexically_relative(res).replace_extension("").generic_string();
    if (SceneObject* r = buildTemplate(name, scratch, errors)) scratch.discardDetached(r);
  }
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (!hasScene(buildScenes_[i]))
      errors.push_back({(dir_ / "build.json").lexically_normal().string(), "/scenes/" + std::to_string(i),
                        "no scene file for \"" + buildScenes_[i] + "\""});
}

}  // namespace tb
