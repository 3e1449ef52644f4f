#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"

namespace sh {

// The deployment settings of this installation: keys, ad unit ids, links, addresses. They live in one
// JSON file (assets/config/deployment.json, or the file named by AppOptions::deploymentFile or
// $SAFEHANDS_DEPLOYMENT); every reader passes its compiled-in default, used when the file, the key or
// its form is wrong. Each such fallback is logged once, naming the file and the key.
// Keys are dotted paths into nested objects: "ads.sdkKey" reads {"ads": {"sdkKey": ...}}.
class DeploymentSettings : public Subsystem {
  public:
    explicit DeploymentSettings(App& app);
    explicit DeploymentSettings(std::filesystem::path file);

    // The settings of the running App; a default-only instance when there is none.
    static DeploymentSettings& Current();
    static std::filesystem::path DefaultFile();

    using Check = std::function<bool(std::string_view)>;
    // `valid` (optional) accepts or refuses the file's text; a refused text gives the fallback.
    std::string String(std::string_view key, std::string_view fallback, const Check& valid = {}) const;
    // A number outside [min, max] gives the fallback.
    double Number(std::string_view key, double fallback, double min, double max) const;
    bool Bool(std::string_view key, bool fallback) const;

    const std::filesystem::path& file() const { return file_; }
    bool loaded() const { return loaded_; }

    // Forms that several settings share.
    static bool IsWebAddress(std::string_view text);  // http:// or https:// with a host

  private:
    const nlohmann::json* Find(std::string_view key) const;
    void Reject(std::string_view key, std::string_view why) const;

    std::filesystem::path file_;
    nlohmann::json root_ = nlohmann::json::object();
    bool loaded_ = false;
};

}  // namespace sh
