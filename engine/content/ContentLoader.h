#pragma once
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Registry.h"

namespace tb {

class Runtime;
class SceneObject;

// A JSON path in a content file as its parent and one step, "/children/2": spelled out only
// when an error or a field's reader asks, which most never do. The file's root has no list.
struct ContentPath {
  const ContentPath* parent = nullptr;
  const char* list = nullptr;  // "objects", "components" or "children"
  size_t index = 0;
  void appendTo(std::string& out) const;
  std::string text() const;
};

// One problem in one content file: the file, the JSON path inside it, and what is wrong.
struct ContentError {
  std::string file;
  std::string jsonPath;
  std::string message;
  // Control characters of names taken from files are escaped.
  std::string text() const;
};

// Reads scenes (content/scenes/NAME.json), templates (content/resources/NAME.json),
// the scene order (content/build.json) and layer names (content/layers.json).
class ContentLoader {
 public:
  explicit ContentLoader(std::filesystem::path contentDir);
  ~ContentLoader();

  const std::filesystem::path& dir() const { return dir_; }
  // Reads build.json and layers.json; false with errors when either is broken.
  bool init(std::vector<ContentError>& errors);

  const std::vector<std::string>& buildScenes() const { return buildScenes_; }
  int buildIndexOf(std::string_view scene) const;
  // Whether content/scenes holds a file for this scene (its content is not checked).
  bool hasScene(std::string_view name) const;
  // The scenes content/scenes holds, in name order.
  std::vector<std::string> sceneNames() const;

  // Builds every root object of the scene detached from the scene (no hooks run yet);
  // the runtime attaches them. On any error nothing is left behind.
  bool buildScene(std::string_view name, Runtime& runtime, std::vector<SceneObject*>& roots,
                  std::vector<ContentError>& errors);
  // Whether content/resources holds a template of this name (optional content asks first).
  bool hasTemplate(std::string_view templateName) const;
  // Builds one detached copy of a template; null on error, with nothing left behind.
  SceneObject* buildTemplate(std::string_view templateName, Runtime& runtime, std::vector<ContentError>& errors);

  // Loads every scene and template into a scratch runtime and returns every error found.
  std::vector<ContentError> checkAll();

  // The parsed JSON of a scene or template file (cached), or null with errors.
  const Json* sceneJson(std::string_view name, std::vector<ContentError>& errors);
  const Json* templateJson(std::string_view name, std::vector<ContentError>& errors);
  // Any other JSON file under content/, by relative path (cached).
  const Json* dataJson(std::string_view relativePath, std::vector<ContentError>& errors);

  // Why a scene or template name is not a plain relative name ("" when it is): empty,
  // too long, a control character, \ or :, absolute, or an empty, "." or ".." part.
  static std::string nameProblem(std::string_view name);

 private:
  const Json* readFile(const std::filesystem::path& file, std::vector<ContentError>& errors);
  bool insideContent(const std::filesystem::path& file, bool fileIsLink) const;
  std::filesystem::path contentFile(const char* folder, std::string_view name) const;
  const Json* objectFile(const char* folder, const char* what, std::string_view name, std::vector<ContentError>& errors);
  void checkEverything(std::vector<ContentError>& errors);
  struct Build;
  struct Merged;
  struct Template;
  struct Kept;  // what merged objects point at: paths, and objects shared or made by overrides
  bool checkShape(const Json& node, const std::string& file, const ContentPath& path, std::vector<ContentError>& errors);
  bool checkObject(const Json& node, const std::string& file, const ContentPath& path, std::vector<ContentError>& errors);
  bool resolve(const Json& node, const std::string& file, const ContentPath& path, int depth, Merged& out,
               Kept& keep, std::vector<ContentError>& errors);
  bool overlay(Merged& base, const Json& over, const std::string& file, const ContentPath& path, int depth,
               Kept& keep, std::vector<ContentError>& errors);
  const Template* cachedTemplate(std::string_view name, int depth);
  bool mergeTemplate(std::string_view name, const std::string& fileKey, const Json& tj, int depth, Merged& out,
                     Kept& keep, std::vector<ContentError>& errors);
  const std::string& fileKey(std::string_view key) const;
  struct SceneBuild;
  bool checkPlain(const Json& node, const std::string& file, const ContentPath& path, SceneBuild& s,
                  std::vector<ContentError>& errors);
  SceneObject* buildPlain(const Json& node, const std::string& file, const ContentPath& path, Build& b, SceneBuild& s,
                          SceneObject* parent);
  SceneObject* buildObject(const Merged& m, Build& b, SceneObject* parent);
  SceneObject* makeObject(const Merged& m, Build& b, SceneObject* parent);
  void readObjectFields(const Merged& m, Build& b, SceneObject& o);
  void addComponent(const Merged& m, size_t index, Build& b, SceneObject& o);
  std::string bindField(Component& comp, const ComponentType& type, std::string_view key, const Json& value,
                        Build& b);

  std::filesystem::path dir_;
  mutable std::filesystem::path realDir_;  // dir_ with links resolved, found on the first read
  mutable std::set<std::string, std::less<>> checkedFolders_;  // folders under dir_ found to be no links
  std::vector<std::string> buildScenes_;
  std::map<std::string, JsonDocument, std::less<>> cache_;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;  // merged once, by template name
  std::unique_ptr<Kept> kept_;                                                // what the cached templates point at
  std::map<std::string, size_t, std::less<>> fileBytes_;        // by file, as cache_
  size_t expandedObjects_ = 0, expandedBytes_ = 0;              // of the scene or template being merged
  int deepestTemplate_ = -1;                                     // the deepest template use merged so far
};

}  // namespace tb
