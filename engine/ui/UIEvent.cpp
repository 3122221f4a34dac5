/*
 * Turns calls written in content into BoundCall entries and runs them when a widget event fires.
 * Reading has two stages: readBoundCalls checks the shape of each item at once and fills in its
 * method, argument or setActive, then defers the target until references resolve. The deferred
 * step stores the object, and the component if a type was named, and checks the method name. run()
 * later picks its route from which of those fields are set.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace tb {

void BoundCall::run() const {
  SceneObject* o = object.get();
  if (!o) return;  // the target went away: nothing to call
  if (setActive) {
    o->setActive(*setActive);
    return;
  }
  // No component was bound, so the reference named only an object: the message goes to the object
  // as a whole.
  if (!component.get() && !method.empty()) {
    o->sendMessage(method, argument);
    return;
  }
  if (Component* c = component.get(); c && c->call(method, argument) == CallResult::NoSuchMethod)
    Log::warning("ui: \"" + o->path() + "\" has no method \"" + method + "\" to call");
}

std::string readBoundCalls(const Json& j, std::vector<BoundCall>& calls, BindContext& ctx) {
  if (!j.is_array()) return "expected a list of {\"target\": \"@path\", \"method\": \"name\"}";
  calls.clear();
  // Sized once up front because the deferred callbacks keep references to these elements; growing
  // or shrinking the list before they run would leave them dangling.
  calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    auto at = [i] { return "item " + std::to_string(i) + ": "; };  // only for an error
    if (!e.is_object()) return at() + "expected {\"target\": \"@path\", \"method\": \"name\"}";
    for (auto& [k, v] : e.items())
      if (k != "target" && k != "method" && k != "setActive" && k != "argument")
        return at() + "unknown key \"" + std::string(k) + "\" (target, method, argument, setActive)";
    if (!e.contains("target") || !e["target"].is_string() || !e["target"].str().starts_with('@'))
      return at() + "\"target\" must be a reference \"@path\"";
    bool hasMethod = e.contains("method"), hasActive = e.contains("setActive");
    // Equal flags mean both keys or neither, and run() can follow only one route.
    if (hasMethod == hasActive) return at() + "give either \"method\" or \"setActive\"";
    BoundCall& call = calls[i];
    if (hasMethod) {
      if (!e["method"].is_string() || e["method"].str().empty()) return at() + "\"method\" must be a name";
      call.method = e["method"].get<std::string>();
      if (e.contains("argument")) {
        const Json& a = e["argument"];
        // Integers are tested before numbers in general, so 3 stays an int while 2.5 becomes a
        // float; true becomes 1.
        if (a.is_boolean()) call.argument = a.get<bool>() ? 1 : 0;
        else if (a.is_number_integer()) call.argument = a.get<int>();
        else if (a.is_number()) call.argument = a.get<float>();
        else if (a.is_string()) call.argument = a.get<std::string>();
        else return at() + "\"argument\" must be a number, a text, true or false";
      }
    } else {
      if (e.contains("argument")) return at() + "\"argument\" goes with \"method\"";
      if (!e["setActive"].is_boolean()) return at() + "\"setActive\" must be true or false";
      call.setActive = e["setActive"].get<bool>();
    }
    ctx.deferReference(e["target"].get<std::string>(), "/" + std::to_string(i),
                       [&call, method = call.method](SceneObject* o, const std::string& type) -> std::string {
                         call.object = o;
                         if (method.empty()) return "";
                         if (!type.empty()) {
                           // The first component whose type name matches exactly decides the
                           // result, even if a later one has the same type.
                           for (auto& c : o->components())
                             if (c->type() && c->type()->name == type) {
                               if (!c->type()->methods().count(method))
                                 return type + " has no method \"" + method + "\" that content may call";
                               call.component = c.get();
                               return "";
                             }
                           return "object \"" + o->path() + "\" has no " + type;
                         }
                         // Only checks that some component has the method; call.component stays
                         // empty, which sends run() down the sendMessage route.
                         for (auto& c : o->components())
                           if (c->type() && c->type()->methods().count(method)) return "";
                         return "no component of \"" + o->path() + "\" has a method \"" + method + "\" that content may call";
                       });
  }
  return "";
}

}  // namespace tb
