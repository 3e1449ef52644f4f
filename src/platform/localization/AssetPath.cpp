#include "platform/localization/AssetPath.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace sh {

std::filesystem::path AssetPath(std::string_view relative) {
    std::vector<std::filesystem::path> candidates;
    if (const char* env = std::getenv("SAFEHANDS_ASSETS"); env && *env) candidates.emplace_back(env);
#ifdef SAFEHANDS_SOURCE_DIR
    candidates.emplace_back(std::filesystem::path(SAFEHANDS_SOURCE_DIR) / "assets");
#endif
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back(exe.parent_path() / "assets");

    for (const auto& dir : candidates) {
        auto path = dir / relative;
        if (std::filesystem::exists(path, ec)) return path;
    }
    return candidates.empty() ? std::filesystem::path("assets") / relative : candidates.front() / relative;
}

}  // namespace sh
