#pragma once
#include <filesystem>
#include <string>

namespace tb::Files {

// Reads a whole file through SDL's file streams, which also read an Android app's assets;
// false with `error` saying why.
bool read(const std::string& path, std::string& out, std::string& error);
// The folder holding the executable, ending in a separator; "" where the platform has none
// (paths are then relative, as an Android app's assets are).
std::string baseFolder();
// The content folder: `explicitDir` when given; else content/ beside the executable; else the
// content/ of the source tree the executable was built in (found by walking up from it).
std::filesystem::path contentFolder(const std::string& explicitDir);

}  // namespace tb::Files
