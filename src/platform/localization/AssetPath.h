#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sh {

inline constexpr size_t kMaxAssetBytes = 4 << 20;

// Where a file of the game's data (assets/...) lives: under $SAFEHANDS_ASSETS when set, else in the
// data folder of the install, found relative to the executable from the install folders it was
// configured with (games/ and share/games/safehands, or bin/ and share/safehands...), else in an
// "assets" folder beside the executable (the build folder). Returns the first candidate that
// exists, or the first candidate when none does (so error lines name a path).
std::filesystem::path AssetPath(std::string_view relative);

// The folders AssetPath looks in, in order, for an executable in `exeDir`.
std::vector<std::filesystem::path> DataDirCandidates(const std::filesystem::path& exeDir);
// The first of them that holds the game's data (its terms file), or empty when none does.
std::filesystem::path FindDataDir();

// Reads a whole data file: only a regular file (never a pipe or a device, which could block the
// game) of at most `maxBytes`. False with the reason in `error` otherwise.
bool ReadAssetFile(const std::filesystem::path& path, std::string& out, std::string& error,
                   size_t maxBytes = kMaxAssetBytes);

}  // namespace sh
