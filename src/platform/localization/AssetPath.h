#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace sh {

inline constexpr size_t kMaxAssetBytes = 4 << 20;

// Where a file of the game's data (assets/...) lives: under $SAFEHANDS_ASSETS when set, else in
// <prefix>/share/safehands for an executable in <prefix>/bin, else in an "assets" folder beside the
// executable (the build folder). Returns the first candidate that exists, or the first candidate
// when none does (so error lines name a path).
std::filesystem::path AssetPath(std::string_view relative);

// Reads a whole data file: only a regular file (never a pipe or a device, which could block the
// game) of at most `maxBytes`. False with the reason in `error` otherwise.
bool ReadAssetFile(const std::filesystem::path& path, std::string& out, std::string& error,
                   size_t maxBytes = kMaxAssetBytes);

}  // namespace sh
