/*
 * Builds a small content tree under /tmp for one test and removes it with the object, so copying
 * is off: two owners would delete the same folder.
 */
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tb::test {

// A throwaway content folder with the given files.
class ContentDir {
 public:
  ContentDir() {
    char tmpl[] = "/tmp/tb-content-XXXXXX";
    dir_ = mkdtemp(tmpl);
    write("build.json", R"({"scenes": ["Main"]})");
    write("layers.json", R"({"layers": ["Default", "Player1"]})");
  }
  ~ContentDir() { std::filesystem::remove_all(dir_); }
  ContentDir(const ContentDir&) = delete;
  ContentDir& operator=(const ContentDir&) = delete;
  void write(const std::string& rel, const std::string& text) {
    // An ofstream makes no missing folders, so the parents of `rel` come first.
    std::filesystem::create_directories((dir_ / rel).parent_path());
    std::ofstream(dir_ / rel) << text;
  }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace tb::test
