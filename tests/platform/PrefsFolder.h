#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/Preferences.h"
#include "tests/support/RunBinary.h"

namespace tb::test {

// A fresh temporary folder that also stands in for the per-user folder (HOME,
// XDG_DATA_HOME), so no test can touch the real one; the store starts detached.
class PrefsFolder : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tb-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::filesystem::permissions(dir, std::filesystem::perms(0755));
    for (const char* name : {"HOME", "XDG_DATA_HOME", "TUMBLEBRAWL_PREFS"}) {
      const char* v = std::getenv(name);
      savedEnv_.push_back({name, v ? v : "", v != nullptr});
    }
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    ::unsetenv("TUMBLEBRAWL_PREFS");
    file = dir / "prefs.json";
    Preferences::resetForTests();
  }
  void TearDown() override {
    Preferences::resetForTests();
    for (auto& s : savedEnv_) {
      if (s.present) ::setenv(s.name.c_str(), s.value.c_str(), 1);
      else ::unsetenv(s.name.c_str());
    }
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
  }

  static std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
  }
  // What the file on disk holds, read without the store; fails the test if it does not load.
  static Preferences::Values onDisk(const std::filesystem::path& p) {
    Preferences::Values v;
    std::string error;
    EXPECT_TRUE(Preferences::decode(readText(p), v, error)) << p << ": " << error;
    return v;
  }
  // The int stored under `key` in the file on disk; none when absent.
  static std::optional<int32_t> onDiskInt(const std::filesystem::path& p, const std::string& key) {
    Preferences::Values v = onDisk(p);
    auto it = v.find(key);
    if (it == v.end() || !std::holds_alternative<int32_t>(it->second)) return std::nullopt;
    return std::get<int32_t>(it->second);
  }
  // Runs the real program headless on this folder's store file; its summary line (discarded JSON if none).
  nlohmann::json runHeadless(const std::string& args) const {
    ProgramRun r = runProgram("--headless " + args + " --prefs '" + file.string() + "'", "");
    EXPECT_EQ(r.exitCode, 0) << args << ": " << r.errors;
    return r.summary;
  }
  // Files in the folder whose name contains `part`.
  std::vector<std::filesystem::path> filesWith(const std::string& part) const {
    std::vector<std::filesystem::path> out;
    for (auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string().find(part) != std::string::npos) out.push_back(e.path());
    return out;
  }

  std::filesystem::path dir;
  std::filesystem::path file;

 private:
  struct Saved {
    std::string name, value;
    bool present;
  };
  std::vector<Saved> savedEnv_;
};

}  // namespace tb::test
