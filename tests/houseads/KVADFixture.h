#pragma once
// The house-advert plugin as the game builds it, started against a loopback server: each Start()
// is one launch of the game on the same data folder.
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "TestApp.h"
#include "houseads/KVADPlugin.h"
#include "platform/engine/Debug.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/web/LoopbackServer.h"
#include "platform/web/TestPictures.h"
#include "scenes/HouseAdsScene.h"

namespace sh::test {

class KVADTest : public ::testing::Test {
  protected:
    static constexpr const char* kDoc = "/KVAD_Tovanix_Android.json";
    // A marker for Start(), not an address: it makes the documentUrl setting empty, whereas an
    // empty argument selects the loopback document.
    static constexpr const char* kShipped = "(the setting left empty)";

    void SetUp() override { NewDevice(); }
    // The App goes first because it works in the folder that is removed next. With the error code
    // a failed removal does not throw.
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // A device that never ran the game.
    void NewDevice() {
        app_.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
        root_ = MakeTempDir("kvad");
    }

    // Launches the game: `before` runs on the fresh App, before the plugin is made.
    void Start(const std::string& documentUrl = "", const std::function<void()>& before = {},
               double timeoutSeconds = 5.0) {
        // Ends the previous launch before the new one opens the same data folder.
        app_.reset();
        const std::string url = documentUrl.empty()       ? server.Url(kDoc)
                                : documentUrl == kShipped ? ""
                                                          : documentUrl;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the App reads it. The address goes into the JSON as it is and must not contain
        // quotes or backslashes.
        std::ofstream(root_ / "deployment.json") << R"({"houseads": {"documentUrl": ")" << url
                                                 << R"(", "timeoutSeconds": )" << timeoutSeconds << "}}";
        AppOptions o = TestOptions(root_ / "data");
        o.deploymentFile = root_ / "deployment.json";
        app_ = std::make_unique<App>(o);
        // Cleared after the App is built, so Logged() and Errors() see only what this launch
        // writes from here on.
        Debug::ClearCapture();
        if (before) before();
        GameSceneRefs refs;
        plugin_ = &BuildHouseAds(app_->world(), refs);
        Settle();
    }
    // Frames until the plugin's chain of requests has ended.
    void Settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (plugin() && plugin()->fetching() && std::chrono::steady_clock::now() < until) {
            app_->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A failed ASSERT leaves only this function; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(plugin() && !plugin()->fetching()) << "the plugin is still fetching";
    }

    void ServeDoc(const std::string& settings) {
        server.Serve(kDoc, R"({"Version": 3, "Settings": )" + settings + "}");
    }
    // The whole advert: a reference picture, the advert picture, a link and a reward.
    void ServeAdvert(const std::string& link = "https://example.com/a", int w = 24, int h = 12) {
        server.Serve("/bogus.png", PngBytes(8, 8, 99), "image/png");
        // The document names its pictures by bare file name, so they are served beside it at the
        // root.
        server.Serve("/ad.png", PngBytes(w, h, 1), "image/png");
        ServeDoc(R"({"enable": true, "img": "ad.png", "invalid_image": "bogus.png", "link": ")" + link +
                 R"(", "reward_amount": 50})");
    }

    // The game quits: its files are closed.
    void Quit() { app_.reset(); }
    KVADPlugin* plugin() const { return plugin_.get(); }
    std::filesystem::path cacheFile() const { return root_ / "data" / "kvad.png"; }
    std::string CacheBytes() const {
        std::ifstream in(cacheFile(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static bool Logged(const std::string& text) { return Debug::Contains(text); }
    static int Errors() {
        int n = 0;
        for (const LogLine& l : Debug::lines()) n += l.level == LogLevel::Error ? 1 : 0;
        return n;
    }
    static std::string ErrorsText() {
        std::string out;
        for (const LogLine& l : Debug::lines())
            if (l.level == LogLevel::Error) (out += l.text) += '\n';
        return out;
    }
    App& app() { return *app_; }

    LoopbackServer server;

  private:
    std::filesystem::path root_;
    std::unique_ptr<App> app_;
    // The plugin lives in the App's world, so a pointer taken from plugin() must not be kept
    // across another Start().
    Handle<KVADPlugin> plugin_;
};

}  // namespace sh::test
