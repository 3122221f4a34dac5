// The tumblebrawl program: reads the command line, picks the mode and drives frames.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunSummary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/BrowserPage.h"
#include "engine/platform/Files.h"
#include "engine/platform/LocalDate.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/Vibration.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScriptedPresses.h"
#include "game/progress/CoinManager.h"
#include "game/progress/RAMMode.h"
#include "game/fighter/Autopilot.h"
#include "game/fighter/FightMeter.h"

namespace {

// A headless run without --seconds lasts this long: long enough to see a scene settle.
constexpr double kDefaultSeconds = 10;
// The largest --size: an 8192x8192 frame is a 256 MB offscreen picture.
constexpr int kMaxSide = 8192;

struct Options {
  bool headless = false;
  std::string scene;
  double seconds = kDefaultSeconds;
  int fps = 60;
  uint64_t seed = 0;
  bool seedGiven = false;
  std::string prefs;
  std::string contentDir;
  bool checkContent = false;
  bool autopilot = false;
  bool offline = false;
  std::string screenshot;
  int width = 1280, height = 720;
  std::string logLevel = "info";
  std::vector<std::string> presses;
  std::optional<tb::Date> date;
  std::string record;
  std::string replay;
};

// Every runtime the app makes gets the engine's systems here, in frame order: presses (live,
// scripted or replayed) first, then what steers, and the recorder once the steering is set.
void addSystems(tb::Runtime& runtime, const Options& options, const std::string& content) {
  runtime.addSystem(std::make_unique<tb::InputSystem>(runtime));
  runtime.addSystem(std::make_unique<tb::ReplayPlayer>(
      runtime, options.headless ? tb::ReplayPlayer::Pace::Fast : tb::ReplayPlayer::Pace::RealTime));
  if (!options.presses.empty()) {
    auto* presses = runtime.addSystem(std::make_unique<tb::ScriptedPresses>(runtime));
    std::string error;
    for (const std::string& p : options.presses) presses->add(p, error);  // checked when parsed
  }
  if (options.autopilot) runtime.addSystem(std::make_unique<Autopilot>(runtime));
  // A recorded window run and its headless replay print the same summary, fight figures too.
  if (options.headless || !options.record.empty() || !options.replay.empty())
    runtime.addSystem(std::make_unique<FightMeter>(runtime));
  runtime.addSystem(std::make_unique<tb::PhysicsSystem>(runtime));
  tb::EventSystem::install(runtime);
  // Headless runs time their sounds without a device; a window plays them (silently without one).
  std::unique_ptr<tb::AudioBackend> sound;
  if (!options.headless) sound = tb::MixerAudioBackend::open();
  tb::AudioSystem::install(runtime, std::move(sound));
  runtime.addSystem(std::make_unique<tb::ReplayRecorder>(runtime, content, !options.record.empty()));
}

nlohmann::ordered_json summaryOf(const tb::Runtime& runtime) {
  nlohmann::ordered_json summary;
  summary["scene"] = runtime.sceneName();
  summary["frames"] = tb::Time::frameCount;
  auto micro = [](double s) { return std::round(s * 1e6) / 1e6; };
  summary["realSeconds"] = micro(tb::Time::realtime);
  summary["scaledSeconds"] = micro(tb::Time::time);
  tb::RunSummary::fill(summary);
  return summary;
}

void printSummary(tb::Runtime& runtime) { std::cout << summaryOf(runtime).dump() << std::endl; }

// The whole run's recording goes to the --record file; false (with a message) when it could not be written.
bool writeRecording(tb::Runtime& runtime, const std::string& file) {
  const tb::Replay* run = runtime.system<tb::ReplayRecorder>()->run();
  std::string error;
  if (!run || !run->write(file, error)) {
    std::cerr << "--record: could not write \"" << file << "\": " << error << "\n";
    return false;
  }
  if (!error.empty()) tb::Log::warning("--record: " + error);
  tb::Log::info("--record: wrote " + std::to_string(run->frameCount) + " frames to " + file);
  return true;
}

int checkContent(tb::ContentLoader& loader) {
  auto errors = loader.checkAll();
  for (auto& e : errors) std::cerr << e.text() << "\n";
  if (!errors.empty()) {
    std::cerr << errors.size() << " content error(s) in " << loader.dir().string() << "\n";
    return 1;
  }
  std::cout << "content OK: " << loader.dir().string() << "\n";
  return 0;
}

// A level scene ("Classic_3") started with --scene counts as chosen in the level grid: its
// mode and number, and a replay only when the level already has stars.
void chooseLevelOf(const std::string& scene) {
  const size_t cut = scene.rfind('_');
  if (cut == std::string::npos || cut == 0 || cut + 1 == scene.size()) return;
  const std::string level = scene.substr(cut + 1);
  if (level.find_first_not_of("0123456789") != std::string::npos || level[0] == '0') return;
  RAMMode::nameMode = scene.substr(0, cut);
  RAMMode::nameLevel = level;
  const int state = tb::Preferences::getInt(RAMMode::nameMode + level);
  RAMMode::replay = state != 0 && state != 4;
}

bool startScene(tb::Runtime& runtime, tb::ContentLoader& loader, const Options& options) {
  std::string first = options.scene;
  if (first.empty()) {
    if (loader.buildScenes().empty()) {
      tb::Log::error("content/build.json lists no scenes");
      return false;
    }
    first = loader.buildScenes().front();
  }
  chooseLevelOf(first);
  return runtime.loadSceneNow(first);
}

// Play: the window and its frame loop, until the window is closed. F3 shows the physics outlines.
int runWindow(tb::Runtime& runtime, tb::Window& window) {
  auto renderer = window.createRenderer();
  if (!renderer) return 1;
  runtime.addSystem(std::make_unique<tb::RenderSystem>(runtime, std::move(renderer)));
  tb::Input::addEventListener([&runtime](const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F3 && !e.key.repeat)
      if (auto* physics = runtime.system<tb::PhysicsSystem>()) physics->setDebugDraw(!physics->debugDraw());
  });
  window.run(runtime);
  return 0;
}

// A replay file plays to its last frame; anything else runs --seconds of the frame clock.
int runHeadless(tb::Runtime& runtime, const Options& options) {
  const double dt = 1.0 / options.fps;
  if (!options.replay.empty()) {
    auto* player = runtime.system<tb::ReplayPlayer>();
    while (!player->finished() && !tb::Input::quitRequested()) runtime.advance(dt);
  } else {
    const long frames = std::lround(options.seconds * options.fps);
    for (long i = 0; i < frames && !tb::Input::quitRequested(); ++i) runtime.advance(dt);
  }
  printSummary(runtime);
  return 0;
}

}  // namespace

#ifdef __EMSCRIPTEN__
// What the page offers its own test (tests/web), which reads the game as a headless run's
// summary does and taps buttons where a player would.
extern "C" {
// The summary a headless run prints, as JSON text, for the current frame.
EMSCRIPTEN_KEEPALIVE const char* tb_summary() {
  static std::string text;
  tb::Runtime* runtime = tb::Runtime::current();
  text = runtime ? summaryOf(*runtime).dump() : "{}";
  return text.c_str();
}
// Where a tap presses the button at `path`, as "[x, y]" in CSS pixels from the canvas's top
// left, or {"why": ...} when a tap would not press it now.
EMSCRIPTEN_KEEPALIVE const char* tb_button_centre(const char* path) {
  static std::string text;
  tb::Vec2 centre;
  std::string why = "no game";
  tb::Runtime* runtime = tb::Runtime::current();
  if (runtime && tb::ScriptedPresses::target(*runtime, path, centre, why)) {
    const float ppp = tb::Screen::pixelsPerPoint();
    text = nlohmann::json::array({centre.x / ppp, (static_cast<float>(tb::Screen::height()) - centre.y) / ppp}).dump();
  } else {
    text = nlohmann::json{{"why", why}}.dump();
  }
  return text.c_str();
}
}
#endif

int main(int argc, char** argv) {
  CLI::App app{"Tumble Brawl: a 2D ragdoll fighting game"};
  Options o;
  app.add_flag("--headless", o.headless, "Run without a window or audio device on a fixed frame clock");
  app.add_option("--scene", o.scene, "Start in this scene instead of the first one in content/build.json");
  app.add_option("--seconds", o.seconds,
                 "Seconds of frame-clock time a headless run lasts (default " + std::to_string(int(kDefaultSeconds)) +
                     ")")
      ->check(CLI::Validator(
          [](const std::string& v) {
            double d = 0;
            char* end = nullptr;
            d = std::strtod(v.c_str(), &end);
            bool ok = end && *end == 0 && std::isfinite(d) && d >= 0 && d <= 24 * 3600;
            return ok ? std::string() : "expected a number of seconds from 0 to 86400, got \"" + v + "\"";
          },
          "SECONDS"));
  app.add_option("--fps", o.fps, "Frames per second of the headless frame clock")->check(CLI::Range(1, 1000));
  auto* seedOpt = app.add_option("--seed", o.seed, "Seed of the game's random numbers");
  app.add_option("--prefs", o.prefs, "The preference file to use (default: the player's own save file)");
  app.add_option("--content", o.contentDir, "The content folder (default: content/ beside the program, or in the source tree it was built in)");
  app.add_flag("--check-content", o.checkContent, "Load every scene and template, list every error, exit 1 on any");
  app.add_flag("--autopilot", o.autopilot, "Steer player one toward the nearest enemy (for headless runs)");
  app.add_flag("--offline", o.offline, "Act as if there were no network connection");
  app.add_option("--screenshot", o.screenshot, "Run headless, then write the last frame to this PNG file");
  app.add_option_function<std::string>(
         "--size",
         [&o](const std::string& v) {
           char rest = 0;
           if (std::sscanf(v.c_str(), "%dx%d%c", &o.width, &o.height, &rest) != 2)
             throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, for example 1280x720, got \"" + v + "\"");
           if (o.width < 16 || o.height < 16 || o.width > kMaxSide || o.height > kMaxSide)
             throw CLI::ValidationError("--size", "each side must be from 16 to " + std::to_string(kMaxSide) +
                                                      " pixels, got " + v);
         },
         "Window or screenshot size in pixels, WIDTHxHEIGHT, each side 16 to " + std::to_string(kMaxSide) +
             " (default 1280x720)");
  app.add_option("--log-level", o.logLevel, "debug, info, warning, error or off");
  app.add_option_function<std::vector<std::string>>(
         "--press",
         [&o](const std::vector<std::string>& pressArgs) {
           for (const std::string& pressArg : pressArgs) {
             std::string path, error;
             double seconds = 0;
             if (!tb::ScriptedPresses::parse(pressArg, path, seconds, error)) throw CLI::ValidationError("--press", error);
             o.presses.push_back(pressArg);
           }
         },
         "Press the button at this object path when the frame clock reaches SECONDS, PATH@SECONDS (repeatable)")
      ->allow_extra_args(false);
  app.add_option_function<std::string>(
         "--date",
         [&o](const std::string& v) {
           tb::Date d;
           char tail = 0;
           if (std::sscanf(v.c_str(), "%d-%d-%d%c", &d.year, &d.month, &d.day, &tail) != 3 || d.month < 1 ||
               d.month > 12 || d.day < 1 || d.day > 31)
             throw CLI::ValidationError("--date", "expected YYYY-MM-DD, for example 2025-06-30");
           o.date = d;
         },
         "Take this as today's local date, YYYY-MM-DD (for the daily reward)");
  auto* recordOpt = app.add_option("--record", o.record, "Record every input of this run into a replay FILE");
  auto* replayOpt =
      app.add_option("--replay", o.replay, "Play back a replay FILE (in the window, or headless as fast as it can)");
  replayOpt->excludes(recordOpt)->excludes(seedOpt);
  for (const char* other : {"--scene", "--autopilot", "--press", "--prefs", "--date", "--offline", "--seconds"})
    replayOpt->excludes(app.get_option(other));
  app.set_version_flag("--version", std::string("tumblebrawl ") + TB_VERSION);
  CLI11_PARSE(app, argc, argv);
  o.seedGiven = seedOpt->count() > 0;

  tb::LogLevel level;
  if (!tb::Log::parseLevel(o.logLevel, level)) {
    std::cerr << "--log-level: unknown level \"" << o.logLevel << "\" (debug, info, warning, error, off)\n";
    return 2;
  }
  tb::Log::setLevel(level);
  tb::Reachability::setOffline(o.offline);
  if (o.date) tb::LocalDate::set(o.date);

  tb::ContentLoader loader(tb::Files::contentFolder(o.contentDir));
  if (o.checkContent) return checkContent(loader);
  std::vector<tb::ContentError> errors;
  if (!loader.init(errors)) {
    for (auto& e : errors) tb::Log::error(e.text());
    return 1;
  }
  if (std::string why = tb::ContentLoader::nameProblem(o.scene); !o.scene.empty() && !why.empty()) {
    std::cerr << "--scene: bad scene name \"" << tb::Log::printable(o.scene) << "\": " << why << "\n";
    return 1;
  }
  if (!o.scene.empty() && !loader.hasScene(o.scene)) {
    std::cerr << "--scene: there is no scene \"" << o.scene << "\"; the scenes are:";
    const char* comma = " ";
    for (const std::string& name : loader.sceneNames()) {
      std::cerr << comma << tb::Log::printable(name);
      comma = ", ";
    }
    std::cerr << "\n";
    return 1;
  }

  // A replay names what it needs: its content, its first scene, its preferences.
  const bool replaying = !o.replay.empty();
  const std::string content = replaying || !o.record.empty() ? tb::Files::folderIdentity(loader.dir()) : "";
  tb::Replay replay;
  if (replaying) {
    std::string refusal;
    if (!tb::Replay::read(o.replay, content, replay, refusal)) {
      std::cerr << "--replay: \"" << o.replay << "\" " << refusal << "\n";
      return 1;
    }
    o.scene = replay.scene;
  }

  if (!o.screenshot.empty()) o.headless = true;
  std::unique_ptr<tb::Window> window;
  if (!o.headless) {
    std::string error;
    tb::Window::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    window = tb::Window::open(wo, error);
    if (!window) {
      std::cerr << "tumblebrawl: " << error << " (try --headless)\n";
      return 1;
    }
  }
  tb::Random::seed(o.seedGiven ? o.seed : 0);
  tb::PlatformServices::useDevices(!o.headless);  // rumble and the browser only in a window

  // Saved progress: a scene started directly (--scene) must still see the balance. A replay
  // brings its own and leaves the player's file alone.
  const auto prefsFile = replaying ? std::filesystem::path() : tb::Preferences::locate(o.prefs);
  if (!replaying && !tb::Preferences::open(prefsFile) && !tb::Preferences::refusal().empty()) {
    std::cerr << "tumblebrawl: the preference file \"" << prefsFile.string() << "\" " << tb::Preferences::refusal()
              << "; choose another with --prefs PATH\n";
    return 1;
  }
  tb::Runtime runtime;
  runtime.setContent(&loader);
  addSystems(runtime, o, content);
  if (replaying) runtime.system<tb::ReplayPlayer>()->play(std::move(replay));
  CoinManager::GetCoin();
  tb::Input::addAppListener([](tb::AppEvent e) {
    if (e == tb::AppEvent::EnteredBackground) tb::Preferences::onAppBackground();
    if (e == tb::AppEvent::QuitRequested) tb::Preferences::onAppQuit();
  });
  // A hidden browser tab may be closed without a word, and runs no frames: save and pause now.
  tb::BrowserPage::onVisibilityChange([](bool hidden) {
    if (hidden != tb::Input::inBackground())
      tb::Input::raise(hidden ? tb::AppEvent::EnteredBackground : tb::AppEvent::EnteredForeground);
  });

  if (!startScene(runtime, loader, o)) return 1;
  tb::RenderSystem* screenshot = nullptr;
  if (!o.screenshot.empty()) {
    auto renderer = tb::Renderer2D::offscreen(o.width, o.height);
    if (!renderer) return 1;
    screenshot = runtime.addSystem(std::make_unique<tb::RenderSystem>(runtime, std::move(renderer)));
    screenshot->setActive(false);  // only the last frame is drawn
  }
  int rc = window ? runWindow(runtime, *window) : runHeadless(runtime, o);
  if (window && (replaying || !o.record.empty())) printSummary(runtime);
  if (!o.record.empty() && !writeRecording(runtime, o.record)) rc = 1;
  if (screenshot) {
    screenshot->drawFrame();
    std::string error;
    if (!screenshot->renderer().writePng(o.screenshot, error)) {
      std::cerr << "--screenshot: " << error << "\n";
      rc = 1;
    }
  }
  tb::Preferences::onAppQuit();
  tb::Vibration::shutdown();
  return rc;
}
