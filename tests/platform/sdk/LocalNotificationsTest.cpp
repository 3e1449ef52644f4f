#include <algorithm>
#include <fstream>
#include <sstream>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ScopedEnv.h"
#include "TestApp.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/sdk/LocalNotifications.h"
#include "platform/sdk/LocalNotificationsTimers.h"
#include "platform/sdk/TimerStandIns.h"
#include "services/Notification.h"

namespace sh {
namespace {

using namespace std::chrono_literals;

// The session's programs are stand-ins on PATH (TimerStandIns.h).
class LocalNotificationsTest : public test::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        stubs_ = std::make_unique<test::TimerStandIns>(dataDir());
        bin_ = dataDir() / "bin";
        runtime_ = stubs_->runtime();
        LocalNotifications::deliverToSession = true;
    }
    std::string Path() const { return stubs_->Path(); }
    std::vector<std::vector<std::string>> Runs() const { return stubs_->Runs(); }
    // The timer service answers on its own thread; a test waits for it (the game never does).
    static void Settle() { ASSERT_TRUE(LocalNotifications::Current().WaitForDelivery(10s)); }
    // The delay is a whole number of days, so id 3 gives 3 * 86400 = 259200 seconds, the value
    // looked for in the timer's arguments.
    static LocalNotificationParams Reminder(int id, std::string title) {
        LocalNotificationParams p;
        p.id = id;
        p.delaySeconds = 86400 * id;
        p.title = std::move(title);
        p.message = "Come on, the game will start now!";
        p.ticker = "Save the team!";
        return p;
    }
    static int ErrorsWith(const std::string& part) {
        int n = 0;
        for (const LogLine& l : Debug::lines())
            n += l.level == LogLevel::Error && l.text.find(part) != std::string::npos;
        return n;
    }
    // Compares whole arguments, so a title found here arrived as one piece, unsplit and unaltered.
    static bool Has(const std::vector<std::string>& argv, const std::string& arg) {
        return std::find(argv.begin(), argv.end(), arg) != argv.end();
    }

    std::unique_ptr<test::TimerStandIns> stubs_;
    std::filesystem::path bin_, runtime_;
};

TEST_F(LocalNotificationsTest, EachReminderBecomesASessionTimerWithItsTextsAsArguments) {
    test::ScopedEnv path("PATH", Path());
    test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime_.string());
    test::ScopedEnv log("STUB_LOG", (dataDir() / "stub.log").string());
    // Quotes, a command substitution and a dash in front would each go wrong through a shell.
    const std::string pwned = (dataDir() / "pwned").string();
    const std::string title = "-Don't \"stop\" $(touch " + pwned + "); `touch " + pwned + "`";
    LocalNotifications& ln = LocalNotifications::Current();
    ln.Send(Reminder(1, title));
    ln.Send(Reminder(3, "Long Time No See"));
    Settle();

    auto runs = Runs();
    ASSERT_EQ(runs.size(), 2u);
    const auto& first = runs[0];
    EXPECT_EQ(first[0], "systemd-run");
    EXPECT_TRUE(Has(first, "--user"));
    EXPECT_TRUE(Has(first, "--on-active=86400s"));
    EXPECT_TRUE(Has(runs[1], "--on-active=259200s"));
    EXPECT_TRUE(Has(first, "notify-send"));
    EXPECT_TRUE(Has(first, title));
    EXPECT_TRUE(Has(first, "Come on, the game will start now!"));
    // The game's own icon, by the name the package installs it under.
    EXPECT_TRUE(Has(first, std::string("--icon=") + Application::kAppId));
    EXPECT_FALSE(std::filesystem::exists(pwned));

    const auto scheduled = ln.Scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0].params.title, title);
    // The recorded unit name is the one given to systemd-run; it is what ties a reminder to its
    // timer for the later cancel.
    EXPECT_TRUE(Has(first, "--unit=" + scheduled[0].timerUnit));

    // The next start cancels those very timers.
    ln.CancelAll();
    Settle();
    runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2][0], "systemctl");
    EXPECT_TRUE(Has(runs[2], "stop"));
    // systemd-run makes a .timer unit beside the service of the same name, and stopping the timer
    // keeps it from firing.
    EXPECT_TRUE(Has(runs[2], scheduled[0].timerUnit + ".timer"));
    EXPECT_TRUE(Has(runs[2], scheduled[1].timerUnit + ".timer"));
    EXPECT_TRUE(ln.Scheduled().empty());
    EXPECT_EQ(ErrorsWith("LocalNotifications"), 0);
}

TEST_F(LocalNotificationsTest, ARefusingTimerServiceIsLoggedAndTheRemindersAreStillRecorded) {
    test::ScopedEnv path("PATH", Path());
    test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime_.string());
    test::ScopedEnv log("STUB_LOG", (dataDir() / "stub.log").string());
    test::ScopedEnv fails("STUB_EXIT", "1");
    test::ScopedEnv says("STUB_SAYS", "Failed to connect to bus: No medium found");
    LocalNotifications& ln = LocalNotifications::Current();
    for (int id = 1; id <= 3; ++id) ln.Send(Reminder(id, "Come On"));
    Settle();
    EXPECT_EQ(ErrorsWith("did not take reminder 1 (exit 1: Failed to connect to bus: No medium found)"), 1);
    // The wider search also gives 1, so the two later reminders added no errors of their own.
    EXPECT_EQ(ErrorsWith("LocalNotifications"), 1);
    const auto scheduled = ln.Scheduled(true);
    ASSERT_EQ(scheduled.size(), 3u);
    // An empty unit name marks a reminder that no timer holds, which is why CancelAll below runs
    // no systemctl.
    for (const auto& n : scheduled) EXPECT_TRUE(n.timerUnit.empty());
    EXPECT_EQ(Runs().size(), 1u) << "tried again after a refusal";
    const size_t runsBefore = Runs().size();
    ln.CancelAll();  // nothing was handed over, so nothing to stop
    Settle();
    EXPECT_EQ(Runs().size(), runsBefore);
    EXPECT_TRUE(ln.Scheduled().empty());
}

TEST_F(LocalNotificationsTest, WithoutATimerServiceItSaysOnceThatRemindersAreOnlyRecorded) {
    struct Case {
        const char* what;
        bool programs;
        bool delivering;
        const char* reason;
    };
    for (const Case c : {Case{"no programs", false, true, "systemd-run is not installed"},
                         Case{"not the game's window", true, false, "this run only records them"}}) {
        // The notice is expected once per launch, so each case gets a launch of its own and a
        // cleared log.
        Relaunch();
        LocalNotifications::deliverToSession = c.delivering;
        test::ScopedEnv path("PATH", c.programs ? Path() : (dataDir() / "empty").string());
        test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime_.string());
        test::ScopedEnv log("STUB_LOG", (dataDir() / "stub.log").string());
        Debug::ClearCapture();
        LocalNotifications& ln = LocalNotifications::Current();
        for (int id = 1; id <= 3; ++id) ln.Send(Reminder(id, "Come On"));
        Settle();
        int said = 0;
        for (const LogLine& l : Debug::lines()) {
            if (l.text.find("reminders are only recorded") == std::string::npos) continue;
            ++said;
            EXPECT_NE(l.text.find(c.reason), std::string::npos) << l.text;
        }
        EXPECT_EQ(said, 1) << c.what;
        EXPECT_EQ(ln.Scheduled().size(), 3u) << c.what;
        EXPECT_TRUE(Runs().empty()) << c.what;
    }
}

