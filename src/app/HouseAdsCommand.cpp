#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "app/Commands.h"
#include "app/ScratchFolder.h"
#include "houseads/KVADDocument.h"
#include "houseads/KVADPlugin.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/CanvasImage.h"
#include "platform/ui/UISprite.h"

namespace sh {
namespace {

constexpr const char* kUsage =
    "Usage: safehands [global flags] houseads check URL\n"
    "Fetches the house-advert document at URL as the game does (the picture too, or takes it from\n"
    "the game's cache) and says whether the advert would show. Exit status 0 when it would, 1 if not.\n"
    "Nothing in the data folder is changed.\n";

struct Saved {
    std::string kvadurl, history;
    int w = 0, h = 0;
    bool hasUrl = false;
};

// What the player's own data folder says about the cache and the last claimed link.
Saved ReadPlayerState(const GlobalOptions& options, const std::filesystem::path& scratch) {
    Saved s;
    AppOptions o = options.HeadlessAppOptions();
    o.logFile = false;
    App app(o);
    s.hasUrl = PlayerPrefs::HasKey("kvadurl");
    s.kvadurl = PlayerPrefs::GetString("kvadurl");
    s.w = PlayerPrefs::GetInt("kvadw", 0);
    s.h = PlayerPrefs::GetInt("kvadh", 0);
    s.history = PlayerPrefs::GetString("kvad_hyperlink_history", "");
    std::error_code ec;
    std::filesystem::copy_file(app.cacheDir() / KVADPlugin::kCacheFile, scratch / KVADPlugin::kCacheFile, ec);
    return s;
}

int Check(const GlobalOptions& options, const std::string& url) {
    if (!DeploymentSettings::IsWebAddress(url) && !IsFileAddress(url)) {
        return UsageError("\"" + url + "\" is not an http, https or file address");
    }
    ScratchFolder folder;  // made before the App, so it goes after the App has closed its files
    std::string why;
    if (!folder.Make("houseads", why)) {
        std::cerr << "safehands: " << why << '\n';
        return 1;
    }
    const std::filesystem::path scratch = folder.path();
    const Saved saved = ReadPlayerState(options, scratch);

    int status = 1;
    {
        AppOptions o = options.HeadlessAppOptions();
        o.dataDir = scratch;
        o.logFile = false;
        App app(o);
        if (saved.hasUrl) {
            PlayerPrefs::SetString("kvadurl", saved.kvadurl);
            PlayerPrefs::SetInt("kvadw", saved.w);
            PlayerPrefs::SetInt("kvadh", saved.h);
        }
        PlayerPrefs::SetString("kvad_hyperlink_history", saved.history);
        Debug::ClearCapture();

        World& world = app.world();
        world.BeginBuild();
        GameObject& go = world.CreateObject("KVADPlugin");
        auto& plugin = go.AddComponent<KVADPlugin>();
        plugin.jsonURL = url;
        GameObject& picture = world.CreateObject("Picture", &go.transform());
        picture.AddComponent<UISprite>();
        plugin.adImage = &picture.AddComponent<CanvasImage>();
        world.EndBuild();

        // The requests run on their own thread; frames go on until the chain has ended.
        const auto limit =
            std::chrono::steady_clock::now() +
            std::chrono::duration<double>(3.0 * (plugin.connectTimeout + plugin.requestTimeout));
        while (plugin.fetching() && std::chrono::steady_clock::now() < limit) {
            app.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }

        std::cout << "document: " << url << '\n';
        for (const LogLine& line : Debug::lines()) {
            std::cout << (line.level == LogLevel::Error ? "error: " : "log: ") << line.text << '\n';
        }
        if (!url.substr(0, url.find_first_of("?#")).ends_with(KVADPlugin::kDocumentPath)) {
            std::cout << "note: the game reads only a document whose path ends in "
                      << KVADPlugin::kDocumentPath << '\n';
        }
        std::cout << "reward: " << plugin.GetRewardAmount() << '\n';
        std::cout << "link: " << (plugin.hyperlink.empty() ? "(none)" : plugin.hyperlink) << '\n';
        if (plugin.adImage && plugin.adImage->sprite()) {
            const Rect& r = plugin.adImage->sprite()->rect;
            std::cout << "picture: " << plugin.imgURL << ' ' << static_cast<int>(r.width) << 'x'
                      << static_cast<int>(r.height) << '\n';
            std::cout << "cache: " << (plugin.pictureFromCache() ? "hit" : "miss") << '\n';
        }
        const bool ready = plugin.isReadyToShow;
        std::cout << (ready
                          ? "ready: yes"
                          : "ready: no, " + (plugin.fetching() ? std::string("timed out") : plugin.outcome()))
                  << '\n';
        status = ready ? 0 : 1;
    }
    return status;
}

}  // namespace

int RunHouseAds(const GlobalOptions& options, std::vector<std::string> args) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "help")) {
        std::cout << kUsage;
        return 0;
    }
    if (args.size() != 2 || args[0] != "check") return UsageError("houseads needs: check URL");
    return Check(options, args[1]);
}

}  // namespace sh
