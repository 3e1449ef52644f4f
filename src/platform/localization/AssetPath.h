#pragma once
#include <filesystem>
#include <string_view>

namespace sh {

// Where a file of the game's data (assets/...) lives: under $SAFEHANDS_ASSETS when set, else in the
// source tree the game was built from, else in an "assets" folder beside the executable. Returns the
// first candidate that exists, or the first candidate when none does (so error lines name a path).
std::filesystem::path AssetPath(std::string_view relative);

}  // namespace sh
