#pragma once
// A headless app with the round's managers and the pitch, goal and gloves of the Game scene, on a
// chosen screen and runtime platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TestApp.h"
#include "platform/engine/App.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "round/StateHandlers.h"
#include "scenes/GameScene.h"
#include "scenes/PitchScene.h"

namespace sh::test {

class KeeperTest : public ::testing::Test {
  protected:
    void TearDown() override {
        app_.reset();
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }

    // An app with nothing built yet.
    App& StartApp(int width = 1920, int height = 1080,
                  RuntimePlatform platform = RuntimePlatform::LinuxPlayer) {
        app_.reset();
        if (dataDir_.empty()) dataDir_ = MakeTempDir("keeper");
        AppOptions o = TestOptions(dataDir_);
        o.width = width;
        o.height = height;
        o.platform = platform;
        app_ = std::make_unique<App>(o);
        return *app_;
    }

    // The round's managers and the keeper's part of the scene, started (the game is in NotStart).
    void BuildScene(int width = 1920, int height = 1080,
                    RuntimePlatform platform = RuntimePlatform::LinuxPlayer) {
        StartApp(width, height, platform);
        World& w = world();
        w.BeginBuild();
        GameObject& gm = w.CreateObject("GameManager");
        gm.AddComponent<GameManager>();
        gm.AddComponent<NotStartState>();
        gm.AddComponent<PlayingState>();
        gm.AddComponent<PauseState>();
        gm.AddComponent<OverState>();
        gm.AddComponent<PlayAnimationState>();
        w.CreateObject("DataManager").AddComponent<DataManager>();
        BuildPitchAndKeeper(w, refs);
        w.EndBuild();
        app_->Frame();
    }

    App& app() { return *app_; }
    World& world() { return app_->world(); }
    void Frames(int n) { app_->RunFrames(n); }
    void Seconds(double s) { app_->RunSeconds(s); }

    // The finger (left button) held at a screen point.
    static void Hold(float x, float y) {
        Input::MoveMouse(x, y);
        Input::SetMouseButton(0, true);
    }

    Vector3 GlovesPosition() const { return refs.gloves->transform().position(); }

    GameSceneRefs refs;

  private:
    std::filesystem::path dataDir_;
    std::unique_ptr<App> app_;
};

}  // namespace sh::test
