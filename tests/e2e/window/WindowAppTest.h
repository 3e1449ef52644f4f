#pragma once
#include <cstdlib>
#include <string>

#include <SDL.h>

#include "TestApp.h"
#include "Xvfb.h"
#include "platform/window/Window.h"

namespace sh::test {

// An app with its window open on an X server of its own, one server for the whole test suite, W x H
// pixels. A test is skipped, not failed, where no X server can start.
template <int W, int H>
class WindowAppTest : public AppTest {
  protected:
    static void SetUpTestSuite() {
        xvfb_ = new Xvfb();
        if (!xvfb_->Start(W, H, why_)) return;
        setenv("DISPLAY", xvfb_->display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    static void TearDownTestSuite() {
        // The window keeps SDL's video system, and with it a connection to this server, for the
        // whole process; closed after the server stops, it takes the process down with an X error.
        // So it goes first, and the next suite's window connects to that suite's own server.
        SDL_Quit();
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (xvfb_->display().empty()) GTEST_SKIP() << "no X server for the window tests: " << why_;
        AppTest::SetUp();
        window_ = &app().Get<Window>();
        std::string error;
        ASSERT_TRUE(window_->Open(Options(), error)) << error;
    }
    virtual WindowOptions Options() const {
        WindowOptions o;
        o.width = W;
        o.height = H;
        return o;
    }

    static inline Xvfb* xvfb_ = nullptr;
    static inline std::string why_;
    Window* window_ = nullptr;
};

}  // namespace sh::test
