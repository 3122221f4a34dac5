#include "engine/content/ContentLoader.h"

#include <algorithm>
#include <set>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace tb {
namespace {
constexpr int kMaxTemplateDepth = 16;
constexpr int kMaxJsonDepth = 64;  // the real content nests 16 deep at most
constexpr size_t kMaxNameLength = 128;
constexpr uintmax_t kMaxFileBytes = 16u << 20;
// Per scene or template once templates are expanded, so nesting cannot multiply the work.
constexpr size_t kMaxObjects = 10000;
constexpr size_t kMaxExpandedBytes = 64u << 20;
const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "template",   "components", "children", "surviveLoads"};

bool isObjectKey(const std::string& k) {
  return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys);
}

std::string escapeKey(const std::string& k) { return "/" + k; }

bool isReserved(const std::string& k) { return !k.empty() && k[0] == '$'; }

// The line where the text first nests deeper than `limit`, or 0; checked before parsing
// so that a deep value costs neither stack nor time.
size_t lineTooDeep(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') ++line;
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}

// "$" fields carry the loader's own bookkeeping through template merges, so content cannot write them.
void checkReservedKeys(const Json& node, const std::string& file, const std::string& path,
                       std::vector<ContentError>& errors) {
  if (!node.is_object()) return;
  auto reserved = [&](const Json& o, const std::string& at) {
    for (auto& [k, v] : o.items())
      if (isReserved(k)) errors.push_back({file, at + escapeKey(k), "field names starting with $ are reserved"});
  };
  reserved(node, path);
  if (auto c = node.find("components"); c != node.end() && c->is_array())
    for (size_t i = 0; i < c->size(); ++i)
      if ((*c)[i].is_object()) reserved((*c)[i], path + "/components/" + std::to_string(i));
  if (auto c = node.find("children"); c != node.end() && c->is_array())
    for (size_t i = 0; i < c->size(); ++i) checkReservedKeys((*c)[i], file, path + "/children/" + std::to_string(i), errors);
}

std::string componentTypeOf(const Json& c) {
  if (!c.is_object()) return "";
  auto t = c.find("type");
  return t != c.end() && t->is_string() ? t->get<std::string>() : "";
}

std::string nameError(const char* what, std::string_view name, const std::string& why) {
  return std::string("bad ") + what + " name \"" + Log::printable(name) + "\": " + why;
}
}  // namespace

std::string ContentError::text() const {
  return Log::printable(file + ": " + (jsonPath.empty() ? "the file" : jsonPath) + ": " + message);
}

std::string ContentLoader::nameProblem(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.size() > kMaxNameLength) return "it is longer than " + std::to_string(kMaxNameLength) + " characters";
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return "it contains a control character";
    if (c == '\\' || c == ':') return "it contains \\ or :";
  }
  if (name.front() == '/') return "it is an absolute path; names are relative to the content folder";
  for (size_t start = 0; start <= name.size();) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return "it has an empty, \".\" or \"..\" part";
    start = end + 1;
  }
  return "";
}

bool ContentLoader::insideContent(const fs::path& file) const {
  std::error_code ec;
  const fs::path real = fs::weakly_canonical(file, ec);
  if (ec) return false;
  const fs::path root = fs::weakly_canonical(dir_, ec);
  if (ec) return false;
  return std::mismatch(root.begin(), root.end(), real.begin(), real.end()).first == root.end();
}

// The state of one build: where errors go and the references still to resolve.
struct ContentLoader::Build : BindContext {
  struct Pending {
    std::string ref, file, jsonPath;
    SceneObject* from;
    SceneObject* refRoot;  // what "@/" means for this field: a template root, or null for the scene
    std::function<std::string(SceneObject*, const std::string&)> assign;
  };
  Runtime& runtime;
  std::vector<ContentError>& errors;
  std::vector<SceneObject*> roots;  // what "@/" names: scene roots, or the template root
  bool isTemplate = false;
  std::vector<Pending> pending;
  std::string file, path;
  SceneObject* current = nullptr;
  std::vector<std::pair<std::string, SceneObject*>> templateRoots;  // innermost last

  // "@/" in a field written in a template file names that template's root.
  SceneObject* refRootFor(const std::string& sourceFile) const {
    for (auto it = templateRoots.rbegin(); it != templateRoots.rend(); ++it)
      if (it->first == sourceFile) return it->second;
    return nullptr;
  }

