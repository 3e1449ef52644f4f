/*
 * Runs an httplib server on its own thread and sends every GET through one catch-all handler,
 * which records the request and then calls the function registered for that exact path, or answers
 * 404. The registered paths, the record of requests and the hold flags share one mutex, so a test
 * can add paths or read counts while the server is answering. A held answer parks its server
 * thread on the condition variable until the test releases it or the destructor runs. ClosedPort
 * stands apart and gives tests an address where connecting fails.
 */
#pragma once
// A real HTTP server on 127.0.0.1 for one test: answers by path, counts what it is asked, and can
// hold an answer back until the test lets it go (or the server stops).
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sh::test {

class LoopbackServer {
  public:
    struct Seen {
        std::string path;
        std::string query;
        std::string userAgent;
    };

    LoopbackServer() {
        // One pattern matches every path and the real lookup happens per request, so a test can
        // add or replace paths after the server has started.
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
        server_.set_keep_alive_max_count(1);  // so stopping never waits on an idle connection
        port_ = server_.bind_to_any_port("127.0.0.1");
        // The port is bound before the thread starts, so Url() is valid as soon as the constructor
        // ends. The loop below waits for the server to be running, so that even a very short test
        // cannot reach stop() before listening has begun.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Held handlers must be woken before stop() and join(): the listening thread ends only after
    // its workers finish, so one still waiting would hang the join.
    ~LoopbackServer() {
        Release();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        held_.notify_all();
        server_.stop();
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // A plain answer for a path.
    void Serve(const std::string& path, std::string body, std::string type = "application/json",
               int status = 200) {
        On(path, [body = std::move(body), type = std::move(type), status](const httplib::Request&,
                                                                          httplib::Response& res) {
            res.status = status;
            res.set_content(body, type.c_str());
        });
    }
    void Redirect(const std::string& path, const std::string& to) {
        On(path, [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); });
    }
    // Holds the answer back until Release() (or the end of the test), then sends `body`.
    void Hold(const std::string& path, std::string body) {
        // The count goes up before the notify so that WaitUntilHolding() sees it. Waiting gives up
        // mutex_, so other requests and the counters still work meanwhile.
        On(path, [this, body = std::move(body)](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++holding_;
            held_.notify_all();
            held_.wait(lock, [this] { return released_ || stopping_; });
            --holding_;
            res.set_content(body, "application/json");
        });
    }
    void On(const std::string& path, std::function<void(const httplib::Request&, httplib::Response&)> fn) {
        std::lock_guard<std::mutex> lock(mutex_);
        handlers_[path] = std::move(fn);
    }
    // This is one-way: released_ never returns to false, so later requests to a held path are
    // answered at once.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            released_ = true;
        }
        held_.notify_all();
    }
    // Gives false if no request is being held by the time the limit runs out.
    bool WaitUntilHolding(std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return held_.wait_for(lock, limit, [this] { return holding_ > 0; });
    }

    // Counts requests by path without the query, including those that were answered 404.
    int Count(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const Seen& s : seen_) n += s.path == path ? 1 : 0;
        return n;
    }
    int Total() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(seen_.size());
    }
    std::vector<Seen> seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

  private:
    void Answer(const httplib::Request& req, httplib::Response& res) {
        std::function<void(const httplib::Request&, httplib::Response&)> fn;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            std::string query;
            // Rebuilt from the parsed parameters, not copied from the raw address: both "b" and
            // "b=" come out as "b".
            for (const auto& [k, v] : req.params)
                query += (query.empty() ? "" : "&") + k + (v.empty() ? "" : "=" + v);
            seen_.push_back({req.path, query, req.get_header_value("User-Agent")});
            auto it = handlers_.find(req.path);
            // The handler is copied out and called after the lock ends, because Hold's handler
            // locks mutex_ itself and would otherwise deadlock.
            if (it != handlers_.end()) fn = it->second;
        }
        if (fn) {
            fn(req, res);
        } else {
            res.status = 404;
            res.set_content("not here", "text/plain");
        }
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    // Guards the handlers, the record and the hold fields below; mutable so that const readers can
    // lock it.
    mutable std::mutex mutex_;
    std::condition_variable held_;
    std::map<std::string, std::function<void(const httplib::Request&, httplib::Response&)>> handlers_;
    std::vector<Seen> seen_;
    int holding_ = 0;
    bool released_ = false;
    bool stopping_ = false;
};

// A port on 127.0.0.1 that nothing listens on (bound and closed at once).
inline int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then reads back which one, in network
    // byte order.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace sh::test
