#include <string>
#include <vector>

#include "TestApp.h"

namespace sh {
namespace {

std::vector<std::string> g_phases;

struct Late : Subsystem {
    explicit Late(App&) {}
    void EndFrame() override { g_phases.push_back("late.EndFrame"); }
};

// Takes part in two phases and makes another subsystem from inside the last one.
struct Maker : Subsystem {
    explicit Maker(App& a) : app(a) {}
    void AfterUpdate() override { g_phases.push_back("maker.AfterUpdate"); }
    void EndFrame() override {
        g_phases.push_back("maker.EndFrame");
        app.Get<Late>();
    }
    App& app;
};

class AppPhasesTest : public test::AppTest {};

// Phases a subsystem leaves alone are skipped, the others run every frame in the order the
// subsystems were made, and one made during a phase joins that very pass.
TEST_F(AppPhasesTest, SubsystemsRunThePhasesTheyTakePartIn) {
    g_phases.clear();
    app().Get<Maker>();
    app().Frame();
    EXPECT_EQ(g_phases, (std::vector<std::string>{"maker.AfterUpdate", "maker.EndFrame", "late.EndFrame"}));
    for (int i = 0; i < 3; ++i) {
        g_phases.clear();
        app().Frame();
        EXPECT_EQ(g_phases,
                  (std::vector<std::string>{"maker.AfterUpdate", "maker.EndFrame", "late.EndFrame"}));
    }
}

}  // namespace
}  // namespace sh