// The timer service's programs run off the frame loop: frames go on while they are slow or hung,
// and the end of the game cuts a hung one short instead of waiting for it.
TEST_F(LocalNotificationsTest, ASlowOrHungTimerServiceHoldsUpNoFrame) {
    for (const bool hangs : {false, true}) {
        SCOPED_TRACE(hangs ? "hung" : "slow");
        Relaunch();
        LocalNotifications::deliverToSession = true;
        const auto pids = dataDir() / "stub.pids", gate = dataDir() / "gate";
        // Leftovers of the first round would mislead the second: an old process id would be taken
        // for the new program's, and old runs would be counted. Removing a file that is not there
        // is no error.
        for (const auto& f : {stubs_->log(), pids, gate}) std::filesystem::remove(f);
        test::ScopedEnv path("PATH", Path());
        test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime_.string());
        test::ScopedEnv log("STUB_LOG", stubs_->log().string());
        test::ScopedEnv pidLog("STUB_PIDS", pids.string());
        test::ScopedEnv wait(hangs ? "STUB_HANG" : "STUB_GATE", hangs ? "1" : gate.string());
        Debug::ClearCapture();
        world().CreateObject("Services").AddComponent<Notification>();
        Frames(2);  // the start
        pid_t first = 0;
        // Polls for up to 1000 * 10 ms = 10 s; first stays 0 while the file is missing or empty.
        for (int i = 0; i < 1000 && first == 0; ++i) {
            std::ifstream(pids) >> first;
            if (first == 0) std::this_thread::sleep_for(10ms);
        }
        ASSERT_GT(first, 0) << "no program was started";
        Frames(30);
        // Signal 0 is not delivered; kill only reports whether the process exists. The id stays
        // valid in the hung round because the script uses exec, so sleep takes over the same
        // process.
        EXPECT_EQ(kill(first, 0), 0) << "the frames waited until the program was given up on";
        // The other two reminders wait for the first program to end, so only one run is logged
        // though all three are recorded.
        EXPECT_EQ(Runs().size(), 1u);
        EXPECT_EQ(LocalNotifications::Current().Scheduled().size(), 3u) << "recorded at once";
        if (!hangs) {
            // Opens the gate for the waiting script; those started later find the file there and
            // go straight on.
            std::ofstream(gate) << "";
            Settle();
            for (const PendingNotification& n : LocalNotifications::Current().Scheduled())
                EXPECT_FALSE(n.timerUnit.empty()) << n.params.id;
            EXPECT_EQ(ErrorsWith("LocalNotifications"), 0);
        } else {
            Relaunch();  // the player quits with the program still hung
            // An ended child keeps its id until it is waited for, so this check needs the program
            // to be reaped as well as stopped.
            EXPECT_NE(kill(first, 0), 0) << "the program outlived the game";
        }
    }
}

}  // namespace
}  // namespace sh

namespace sh {
namespace {

// A timer service that hangs is given up on, so the start goes on, also when it has closed its
// output first; the game's end stops it at once.
TEST(RunProgramTest, AProgramThatHangsIsStoppedAndReported) {
    const auto dir = test::MakeTempDir("hang");
    std::ofstream(dir / "systemd-run") << "#!/bin/sh\nexec sleep 30\n";
    // This one closes its output and then sleeps, so the end of the output does not mean the
    // program has ended.
    std::ofstream(dir / "systemctl") << "#!/bin/sh\nexec >/dev/null 2>&1\nexec sleep 30\n";
    for (const char* name : {"systemd-run", "systemctl"})
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_all);
    test::ScopedEnv path("PATH", dir.string() + ":/usr/bin:/bin");
    for (const char* name : {"systemd-run", "systemctl"}) {
        const ProgramResult r = RunProgram({name, "--user"}, 300);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.output, std::string(name) + ": gave no answer within 300 ms");
    }
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);
    // The byte is in the pipe before the call, so RunProgram sees the stop request at once and
    // returns long before its 60000 ms are up.
    ASSERT_EQ(write(stop[1], "x", 1), 1);
    const ProgramResult stopped = RunProgram({"systemd-run"}, 60000, stop[0]);
    EXPECT_EQ(stopped.output, "systemd-run: stopped, the game is closing");
    close(stop[0]);
    close(stop[1]);
    EXPECT_EQ(RunProgram({"no-such-program-here"}).output, "no-such-program-here: cannot be started");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh
