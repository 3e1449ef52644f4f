#pragma once
// The headless app every behaviour test starts from: virtual clock at 60 frames per second,
// seed 1, a fresh temporary data folder, quiet console.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/engine/App.h"

namespace sh::test {

inline std::filesystem::path MakeTempDir(const std::string& tag = "test") {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("safehands-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline AppOptions TestOptions(const std::filesystem::path& dataDir) {
    AppOptions o;
    o.dataDir = dataDir;
    o.headless = true;
    o.seed = 1;
    o.consoleLog = false;
    o.logFile = false;
    return o;
}

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dataDir_ = MakeTempDir();
        app_ = std::make_unique<App>(TestOptions(dataDir_));
    }
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    // Restart the app on the same data folder, as a player relaunching the game.
    void Relaunch() {
        app_.reset();
        app_ = std::make_unique<App>(TestOptions(dataDir_));
    }
    // The same on another platform (a phone: touches instead of the mouse).
    void RelaunchOn(RuntimePlatform platform) {
        app_.reset();
        AppOptions options = TestOptions(dataDir_);
        options.platform = platform;
        app_ = std::make_unique<App>(options);
    }

    App& app() { return *app_; }
    World& world() { return app_->world(); }
    void Frames(int n) { app_->RunFrames(n); }
    void Seconds(double s) { app_->RunSeconds(s); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

  private:
    std::filesystem::path dataDir_;
    std::unique_ptr<App> app_;
};

// One coordinate of a local position, the others kept.
inline void SetLocalAxis(Transform& t, int axis, float value) {
    Vector3 p = t.localPosition();
    p[axis] = value;
    t.SetLocalPosition(p);
}

}  // namespace sh::test
