#pragma once
// One game in a real window on its own X server, driven from outside as a player would: launched
// with its flags and deployment settings, read through its log, clicked and keyed with xdotool,
// dumped with xwd, its saved values read back with the sqlite3 command.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Shell.h"
#include "TestApp.h"
#include "e2e/window/Session.h"
#include "e2e/window/Xvfb.h"

namespace sh::test {

// A network with no adverts to give, so none covers the controls a session clicks.
inline constexpr const char* kNoAdverts = R"({"ads": {"standIn": {"fillRate": 0}}})";

class GameSession {
  protected:
    // False, with the reason in why_, when no X server can start here.
    bool OpenSession(int w, int h, const std::string& tag) {
        w_ = w;
        h_ = h;
        if (!xvfb_.Start(w, h, why_)) return false;
        dir_ = MakeTempDir(tag);
        env_ = "DISPLAY=" + xvfb_.display() + " ";
        return true;
    }
    void CloseSession() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // `safehands --data-dir DIR --lang en FLAGS... play --size WxH` with `deployment` as its settings,
    // then waits for its window.
    void Launch(const std::string& deployment = kNoAdverts, const std::vector<std::string>& flags = {}) {
        const std::string settings = (dir_ / "deployment.json").string();
        std::ofstream(settings) << deployment;
        std::vector<std::string> args = {SAFEHANDS_BINARY, "--data-dir", dir_.string(), "--lang", "en"};
        args.insert(args.end(), flags.begin(), flags.end());
        args.insert(args.end(), {"play", "--size", std::to_string(w_) + "x" + std::to_string(h_)});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", xvfb_.display().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SAFEHANDS_DEPLOYMENT", settings.c_str(), 1);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execv(SAFEHANDS_BINARY, argv.data());
            _exit(127);
        }
        window_ = Capture(env_ + "xdotool search --sync --onlyvisible --name 'Safe Hands' | head -n1");
        ASSERT_FALSE(window_.empty());
    }
    // A headless command on the session's data folder; its exit status.
    int RunHeadless(const std::string& args) {
        return std::system(
            (std::string(SAFEHANDS_BINARY) + " --data-dir " + dir_.string() + " " + args + " >/dev/null 2>&1")
                .c_str());
    }

    std::filesystem::path LogFile() const { return dir_ / "safehands.log"; }
    std::string Log() const { return ReadLog(LogFile()); }
    int Count(const std::string& line) const { return CountInLog(LogFile(), line); }
    bool WaitFor(const std::string& line, int times = 1,
                 std::chrono::seconds limit = std::chrono::seconds(30)) {
        return WaitForLog(LogFile(), line, times, limit);
    }

    void Xdo(const std::string& args) { test::Shell(env_ + "xdotool " + args + " >/dev/null 2>&1"); }
    void ClickPixel(int x, int y) {
        Xdo("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) +
            " mousedown 1 sleep 0.15 mouseup 1");
    }
    // The window as a dump of type D (anything with Load(file)).
    template <class D>
    D DumpWindow(const std::string& name) {
        const std::string file = (dir_ / name).string();
        test::Shell(env_ + "xwd -silent -id " + window_ + " -out " + file);
        D d;
        EXPECT_TRUE(d.Load(file)) << "no window dump";
        return d;
    }
    std::string Saved(const std::string& key) {
        return Capture("sqlite3 " + (dir_ / "prefs.db").string() + " \"SELECT value FROM prefs WHERE key='" +
                       key + "'\" 2>/dev/null");
    }

    Xvfb xvfb_;
    int w_ = 0, h_ = 0;
    std::string why_, env_, window_;
    std::filesystem::path dir_;
    pid_t pid_ = -1;
};

}  // namespace sh::test