  Build(Runtime& r, std::vector<ContentError>& e) : runtime(r), errors(e) {}
  void error(const std::string& p, const std::string& m) { errors.push_back({file, p, m}); }
  const std::string& jsonPath() const override { return path; }
  void deferReference(const std::string& ref, const std::string& jsonPath,
                      std::function<std::string(SceneObject*, const std::string&)> assign) override {
    pending.push_back({ref, file, jsonPath, current, refRootFor(file), std::move(assign)});
  }

  // Binds every queued "@..." field now that the whole tree exists.
  void resolveReferences() {
    for (auto& p : pending) {
      std::string type;
      SceneObject* target = lookup(p.ref, p.from, p.refRoot, type);
      std::string e = target ? p.assign(target, type) : "broken reference \"" + p.ref + "\": no object at that path";
      if (!e.empty()) errors.push_back({p.file, p.jsonPath, e});
    }
  }

  SceneObject* lookup(const std::string& ref, SceneObject* from, SceneObject* refRoot,
                      std::string& componentType) const {
    std::string p = ref.substr(1);
    if (auto hash = p.find('#'); hash != std::string::npos) {
      componentType = p.substr(hash + 1);
      p = p.substr(0, hash);
    }
    SceneObject* cur = nullptr;
    std::string_view rest = p;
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
      if (part == "." || part.empty()) continue;
      cur = part == ".." ? cur->parent() : cur->findChild(part);
    }
    return cur;
  }
};

ContentLoader::ContentLoader(fs::path contentDir) : dir_(std::move(contentDir)) {}

const Json* ContentLoader::readFile(const fs::path& file, std::vector<ContentError>& errors) {
  std::string key = file.lexically_normal().string();
  if (auto it = cache_.find(key); it != cache_.end()) return &it->second;
  auto fail = [&](const std::string& message) -> const Json* {
    errors.push_back({key, "", message});
    return nullptr;
  };
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (!fs::exists(st)) return fail("cannot read the file: " + (ec ? ec.message() : "it does not exist"));
  if (!fs::is_regular_file(st)) return fail("cannot read the file: it is not a regular file");
  if (!insideContent(file)) return fail("cannot read the file: it leads outside the content folder");
  const uintmax_t size = fs::file_size(file, ec);
  if (!ec && size > kMaxFileBytes) return fail("the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
  std::string text, error;
  if (!Files::read(key, text, error)) return fail("cannot read the file (" + error + ")");
  if (size_t line = lineTooDeep(text, kMaxJsonDepth))
    return fail("invalid JSON: nests deeper than " + std::to_string(kMaxJsonDepth) + " levels at line " +
                std::to_string(line));
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    // Parse again with exceptions on, only to get the position of the fault.
    std::string what = "invalid JSON";
    try {
      Json unused = Json::parse(text);
      (void)unused;
    } catch (const std::exception& e) {
      what = std::string("invalid JSON: ") + e.what();
    }
    return fail(what);
  }
  fileBytes_[key] = text.size();
  return &cache_.emplace(key, std::move(j)).first->second;
}

fs::path ContentLoader::contentFile(const char* folder, std::string_view name) const {
  return dir_ / folder / (std::string(name) + ".json");
}

