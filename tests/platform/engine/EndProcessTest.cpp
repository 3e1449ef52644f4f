#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestApp.h"
#include "platform/engine/Debug.h"

namespace sh {
namespace {

void Touch(const std::filesystem::path& file) {
    std::ofstream(file) << "closed";
}

// Stands for what saves something when it closes (the saved values, the analytics).
struct Saves : Subsystem {
    explicit Saves(App& a) : dir(a.dataDir()) {}
    ~Saves() override { Touch(dir / "saved"); }
    std::filesystem::path dir;
};

// Stands for the window and the sound device, which the system frees.
struct HeldBySystem : Subsystem {
    explicit HeldBySystem(App& a) : dir(a.dataDir()) {}
    ~HeldBySystem() override { Touch(dir / "held-closed"); }
    bool FreedByTheSystem() const override { return true; }
    std::filesystem::path dir;
};

TEST(EndProcessTest, ClosesWhatSavesLeavesTheRestAndExitsWithTheStatus) {
    const auto dir = test::MakeTempDir("end");
    AppOptions options = test::TestOptions(dir);
    options.logFile = true;
    // The block runs in a child process, since EndProcess ends the process it is called in. The
    // checks below run in the parent, so files are the way results get across.
    EXPECT_EXIT(
        {
            App app(options);
            app.Get<HeldBySystem>();
            app.Get<Saves>();
            Debug::Log("the last line");
            app.EndProcess(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_TRUE(std::filesystem::exists(dir / "saved"));
    EXPECT_FALSE(std::filesystem::exists(dir / "held-closed"));
    std::ifstream log(dir / "safehands.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the last line"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh
