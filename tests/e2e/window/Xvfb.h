#pragma once
// A private X server for the real-window tests: started with -displayfd so it picks a free display
// and tells us when it is ready; stopped (by its own pid) when the object goes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace sh::test {

class Xvfb {
  public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() { Stop(); }

    // Returns false with the reason when the server cannot start.
    bool Start(int width, int height, std::string& why) {
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe for Xvfb";
            return false;
        }
        std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            why = "cannot fork for Xvfb";
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            why = "Xvfb did not start (is the xvfb package installed?)";
            Stop();
            return false;
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        return true;
    }

    // The server resets when its last client leaves, dropping whoever connects meanwhile: the next
    // xdotool after a test stopped its game then fails with "Can't open display", now and then on a
    // busy machine. A test that stops and starts games on one server keeps a quiet client connected
    // from here on, so the server never resets under it (the pointer's state then carries over).
    void HoldOpen() {
        if (pid_ <= 0 || holder_ > 0) return;
        holder_ = fork();
        if (holder_ == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 1);
            dup2(devnull, 2);
            setenv("DISPLAY", display_.c_str(), 1);
            execlp("xdotool", "xdotool", "sleep", "86400", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Connected once it answers: one more client that comes and goes while the holder stays.
        for (int i = 0; i < 100; ++i) {
            const std::string probe = "DISPLAY=" + display_ + " xdotool getmouselocation >/dev/null 2>&1";
            if (std::system(probe.c_str()) == 0) break;
            usleep(50000);
        }
    }

    void Stop() {
        if (holder_ > 0) {
            kill(holder_, SIGKILL);
            waitpid(holder_, nullptr, 0);
        }
        holder_ = -1;
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    const std::string& display() const { return display_; }
    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    pid_t holder_ = -1;
    std::string display_;
};

}  // namespace sh::test
