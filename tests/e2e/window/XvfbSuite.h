#pragma once
// Real-window tests that share one private X server of W x H and get a temporary folder each; a
// test is skipped, with the reason, where the server cannot start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "TestApp.h"
#include "e2e/window/Xvfb.h"

namespace sh::test {

template <int W, int H>
class XvfbSuite : public ::testing::Test {
  protected:
    explicit XvfbSuite(std::string folderTag) : folderTag_(std::move(folderTag)) {}
    static void SetUpTestSuite() {
        xvfb_ = new Xvfb();
        if (!xvfb_->Start(W, H, why_)) xvfb_->Stop();
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (xvfb_->display().empty())
            GTEST_SKIP() << "Xvfb cannot start here, so no real-window test: " << why_;
        dir_ = MakeTempDir(folderTag_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static inline Xvfb* xvfb_ = nullptr;
    static inline std::string why_;
    std::filesystem::path dir_;

  private:
    std::string folderTag_;
};

}  // namespace sh::test
