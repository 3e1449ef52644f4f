#pragma once
#include <cstdlib>
#include <string>

#include "TestApp.h"
#include "Xvfb.h"
#include "platform/window/Window.h"

namespace sh::test {

// An app with its window open on an X server of its own, W x H pixels. A test is skipped, not
// failed, where no X server can start.
//
// One server for every suite of that size in the process, stopped when the process ends: the window
// keeps SDL's video system, and its connection to the first server, for the whole process (quitting
// it would unload the GL driver), so a server stopped at the end of one suite would take the next
// suite down with an X error.
template <int W, int H>
class WindowAppTest : public AppTest {
  protected:
    static void SetUpTestSuite() {
        static Xvfb server;
        static const bool started = server.Start(W, H, why_);
        xvfb_ = &server;
        if (!started) return;
        setenv("DISPLAY", xvfb_->display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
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