const Json* ContentLoader::objectFile(const char* folder, const char* what, std::string_view name,
                                      std::vector<ContentError>& errors) {
  if (std::string why = nameProblem(name); !why.empty()) {
    errors.push_back({(dir_ / folder).lexically_normal().string(), "", nameError(what, name, why)});
    return nullptr;
  }
  const fs::path file = contentFile(folder, name);
  const Json* j = readFile(file, errors);
  std::string key = file.lexically_normal().string();
  if (!j || shapeChecked_.count(key)) return j;
  size_t before = errors.size();
  if (j->is_object() && j->contains("objects") && (*j)["objects"].is_array()) {
    const Json& objects = (*j)["objects"];
    for (size_t i = 0; i < objects.size(); ++i) checkReservedKeys(objects[i], key, "/objects/" + std::to_string(i), errors);
  } else if (std::string_view(folder) == "resources") {
    checkReservedKeys(*j, key, "", errors);
  }
  if (errors.size() != before) return nullptr;
  shapeChecked_.insert(std::move(key));
  return j;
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

const Json* ContentLoader::dataJson(std::string_view relativePath, std::vector<ContentError>& errors) {
  if (std::string why = nameProblem(relativePath); !why.empty()) {
    errors.push_back({dir_.lexically_normal().string(), "", nameError("file", relativePath, why)});
    return nullptr;
  }
  return readFile(dir_ / std::string(relativePath), errors);
}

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

int ContentLoader::buildIndexOf(std::string_view scene) const {
  auto it = std::find(buildScenes_.begin(), buildScenes_.end(), scene);
  return it == buildScenes_.end() ? -1 : static_cast<int>(it - buildScenes_.begin());
}

bool ContentLoader::hasScene(std::string_view name) const {
  std::error_code ec;
  return nameProblem(name).empty() && fs::is_regular_file(contentFile("scenes", name), ec);
}

std::vector<std::string> ContentLoader::sceneNames() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir_ / "scenes", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && hasScene(it->path().stem().string()))
      names.push_back(it->path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool ContentLoader::resolve(const Json& node, const std::string& file, const std::string& path, int depth,
                            Json& out, std::vector<ContentError>& errors) {
  if (!node.is_object()) {
    errors.push_back({file, path, "expected an object {\"name\": ..., ...}"});
    return false;
  }
  if (++expandedObjects_ > kMaxObjects) {
    errors.push_back({file, path, "more than " + std::to_string(kMaxObjects) + " objects once templates are expanded"});
    return false;
  }
  bool ok = true;
  for (auto& [k, v] : node.items())
    if (!isObjectKey(k) && k.rfind('$', 0) != 0) {
      errors.push_back({file, path + escapeKey(k),
                        "unknown field \"" + k +
                            "\" (an object has name, tag, layer, active, position, rotation, scale, template, "
                            "components, children, surviveLoads)"});
      ok = false;
    }
  if (auto c = node.find("components"); c != node.end()) {
    if (!c->is_array()) {
      errors.push_back({file, path + "/components", "expected a list of components"});
      return false;
    }
    for (size_t i = 0; i < c->size(); ++i)
      if (!(*c)[i].is_object() || componentTypeOf((*c)[i]).empty()) {
        errors.push_back({file, path + "/components/" + std::to_string(i), "expected {\"type\": \"ComponentName\", ...}"});
        ok = false;
      }
  }
  if (auto c = node.find("children"); c != node.end()) {
    if (!c->is_array()) {
      errors.push_back({file, path + "/children", "expected a list of objects"});
      return false;
    }
    for (size_t i = 0; i < c->size(); ++i)
      if (!(*c)[i].is_object()) {
        errors.push_back({file, path + "/children/" + std::to_string(i), "expected an object {\"name\": ..., ...}"});
        ok = false;
      }
  }
  if (!ok) return false;

  if (node.contains("template")) {
    const Json& t = node["template"];
    if (!t.is_string()) {
      errors.push_back({file, path + "/template", "expected a template name"});
      return false;
    }
    if (depth > kMaxTemplateDepth) {
      errors.push_back({file, path + "/template", "templates nest too deep (a template that uses itself?)"});
      return false;
    }
    std::string name = t.get<std::string>();
    if (std::string why = nameProblem(name); !why.empty()) {
      errors.push_back({file, path + "/template", nameError("template", name, why)});
      return false;
    }
    fs::path tfile = contentFile("resources", name);
    std::error_code ec;
    if (!fs::exists(tfile, ec)) {
      errors.push_back({file, path + "/template", "missing template \"" + name + "\" (" + tfile.string() + ")"});
      return false;
    }
    const Json* tj = templateJson(name, errors);
    if (!tj) return false;
    expandedBytes_ += fileBytes_[tfile.lexically_normal().string()];
    if (expandedBytes_ > kMaxExpandedBytes) {
      errors.push_back({file, path + "/template", "templates expand to more than " +
                                                      std::to_string(kMaxExpandedBytes >> 20) + " MiB of content"});
      return false;
    }
    if (!resolve(*tj, tfile.lexically_normal().string(), "", depth + 1, out, errors)) return false;
    out.erase("template");
    out["$templateRoot"] = tfile.lexically_normal().string();
  } else {
    out = Json::object();
    out["$src"] = file + "\n" + path;
  }
  overlay(out, node, file, path);
  out.erase("template");
  out["$src"] = file + "\n" + path;

  // Children may have templates of their own.
  if (out.contains("children")) {
    if (!out["children"].is_array()) {
      errors.push_back({file, path + "/children", "expected a list of objects"});
      return false;
    }
    Json kids = Json::array();
    for (size_t i = 0; i < out["children"].size(); ++i) {
      const Json& c = out["children"][i];
      if (!c.is_object()) {
        errors.push_back({file, path + "/children/" + std::to_string(i), "expected an object {\"name\": ..., ...}"});
        return false;
      }
      std::string cpath = c.contains("$src") ? "" : path + "/children/" + std::to_string(i);
      Json resolved;
      std::string cfile = file;
      if (c.contains("$src")) {
        std::string src = c["$src"].get<std::string>();
        cfile = src.substr(0, src.find('\n'));
        cpath = src.substr(src.find('\n') + 1);
      }
      Json copy = c;
      copy.erase("$src");
      if (!resolve(copy, cfile, cpath, depth, resolved, errors)) return false;
      kids.push_back(std::move(resolved));
    }
    out["children"] = std::move(kids);
  }
  return true;
}

void ContentLoader::overlay(Json& base, const Json& over, const std::string& file, const std::string& path) {
  for (auto& [k, v] : over.items()) {
    if (k == "components" && v.is_array()) {
      if (!base.contains("components") || !base["components"].is_array()) base["components"] = Json::array();
      Json& bc = base["components"];
      std::map<std::string, int> seen;
      for (size_t i = 0; i < v.size(); ++i) {
        Json c = v[i];
        if (!c.is_object()) {
          bc.push_back(std::move(c));
          continue;
        }
        std::string cpath = path + "/components/" + std::to_string(i);
        // A child merged once already (a template two levels down) keeps the file its components came from.
        if (!c.contains("$src")) c["$src"] = file + "\n" + cpath;
        std::string type = componentTypeOf(c);
        int k_th = seen[type]++;
        Json* match = nullptr;
        if (!type.empty())
          for (auto& existing : bc)
            if (componentTypeOf(existing) == type && k_th-- == 0) {
              match = &existing;
              break;
            }
        if (match) {
          // Remember where each overriding field was written, for errors and for what "@/" means.
          for (auto& [ck, cv] : c.items()) {
            if (ck == "$src" || ck == "type") continue;
            (*match)[ck] = cv;
            (*match)["$fieldsrc"][ck] = file + "\n" + cpath + "/" + ck;
          }
        } else
          bc.push_back(std::move(c));
      }
    } else if (k == "children" && v.is_array()) {
      if (!base.contains("children") || !base["children"].is_array()) base["children"] = Json::array();
      Json& bk = base["children"];
      // Only the template's own children can be overridden; siblings added here may share names.
      const size_t inherited = bk.size();
      for (size_t i = 0; i < v.size(); ++i) {
        const Json& c = v[i];
        std::string cpath = path + "/children/" + std::to_string(i);
        Json* match = nullptr;
        if (c.is_object() && c.contains("name") && !c.contains("template"))
          for (size_t b = 0; b < inherited; ++b)
            if (bk[b].is_object() && bk[b].contains("name") && bk[b]["name"] == c["name"]) {
              match = &bk[b];
              break;
            }
        if (match) {
          overlay(*match, c, file, cpath);
        } else {
          Json copy = c;
          if (copy.is_object()) copy["$src"] = file + "\n" + cpath;
          bk.push_back(std::move(copy));
        }
      }
    } else {
      base[k] = v;
    }
  }
}


namespace {
std::string srcFile(const Json& n, const std::string& fallback) {
  if (!n.contains("$src")) return fallback;
  std::string s = n["$src"].get<std::string>();
  return s.substr(0, s.find('\n'));
}
std::string srcPath(const Json& n) {
  if (!n.contains("$src")) return "";
  std::string s = n["$src"].get<std::string>();
  return s.substr(s.find('\n') + 1);
}
}  // namespace

SceneObject* ContentLoader::buildObject(const Json& node, Build& b, SceneObject* parent) {
  b.file = srcFile(node, b.file);
  const std::string path = srcPath(node);
  const std::string file = b.file;
  std::string name = "Object";
  if (node.contains("name")) {
    if (node["name"].is_string())
      name = node["name"].get<std::string>();
    else
      b.errors.push_back({file, path + "/name", "expected a string"});
  }
  SceneObject* o = b.runtime.createDetached(name);
  if (parent) o->transform().setParent(&parent->transform(), false);
  const bool templateRoot = node.contains("$templateRoot");
  if (templateRoot) b.templateRoots.emplace_back(node["$templateRoot"].get<std::string>(), o);

  readObjectFields(node, b, *o, path);
  if (node.contains("components")) {
    const Json& comps = node["components"];
    if (!comps.is_array())
      b.errors.push_back({file, path + "/components", "expected a list of components"});
    else
      for (size_t i = 0; i < comps.size(); ++i) {
        addComponent(comps[i], path + "/components/" + std::to_string(i), b, *o);
        b.file = file;
      }
  }
  if (node.contains("children") && node["children"].is_array())
    for (auto& child : node["children"]) {
      b.file = file;
      buildObject(child, b, o);
    }
  b.file = file;
  if (templateRoot) b.templateRoots.pop_back();
  return o;
}

void ContentLoader::readObjectFields(const Json& node, Build& b, SceneObject& o, const std::string& path) {
  auto fail = [&](const std::string& where, const std::string& msg) { b.errors.push_back({b.file, where, msg}); };
  if (node.contains("tag")) {
    if (node["tag"].is_string())
      o.tag = node["tag"].get<std::string>();
    else
      fail(path + "/tag", "expected a string");
  }
  if (node.contains("layer")) {
    const Json& l = node["layer"];
    if (l.is_string()) {
      int idx = Layers::index(l.get<std::string>());
      if (idx < 0)
        fail(path + "/layer", "unknown layer \"" + l.get<std::string>() + "\" (add it to content/layers.json)");
      else
        o.setLayer(idx);
    } else if (int64_t idx = 0; readWhole(l, 0, Layers::kCount - 1, idx)) {
      o.setLayer(static_cast<int>(idx));
    } else {
      fail(path + "/layer", "expected a layer name or a number from 0 to " + std::to_string(Layers::kCount - 1));
    }
  }
  if (node.contains("active")) {
    if (node["active"].is_boolean())
      o.activeSelf_ = node["active"].get<bool>();
    else
      fail(path + "/active", "expected true or false");
  }
  if (node.contains("surviveLoads")) {
    if (node["surviveLoads"].is_boolean())
      o.surviveLoads = node["surviveLoads"].get<bool>();
    else
      fail(path + "/surviveLoads", "expected true or false");
  }
  b.path = path + "/position";
  if (node.contains("position")) {
    Vec3 p;
    std::string e = FieldReader<Vec3>::read(node["position"], p, b);
    if (!e.empty()) fail(path + "/position", e);
    o.transform().setLocalPosition(p);
  }
  if (node.contains("rotation")) {
    if (float r = 0; readFloat(node["rotation"], r))
      o.transform().setLocalRotation(r);
    else
      fail(path + "/rotation", "expected degrees as a finite number");
  }
  if (node.contains("scale")) {
    const Json& s = node["scale"];
    if (s.is_number()) {
      float v = 0;
      if (!readFloat(s, v)) fail(path + "/scale", "expected a finite number");
      o.transform().setLocalScale({v, v, v});
    } else {
      Vec3 v;
      std::string e = FieldReader<Vec3>::read(s, v, b);
      if (!e.empty()) fail(path + "/scale", e);
      if (s.is_array() && s.size() == 2) v.z = 1;
      o.transform().setLocalScale(v);
    }
  }
}

void ContentLoader::addComponent(const Json& c, const std::string& defaultPath, Build& b, SceneObject& o) {
  const std::string cfile = srcFile(c, b.file);
  const std::string cpath = c.contains("$src") ? srcPath(c) : defaultPath;
  if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
    b.errors.push_back({cfile, cpath, "expected {\"type\": \"ComponentName\", ...}"});
    return;
  }
  std::string typeName = c["type"].get<std::string>();
  const ComponentType* type = ComponentRegistry::instance().find(typeName);
  if (!type) {
    b.errors.push_back({cfile, cpath + "/type", "unknown component type \"" + typeName + "\""});
    return;
  }
  auto made = type->make();
  made->type_ = type;
  Component* comp = o.addComponent(std::move(made));
  b.current = &o;
  for (auto& [k, v] : c.items()) {
    if (k == "type" || k == "$src" || k == "$fieldsrc") continue;
    // A field overridden by a template user reports errors where it was written.
    std::string fpath = cpath + "/" + k;
    std::string ffile = cfile;
    if (c.contains("$fieldsrc") && c["$fieldsrc"].contains(k)) {
      std::string src = c["$fieldsrc"][k].get<std::string>();
      ffile = src.substr(0, src.find('\n'));
      fpath = src.substr(src.find('\n') + 1);
    }
    b.file = ffile;
    b.path = fpath;
    std::string e = bindField(*comp, *type, k, v, b);
    if (!e.empty()) b.errors.push_back({ffile, fpath, e});
  }
}

std::string ContentLoader::bindField(Component& comp, const ComponentType& type, const std::string& key,
                                     const Json& value, Build& b) {
  if (key == "enabled") {
    auto* beh = dynamic_cast<Behaviour*>(&comp);
    if (!beh) return type.name + " has no enabled flag";
    if (!value.is_boolean()) return "expected true or false";
    beh->enabled_ = value.get<bool>();
    return "";
  }
  auto f = type.fields.find(key);
  if (f == type.fields.end()) {
    std::string known;
    for (auto& [fk, fv] : type.fields) known += (known.empty() ? "" : ", ") + fk;
    return "unknown field \"" + key + "\" of " + type.name +
           (known.empty() ? " (it has no fields)" : " (fields: " + known + ")");
  }
  // A field's own reader may look inside the value; a value of an unexpected shape is still only an error.
  try {
    return f->second(comp, value, b);
  } catch (const std::exception& e) {
    return std::string("cannot read the value: ") + e.what();
  }
}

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
  b.file = fileName;
  try {
    const Json* scene = sceneJson(name, errors);
    if (!scene) return false;
    if (!scene->is_object() || !scene->contains("objects") || !(*scene)["objects"].is_array()) {
      errors.push_back({fileName, "", "expected {\"objects\": [...]}"});
      return false;
    }
    for (auto& [k, v] : scene->items())
      if (k != "objects" && k != "name") errors.push_back({fileName, "/" + k, "unknown field \"" + k + "\""});

    const Json& objects = (*scene)["objects"];
    std::vector<Json> merged(objects.size());
    expandedObjects_ = 0;
    expandedBytes_ = 0;
    for (size_t i = 0; i < objects.size() && expandedObjects_ <= kMaxObjects; ++i)
      resolve(objects[i], fileName, "/objects/" + std::to_string(i), 0, merged[i], errors);
    if (errors.size() == before) {
      for (auto& m : merged) {
        b.file = fileName;
        b.roots.push_back(buildObject(m, b, nullptr));
      }
      b.resolveReferences();
    }
  } catch (const std::exception& e) {
    errors.push_back({b.file, b.path, std::string("cannot be loaded: ") + e.what()});
  }
  if (errors.size() != before) {
    for (SceneObject* r : b.roots) runtime.discardDetached(r);
    return false;
  }
  roots = std::move(b.roots);
  return true;
}

