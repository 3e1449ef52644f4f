// The window keeps the last frame and draws again only what changed: whatever is on the screen
// must be what drawing the whole frame gives, pixel for pixel, through the real game.
#include <SDL.h>

#include <cmath>
#include <string>

#include "TestApp.h"
#include "WindowAppTest.h"
#include "menus/FlowButtons.h"
#include "menus/UIElementControl.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/GLRenderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/window/Window.h"

namespace sh {
namespace {

constexpr int kW = 640, kH = 360;

// A label whose text changes now and then and a panel fading in and out where it stands, over
// the game's own screens.
class Counter : public Component {
  public:
    void Update() override {
        if (++frames % 9 == 0) label->text = "Saves " + std::to_string(frames / 9);
        panel->color.a = 0.5f + 0.4f * std::sin(static_cast<float>(frames) * 0.2f);
    }
    UILabel* label = nullptr;
    UISprite* panel = nullptr;
    int frames = 0;
};

class DamageWindowTest : public test::WindowAppTest<kW, kH> {
  protected:
    void SetUp() override {
        test::WindowAppTest<kW, kH>::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gl_ = window_->renderer();
    }
    WindowOptions Options() const override {
        WindowOptions o = test::WindowAppTest<kW, kH>::Options();
        o.vsync = false;
        return o;
    }

    // Plays `frames` frames; after each, what the window shows must equal the same frame drawn in
    // full. Counts the frames that were drawn only in part.
    void PlayAndCompare(const char* moment, int frames) {
        SCOPED_TRACE(moment);
        for (int i = 0; i < frames && failures_ < 3; ++i) {
            app().Frame();
            const double damaged = gl_->damagedFraction();
            if (damaged < 0.5) ++partial_;
            if (damaged == 0.0) ++untouched_;
            int w = 0, h = 0, fw = 0, fh = 0;
            const std::vector<uint8_t> kept = window_->ReadPixels(w, h);
            gl_->RedrawLastFrame();
            const std::vector<uint8_t> full = window_->ReadPixels(fw, fh);
            ASSERT_EQ(w, fw);
            ASSERT_EQ(h, fh);
            if (kept == full) continue;
            size_t first = 0, count = 0;
            for (size_t k = 0; k < kept.size(); k += 4) {
                if (kept[k] != full[k] || kept[k + 1] != full[k + 1] || kept[k + 2] != full[k + 2]) {
                    if (count++ == 0) first = k / 4;
                }
            }
            ADD_FAILURE() << "frame " << i << " (" << damaged * 100.0 << "% drawn again): " << count
                          << " pixels differ from a full redraw, the first at x " << first % w << ", y "
                          << first / w << " from the top";
            ++failures_;
        }
    }

    void StartRound() {
        for (const auto& go : World::Current().objects()) {
            if (!go->activeInHierarchy() || !go->GetComponent<BtnArcade>()) continue;
            UIRoot* root = UIRoot::For(*go);
            ASSERT_NE(root, nullptr);
            const auto* element = go->GetComponent<UIElementControl>();
            const Vector2 at =
                root->WorldToScreen(element ? element->originalPos() : go->transform().position());
            Input::MoveMouse(at.x, at.y);
            Input::SetMouseButton(0, true);
            app().Frame();
            Input::SetMouseButton(0, false);
            return;
        }
        FAIL() << "no Arcade button on the main menu";
    }

    GLRenderer* gl_ = nullptr;
    int failures_ = 0, partial_ = 0, untouched_ = 0;
};

TEST_F(DamageWindowTest, WhatTheWindowShowsIsTheFullFrameThroughMenusARoundAndAResize) {
    ASSERT_TRUE(SceneManager::IsRegistered("Game"));
    SceneManager::LoadScene("Game");
    app().Frame();
    ASSERT_TRUE(gl_->hasCanvas()) << "no off-screen canvas: nothing here would be kept";
    PlayAndCompare("the main menu flies in", 50);
    StartRound();
    GameObject& ui = World::Current().CreateObject("Test UI");
    ui.AddComponent<UIRoot>();
    GameObject& text = World::Current().CreateObject("Counter", &ui.transform());
    text.transform().SetLocalPosition({0.0f, -120.0f, 0.0f});
    Counter& counter = text.AddComponent<Counter>();
    counter.label = &text.AddComponent<UILabel>();
    counter.label->fontSize = 28;
    counter.label->width = 300;
    counter.label->height = 40;
    counter.label->text = "Saves 0";
    GameObject& panel = World::Current().CreateObject("Panel", &ui.transform());
    panel.transform().SetLocalPosition({200.0f, 100.0f, 0.0f});
    counter.panel = &panel.AddComponent<UISprite>();
    counter.panel->kind = UISpriteKind::Rounded;
    counter.panel->width = 160;
    counter.panel->height = 60;
    counter.panel->color = Color(0.1f, 0.2f, 0.6f, 0.5f);
    partial_ = untouched_ = 0;
    // Balls kicked and in flight, their trails and sparks, the crowd hopping, the label changing.
    PlayAndCompare("a round", 420);
    EXPECT_GT(partial_, 100) << "most frames of a round should draw only a part of the screen again";
    EXPECT_GT(counter.frames, 400);

    SDL_SetWindowSize(window_->sdlWindow(), 480, 300);
    for (int i = 0; i < 300 && Screen::width != 480; ++i) {
        app().Frame();
        SDL_Delay(2);
    }
    ASSERT_EQ(Screen::width, 480);
    PlayAndCompare("after a resize", 90);

    // Switched off: every frame in full, straight to the window, and the same picture.
    gl_->SetFullRedraw(true);
    PlayAndCompare("full redraws", 5);
    EXPECT_FALSE(gl_->hasCanvas());
    EXPECT_DOUBLE_EQ(gl_->damagedFraction(), 1.0);
    EXPECT_EQ(gl_->issuedDraws(), gl_->drawCalls());
}

}  // namespace
}  // namespace sh
