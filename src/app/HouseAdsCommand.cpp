#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/Commands.h"
#include "houseads/KVADDocument.h"
#include "houseads/KVADPlugin.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/SqliteFile.h"
#include "platform/ui/CanvasImage.h"
#include "platform/ui/UISprite.h"

namespace sh {
namespace {

constexpr const char* kUsage =
    "Usage: safehands [global flags] houseads check URL\n"
    "Fetches the house-advert document at URL as the game does (the picture too, or takes it from\n"
    "the game's cache) and says whether the advert would show. Exit status 0 when it would, 1 if not.\n"
    "It reads the game's cache and last claimed link in place and writes nothing anywhere.\n";

// The saved values the plugin reads, as they are in the player's prefs.db.
struct Saved {
    struct Value {
        std::string key, type, text;
        int64_t number = 0;
    };
    std::vector<Value> values;
    std::string error;  // why the file could not be read; empty when it was (or is not there)
};

std::string SqliteUri(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            static const char* hex = "0123456789ABCDEF";
            uri += {'%', hex[c >> 4], hex[c & 15]};
        }
    }
    return uri + query;
}

// Reads the cache keys and the last claimed link from the data folder without writing anything
// there: no folder or file is made, and a file that is not a regular file is not opened at all.
Saved ReadPlayerState(const std::filesystem::path& dataDir) {
    Saved s;
    const std::filesystem::path file = dataDir / "prefs.db";
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return s;  // a player who never started the game
    if (!S_ISREG(st.st_mode)) {
        s.error = file.string() + " is not a regular file";
        return s;
    }
    // With no write-ahead log beside it the file is all there is, and "immutable" reads it without
    // the lock files a read-only open would otherwise make; a running game keeps both side files.
    auto exists = [&](const char* suffix) {
        std::filesystem::path side = file;
        side += suffix;
        return ::stat(side.c_str(), &st) == 0;
    };
    const char* query = exists("-wal") && exists("-shm") ? "?mode=ro" : "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(SqliteUri(file, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        s.error = "cannot read " + file.string() + " (" + (db ? sqlite3_errmsg(db) : "out of memory") + ")";
        sqlite3_close_v2(db);
        return s;
    }
    sqlite3_busy_timeout(db, 2000);
    {
        SqliteStatement select(db,
                               "SELECT key, type, value FROM prefs WHERE key IN "
                               "('kvadurl', 'kvadw', 'kvadh', 'kvad_hyperlink_history')");
        if (!select) {
            s.error = "cannot read " + file.string() + " (" + sqlite3_errmsg(db) + ")";
        } else {
            while (select.Step()) {
                s.values.push_back({select.ColumnText(0), select.ColumnText(1), select.ColumnText(2),
                                    select.ColumnInt(2)});
            }
        }
    }
    sqlite3_close_v2(db);
    return s;
}

int Check(const GlobalOptions& options, const std::string& url) {
    if (!DeploymentSettings::IsWebAddress(url) && !IsFileAddress(url)) {
        return UsageError("\"" + url + "\" is not an http, https or file address");
    }
    AppOptions o = options.HeadlessAppOptions();
    o.logFile = false;
    o.makeDataDir = false;
    const std::filesystem::path dataDir = o.dataDir.empty() ? Application::DefaultDataDir() : o.dataDir;
    if (dataDir.empty()) {
        std::cerr << "safehands: no data folder to read\n";
        return 1;
    }
    o.dataDir = dataDir;
    const Saved saved = ReadPlayerState(dataDir);
    if (!saved.error.empty()) {
        std::cerr << "safehands: " << saved.error << '\n';
        return 1;
    }

    int status = 1;
    {
        App app(o);
        // The values live in memory only (":memory:" is SQLite's own name for that): the check saves nothing.
        app.Install(std::make_unique<PrefsStore>(std::filesystem::path(":memory:")));
        for (const Saved::Value& v : saved.values) {
            if (v.type == "int") PlayerPrefs::SetInt(v.key, static_cast<int>(v.number));
            if (v.type == "string") PlayerPrefs::SetString(v.key, v.text);
        }
        Debug::ClearCapture();

        World& world = app.world();
        world.BeginBuild();
        GameObject& go = world.CreateObject("KVADPlugin");
        auto& plugin = go.AddComponent<KVADPlugin>();
        plugin.jsonURL = url;
        plugin.writesCache = false;
        GameObject& picture = world.CreateObject("Picture", &go.transform());
        picture.AddComponent<UISprite>();
        plugin.adImage = &picture.AddComponent<CanvasImage>();
        world.EndBuild();

        // The requests run on their own thread; frames go on until the chain has ended. Each of its
        // three requests ends by itself within the request limit, so this wait never outlasts them.
        const auto limit = std::chrono::steady_clock::now() +
                           std::chrono::duration<double>(3.0 * plugin.requestTimeout + 1.0);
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
    // A missing address and extra words both end here with status 2, apart from the 1 that means
    // the advert would not show.
    if (args.size() != 2 || args[0] != "check") return UsageError("houseads needs: check URL");
    return Check(options, args[1]);
}

}  // namespace sh
