#include "engine/content/ContentLoader.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Files.h"

namespace fs = std::filesystem;

namespace tb {
namespace {
constexpr int kMaxTemplateDepth = 16;
const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "template",   "components", "children", "surviveLoads"};

bool isObjectKey(const std::string& k) {
  return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) != std::end(kObjectKeys);
}

std::string escapeKey(const std::string& k) { return "/" + k; }
}  // namespace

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
  std::string text, error;
  if (!Files::read(key, text, error)) {
    errors.push_back({key, "", "cannot read the file (" + error + ")"});
    return nullptr;
  }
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
    errors.push_back({key, "", what});
    return nullptr;
  }
  return &cache_.emplace(key, std::move(j)).first->second;
}

const Json* ContentLoader::sceneJson(std::string_view name, std::vector<ContentError>& errors) {
  return readFile(dir_ / "scenes" / (std::string(name) + ".json"), errors);
}
const Json* ContentLoader::templateJson(std::string_view name, std::vector<ContentError>& errors) {
  return readFile(dir_ / "resources" / (std::string(name) + ".json"), errors);
}
bool ContentLoader::hasTemplate(std::string_view name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(dir_ / "resources" / (std::string(name) + ".json"), ec);
}

const Json* ContentLoader::dataJson(std::string_view relativePath, std::vector<ContentError>& errors) {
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
        if (!list[i].is_string())
          errors.push_back({buildFile, "/scenes/" + std::to_string(i), "expected a scene name"});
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
  return !name.empty() && fs::is_regular_file(dir_ / "scenes" / (std::string(name) + ".json"), ec);
}

bool ContentLoader::resolve(const Json& node, const std::string& file, const std::string& path, int depth,
                            Json& out, std::vector<ContentError>& errors) {
  if (!node.is_object()) {
    errors.push_back({file, path, "expected an object {\"name\": ..., ...}"});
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
    fs::path tfile = dir_ / "resources" / (name + ".json");
    if (!fs::exists(tfile)) {
      errors.push_back({file, path + "/template", "missing template \"" + name + "\" (" + tfile.string() + ")"});
      return false;
    }
    const Json* tj = templateJson(name, errors);
    if (!tj) return false;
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
      if (!base.contains("components")) base["components"] = Json::array();
      Json& bc = base["components"];
      std::map<std::string, int> seen;
      for (size_t i = 0; i < v.size(); ++i) {
        Json c = v[i];
        std::string cpath = path + "/components/" + std::to_string(i);
        // A child merged once already (a template two levels down) keeps the file its components came from.
        if (!c.contains("$src")) c["$src"] = file + "\n" + cpath;
        std::string type = c.contains("type") && c["type"].is_string() ? c["type"].get<std::string>() : "";
        int k_th = seen[type]++;
        Json* match = nullptr;
        if (!type.empty() && bc.is_array())
          for (auto& existing : bc)
            if (existing.value("type", "") == type && k_th-- == 0) {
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
      if (!base.contains("children")) base["children"] = Json::array();
      Json& bk = base["children"];
      // Only the template's own children can be overridden; siblings added here may share names.
      const size_t inherited = bk.is_array() ? bk.size() : 0;
      for (size_t i = 0; i < v.size(); ++i) {
        const Json& c = v[i];
        std::string cpath = path + "/children/" + std::to_string(i);
        Json* match = nullptr;
        if (c.is_object() && c.contains("name") && !c.contains("template") && bk.is_array())
          for (size_t k = 0; k < inherited; ++k)
            if (bk[k].is_object() && bk[k].value("name", "") == c["name"]) {
              match = &bk[k];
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
    } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < Layers::kCount) {
      o.setLayer(l.get<int>());
    } else {
      fail(path + "/layer", "expected a layer name");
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
    if (node["rotation"].is_number())
      o.transform().setLocalRotation(node["rotation"].get<float>());
    else
      fail(path + "/rotation", "expected degrees as a number");
  }
  if (node.contains("scale")) {
    const Json& s = node["scale"];
    if (s.is_number()) {
      float v = s.get<float>();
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
  return f->second(comp, value, b);
}

bool ContentLoader::buildScene(std::string_view name, Runtime& runtime, std::vector<SceneObject*>& roots,
                               std::vector<ContentError>& errors) {
  size_t before = errors.size();
  fs::path file = dir_ / "scenes" / (std::string(name) + ".json");
  std::string fileName = file.lexically_normal().string();
  if (!fs::exists(file)) {
    errors.push_back({fileName, "", "no such scene"});
    return false;
  }
  const Json* scene = sceneJson(name, errors);
  if (!scene) return false;
  if (!scene->is_object() || !scene->contains("objects") || !(*scene)["objects"].is_array()) {
    errors.push_back({fileName, "", "expected {\"objects\": [...]}"});
    return false;
  }
  for (auto& [k, v] : scene->items())
    if (k != "objects" && k != "name") errors.push_back({fileName, "/" + k, "unknown field \"" + k + "\""});

  Build b(runtime, errors);
  const Json& objects = (*scene)["objects"];
  std::vector<Json> merged(objects.size());
  for (size_t i = 0; i < objects.size(); ++i)
    resolve(objects[i], fileName, "/objects/" + std::to_string(i), 0, merged[i], errors);
  if (errors.size() == before) {
    for (auto& m : merged) {
      b.file = fileName;
      b.roots.push_back(buildObject(m, b, nullptr));
    }
    b.resolveReferences();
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
  fs::path file = dir_ / "resources" / (std::string(templateName) + ".json");
  std::string fileName = file.lexically_normal().string();
  // Files are read once, so a template merges the same way every time: merge it once.
  auto cached = resolvedTemplates_.find(templateName);
  if (cached == resolvedTemplates_.end()) {
    if (!fs::exists(file)) {
      errors.push_back({fileName, "", "missing template \"" + std::string(templateName) + "\""});
      return nullptr;
    }
    const Json* tj = templateJson(templateName, errors);
    if (!tj) return nullptr;
    Json merged;
    if (!resolve(*tj, fileName, "", 0, merged, errors)) return nullptr;
    cached = resolvedTemplates_.emplace(std::string(templateName), std::move(merged)).first;
  }
  const Json& merged = cached->second;
  Build b(runtime, errors);
  b.isTemplate = true;
  b.file = fileName;
  SceneObject* root = buildObject(merged, b, nullptr);
  b.roots.push_back(root);
  b.resolveReferences();
  if (errors.size() != before) {
    runtime.discardDetached(root);
    return nullptr;
  }
  return root;
}

std::vector<ContentError> ContentLoader::checkAll() {
  std::vector<ContentError> errors;
  init(errors);
  Runtime scratch;
  scratch.setContent(this);
  auto jsonFiles = [](const fs::path& root) {
    std::vector<fs::path> out;
    if (fs::exists(root))
      for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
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
  // A broken template shows up once for itself and again for every scene that uses it.
  std::vector<ContentError> unique;
  for (auto& e : errors)
    if (std::none_of(unique.begin(), unique.end(), [&](const ContentError& u) { return u.text() == e.text(); }))
      unique.push_back(e);
  errors = std::move(unique);
  for (size_t i = 0; i < buildScenes_.size(); ++i)
    if (!fs::exists(dir_ / "scenes" / (buildScenes_[i] + ".json")))
      errors.push_back({(dir_ / "build.json").lexically_normal().string(), "/scenes/" + std::to_string(i),
                        "no scene file for \"" + buildScenes_[i] + "\""});
  return errors;
}

}  // namespace tb
