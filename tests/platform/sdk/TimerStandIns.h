#pragma once
// Stand-ins for the session's timer programs (systemd-run, systemctl, notify-send) in a folder to put
// in front of PATH. Each appends its argv, one entry per line and a closing "--end--", to $STUB_LOG
// and its process id to $STUB_PIDS (when set); then it hangs for a minute when $STUB_HANG is set, or
// waits for the file $STUB_GATE to exist when that is set; then it prints $STUB_SAYS and exits with
// $STUB_EXIT.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sh::test {

class TimerStandIns {
  public:
    explicit TimerStandIns(const std::filesystem::path& dir)
        : bin_(dir / "bin"), runtime_(dir / "runtime"), log_(dir / "stub.log") {
        std::filesystem::create_directories(bin_);
        std::filesystem::create_directories(runtime_);
        std::ofstream(runtime_ / "bus") << "";
        for (const char* name : {"systemd-run", "systemctl", "notify-send"}) {
            const auto file = bin_ / name;
            std::ofstream(file) << "#!/bin/sh\n"
                                   "printf '%s\\n' \"$(basename \"$0\")\" \"$@\" --end-- >> \"$STUB_LOG\"\n"
                                   "[ -n \"$STUB_PIDS\" ] && echo $$ >> \"$STUB_PIDS\"\n"
                                   "[ -n \"$STUB_HANG\" ] && exec sleep 60\n"
                                   "if [ -n \"$STUB_GATE\" ]; then\n"
                                   "  while [ ! -e \"$STUB_GATE\" ]; do sleep 0.01; done\n"
                                   "fi\n"
                                   "[ -n \"$STUB_SAYS\" ] && echo \"$STUB_SAYS\" >&2\n"
                                   "exit \"${STUB_EXIT:-0}\"\n";
            std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        }
    }
    // PATH with the stand-ins first.
    std::string Path() const {
        const char* old = std::getenv("PATH");
        return bin_.string() + ":" + (old ? old : "/usr/bin:/bin");
    }
    const std::filesystem::path& runtime() const { return runtime_; }
    const std::filesystem::path& log() const { return log_; }
    // Every run of a stand-in so far, as its argv.
    std::vector<std::vector<std::string>> Runs() const {
        std::ifstream in(log_);
        std::vector<std::vector<std::string>> runs(1);
        for (std::string line; std::getline(in, line);) {
            if (line == "--end--")
                runs.emplace_back();
            else
                runs.back().push_back(line);
        }
        runs.pop_back();
        return runs;
    }

  private:
    std::filesystem::path bin_, runtime_, log_;
};

}  // namespace sh::test