SceneObject* ContentLoader::buildTemplate(std::string_view templateName, Runtime& runtime,
                                          std::vector<ContentError>& errors) {
  size_t before = errors.size();
  Build b(runtime, errors);
  b.isTemplate = true;
  SceneObject* root = nullptr;
  try {
    // Files are read once, so a template merges the same way every time: merge it once.
    auto cached = resolvedTemplates_.find(templateName);
    if (cached == resolvedTemplates_.end()) {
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
      if (!tj) return nullptr;
      Json merged;
      expandedObjects_ = 0;
      expandedBytes_ = 0;
      if (!resolve(*tj, fileName, "", 0, merged, errors)) return nullptr;
      cached = resolvedTemplates_.emplace(std::string(templateName), std::move(merged)).first;
    }
    const Json& merged = cached->second;
    b.file = srcFile(merged, "");
    root = buildObject(merged, b, nullptr);
    b.roots.push_back(root);
    b.resolveReferences();
  } catch (const std::exception& e) {
    errors.push_back({b.file, b.path, std::string("cannot be loaded: ") + e.what()});
  }
  if (errors.size() != before) {
    if (root) runtime.discardDetached(root);
    return nullptr;
  }
  return root;
}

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
  init(errors);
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
    std::string name = f.lexically_relative(res).replace_extension("").generic_string();
    if (SceneObject* r = buildTemplate(name, scratch, errors)) scratch.discardDetached(r);
  }
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (!hasScene(buildScenes_[i]))
      errors.push_back({(dir_ / "build.json").lexically_normal().string(), "/scenes/" + std::to_string(i),
                        "no scene file for \"" + buildScenes_[i] + "\""});
}

}  // namespace tb
