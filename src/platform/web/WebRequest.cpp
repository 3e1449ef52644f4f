#include "platform/web/WebRequest.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <filesystem>
#include <type_traits>

#include "platform/web/WebResult.h"

namespace sh {

struct WebRequest::State : detail::WebResult {
    bool allowFile = true;

    // Set when the caller drops the request or the worker shuts down. Run looks at it before
    // starting a request, and the progress callback during a transfer.
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::mutex doneMutex;  // for Wait()
    std::condition_variable doneSignal;

    // Written by the worker before `done`, read by the main thread after it (the answer too).
    bool overCap = false;

    // When not empty, the worker reads this path itself and the request needs no curl.
    std::string plainPath;  // a local file read without curl
    // Held from Begin to Complete and null otherwise; Run finds the state of a finished transfer
    // by it.
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

// Raised once in Get and lowered once in Finish, so every path out of Get has to lead to exactly
// one Finish.
std::atomic<int> g_inFlight{0};

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

size_t WriteBody(char* data, size_t size, size_t count, void* context) {
    auto* s = static_cast<WebRequest::State*>(context);
    const size_t n = size * count;
    // Counted here as well because a server may not state the size beforehand. With a limit of 100
    // and 90 bytes held, a piece of 20 is refused whole, so the body never passes the limit.
    if (s->body.size() + n > s->limits.maxBytes) {
        s->overCap = true;
        return 0;  // curl ends the transfer with a write error
    }
    s->body.append(data, n);
    return n;
}

int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes curl abort the transfer, which is how a cancel reaches one already
    // under way.
    return static_cast<WebRequest::State*>(context)->cancelled.load() ? 1 : 0;
}

// libcurl and the TLS, LDAP and Kerberos libraries behind it cost a few milliseconds to load, and most
// runs never ask the web for anything: it is loaded by the first request that needs it.
struct Curl {
    // decltype takes the signatures from the curl header without using the functions themselves,
    // so these declarations need no linking against the library.
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_global_cleanup) global_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;

    // Empty when every function was found; the reason otherwise.
    std::string Load() {
        // The handle is never closed, which keeps the function pointers valid for the life of the
        // process.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            return why ? why : "libcurl.so.4 cannot be loaded";
        }
        std::string missing;
        // Gathers every missing name instead of stopping at the first, so the message lists them
        // all, separated by commas.
        auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            if (!fn) missing += std::string(missing.empty() ? "" : ", ") + name;
        };
        find(global_init, "curl_global_init");
        find(global_cleanup, "curl_global_cleanup");
        find(multi_init, "curl_multi_init");
        find(multi_cleanup, "curl_multi_cleanup");
        find(multi_wakeup, "curl_multi_wakeup");
        find(multi_add_handle, "curl_multi_add_handle");
        find(multi_remove_handle, "curl_multi_remove_handle");
        find(multi_perform, "curl_multi_perform");
        find(multi_info_read, "curl_multi_info_read");
        find(multi_poll, "curl_multi_poll");
        find(easy_init, "curl_easy_init");
        find(easy_setopt, "curl_easy_setopt");
        find(easy_getinfo, "curl_easy_getinfo");
        find(easy_cleanup, "curl_easy_cleanup");
        find(easy_strerror, "curl_easy_strerror");
        return missing.empty() ? std::string() : "libcurl.so.4 lacks " + missing;
    }
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The local path of a "file:///path" (or file://localhost/...) address, as curl reads it: query and
// fragment dropped, escapes decoded, "." and ".." segments taken by their spelling. Empty for an
// address curl would not read either (another host, a character a URL cannot hold, an escaped NUL).
std::string FilePath(const std::string& url) {
    std::string_view rest = std::string_view(url).substr(7);  // after "file://"
    for (std::string_view host : {"localhost", "127.0.0.1"}) {
        if (rest.size() > host.size() && rest[host.size()] == '/') {
            bool same = true;
            for (size_t i = 0; i < host.size(); ++i)
                same = same && std::tolower(static_cast<unsigned char>(rest[i])) == host[i];
            if (same) rest.remove_prefix(host.size());
        }
    }
    if (rest.empty() || rest[0] != '/') return {};
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        if (c == '%') {
            if (i + 2 >= rest.size()) return {};
            const int hi = HexDigit(rest[i + 1]), lo = HexDigit(rest[i + 2]);
            const int v = hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
            if (v <= 0) return {};
            path.push_back(static_cast<char>(v));
            i += 2;
        } else if (std::isalnum(c) || c >= 0x80 || (c != 0 && std::strchr("/-._~!$&'()*+,;=:@", c))) {
            path.push_back(static_cast<char>(c));
        } else {
            return {};
        }
    }
    return std::filesystem::path(path).lexically_normal().string();
}

// Reads a local file on the worker. Only a regular file is read: a FIFO or a device would block the
// worker in open() or read() for as long as nobody writes to it, so it is refused from its mode, and
// the file is opened without waiting in case it was swapped for one since.
void ReadPlainFile(WebRequest::State& s) {
    struct stat st {};
    if (::stat(s.plainPath.c_str(), &st) != 0) {
        s.error = "Couldn't open file " + s.plainPath;
        return;
    }
    const std::string notRegular = s.plainPath + " is not a regular file";
    if (!S_ISREG(st.st_mode)) {
        s.error = notRegular;
        return;
    }
    const int fd = ::open(s.plainPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        s.error = "Couldn't open file " + s.plainPath;
        return;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        s.error = notRegular;
        return;
    }
    if (static_cast<uint64_t>(st.st_size) > s.limits.maxBytes) {
        ::close(fd);
        s.error = detail::OverCapError(s.limits);
        return;
    }
    std::string body;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            s.error = "Couldn't open file " + s.plainPath;
            break;
        }
        if (n == 0) break;
        if (body.size() + static_cast<size_t>(n) > s.limits.maxBytes) {
            s.error = detail::OverCapError(s.limits);
            break;
        }
        body.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (s.error.empty()) s.body = std::move(body);
}

void Finish(const std::shared_ptr<WebRequest::State>& s) {
    detail::SettleAnswer(*s);
    {
        std::lock_guard<std::mutex> lock(s->doneMutex);
        s->done.store(true, std::memory_order_release);
    }
    s->doneSignal.notify_all();
    --g_inFlight;
}

// One thread drives every transfer through curl's multi interface (plain file addresses it reads
// itself); the main thread only hands requests over and reads finished ones.
class Worker {
  public:
    Worker() {
        thread_ = std::thread([this] { Run(); });
    }
    // Asks the thread to stop and waits at most `seconds` for it. True when it stopped and curl was
    // cleaned up; false when it is stuck (in a system call that does not return), and is left to the
    // end of the process, with this object, which it may still use.
    bool Stop(double seconds) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        Poke();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!stoppedSignal_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped_; })) {
                thread_.detach();
                return false;
            }
        }
        thread_.join();
        if (multi_) {
            curl_.multi_cleanup(multi_);
            curl_.global_cleanup();
        }
        return true;
    }

    void Submit(std::shared_ptr<WebRequest::State> s) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            incoming_.push_back(std::move(s));
        }
        Poke();
    }
    void Wake() { Poke(); }

    // Loads curl, on the thread of the first request that needs it (as a linked curl would have
    // been set up there); false, with the reason in `error`, when it cannot.
    bool StartCurl(std::string& error) {
        // A mutex of its own, so a slow load does not hold up the worker, which needs mutex_.
        // Requests arriving meanwhile wait here, and a failed load is remembered and reported to
        // later ones without another try.
        std::lock_guard<std::mutex> once(curlMutex_);
        if (curlError_.empty() && !curlStarted_) {
            curlError_ = curl_.Load();
            if (curlError_.empty()) {
                curl_.global_init(CURL_GLOBAL_DEFAULT);
                CURLM* multi = curl_.multi_init();
                if (multi) {
                    // Poke reads multi_ under this mutex from other threads. The worker reads it
                    // unlocked, but only for requests submitted after this store, and it took
                    // those from the queue under the same mutex.
                    std::lock_guard<std::mutex> lock(mutex_);
                    multi_ = multi;
                } else {
                    curl_.global_cleanup();
                    curlError_ = "curl cannot start";
                }
            }
            curlStarted_ = true;
        }
        if (curlError_.empty()) return true;
        error = "cannot start a web request (" + curlError_ + ")";
        return false;
    }

  private:
    // Wakes the worker whether it sleeps on its own signal or inside curl.
    void Poke() {
        std::lock_guard<std::mutex> lock(mutex_);
        // The flag preserves a poke that arrives while the worker is busy; multi_wakeup reaches it
        // inside multi_poll, where the signal would go unheard.
        poked_ = true;
        signal_.notify_one();
        if (multi_) curl_.multi_wakeup(multi_);
    }

    bool Begin(WebRequest::State& s) {
        if (!multi_) {
            s.error = "cannot start a web request";
            return false;
        }
        CURL* e = curl_.easy_init();
        if (!e) {
            s.error = "cannot start a web request";
            return false;
        }
        s.easy = e;
        auto set = curl_.easy_setopt;
        set(e, CURLOPT_URL, s.url.c_str());
        set(e, CURLOPT_PRIVATE, &s);
        set(e, CURLOPT_ERRORBUFFER, s.errorBuffer);
        set(e, CURLOPT_NOSIGNAL, 1L);
        // Local files never reach curl (see ReadPlainFile); redirects stay on the web too.
        set(e, CURLOPT_PROTOCOLS_STR, "http,https");
        set(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(e, CURLOPT_FOLLOWLOCATION, 1L);
        set(e, CURLOPT_MAXREDIRS, static_cast<long>(s.limits.maxRedirects));
        set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.limits.connectSeconds * 1000.0));
        set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(s.limits.totalSeconds * 1000.0));
        set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.limits.maxBytes));
        set(e, CURLOPT_SSL_VERIFYPEER, 1L);
        set(e, CURLOPT_SSL_VERIFYHOST, 2L);
        set(e, CURLOPT_USERAGENT, WebRequest::UserAgent().c_str());
        set(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        set(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        set(e, CURLOPT_WRITEDATA, &s);
        set(e, CURLOPT_NOPROGRESS, 0L);
        set(e, CURLOPT_XFERINFOFUNCTION, &Progress);
        set(e, CURLOPT_XFERINFODATA, &s);
        if (curl_.multi_add_handle(multi_, e) != CURLM_OK) {
            s.error = "cannot start a web request";
            curl_.easy_cleanup(e);
            s.easy = nullptr;
            return false;
        }
        return true;
    }

    void Complete(WebRequest::State& s, CURLcode code) {
        curl_.easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &s.status);
        if (s.cancelled) {
            s.error = "the request was cancelled";
        } else if (s.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            s.error = detail::OverCapError(s.limits);
        } else if (code != CURLE_OK) {
            s.error = s.errorBuffer[0] ? s.errorBuffer : curl_.easy_strerror(code);
            if (code == CURLE_OPERATION_TIMEDOUT) s.error = "timed out: " + s.error;
        } else if (s.status >= 400) {
            s.error = "HTTP error " + std::to_string(s.status);
        }
        if (!s.error.empty()) s.body.clear();
        curl_.multi_remove_handle(multi_, s.easy);
        curl_.easy_cleanup(s.easy);
        s.easy = nullptr;
    }

    void Run() {
        std::vector<std::shared_ptr<WebRequest::State>> active, fresh;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // With transfers under way the worker sleeps in curl's poll instead.
                if (active.empty()) signal_.wait(lock, [&] { return stop_ || poked_; });
                poked_ = false;
                if (stop_) break;
                fresh.swap(incoming_);
            }
            for (auto& s : fresh) {
                if (s->cancelled) {
                    s->error = "the request was cancelled";
                    Finish(s);
                } else if (!s->plainPath.empty()) {
                    ReadPlainFile(*s);
                    Finish(s);
                } else if (Begin(*s)) {
                    active.push_back(std::move(s));
                } else {
                    Finish(s);
                }
            }
            fresh.clear();
            if (active.empty()) continue;
            int running = 0;
            curl_.multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_.multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(),
                                       [&](const auto& s) { return s->easy == msg->easy_handle; });
                if (it == active.end()) continue;
                std::shared_ptr<WebRequest::State> s = *it;
                active.erase(it);
                Complete(*s, msg->data.result);
                Finish(s);
            }
            if (!active.empty()) curl_.multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
        for (auto& s : active) {
            s->cancelled = true;
            Complete(*s, CURLE_ABORTED_BY_CALLBACK);
            Finish(s);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& s : incoming_) {
            s->error = "the request was cancelled";
            Finish(s);
        }
        incoming_.clear();
        stopped_ = true;
        stoppedSignal_.notify_all();
    }

    Curl curl_;
    std::mutex curlMutex_;
    bool curlStarted_ = false;
    std::string curlError_;
    CURLM* multi_ = nullptr;  // set once, under the mutex, when curl is loaded
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable signal_;
    bool poked_ = false;
    bool stop_ = false;
    bool stopped_ = false;  // Run() has returned its requests and is about to end
    std::condition_variable stoppedSignal_;
    std::vector<std::shared_ptr<WebRequest::State>> incoming_;
};

// At exit the worker gets this long to stop; a join never waits longer.
constexpr double kStopSeconds = 2.0;

Worker& TheWorker() {
    static Worker* worker = new Worker;
    static struct Stopper {
        Worker*& worker;
        ~Stopper() {
            if (worker->Stop(kStopSeconds)) {
                delete worker;
                worker = nullptr;
            }
        }
    } stopper{worker};
    return *worker;
}

}  // namespace

WebRequest WebRequest::Get(std::string url, Want want, WebLimits limits, bool allowFile) {
    WebRequest r;
    r.state_ = std::make_shared<State>();
    State& s = *r.state_;
    s.url = std::move(url);
    s.want = want;
    s.limits = limits;
    s.allowFile = allowFile;
    ++g_inFlight;
    if (s.url.empty()) {
        s.error = "no address to request";
        Finish(r.state_);
        return r;
    }
    if (StartsWith(s.url, "file://") && !allowFile) {
        s.error = "a file address is not allowed here: " + s.url;
        Finish(r.state_);
        return r;
    }
    if (StartsWith(s.url, "file://")) {
        // Local files are read by the worker itself, never by curl, which would wait in open() on a FIFO.
        s.plainPath = FilePath(s.url);
        if (s.plainPath.empty()) {
            s.error = "cannot read the file URL " + s.url;
            Finish(r.state_);
            return r;
        }
    } else if (!TheWorker().StartCurl(s.error)) {
        Finish(r.state_);
        return r;
    }
    TheWorker().Submit(r.state_);
    return r;
}

WebRequest::~WebRequest() {
    if (state_ && !state_->done.load(std::memory_order_acquire)) {
        // Does not wait for the transfer to end: the worker has its own reference to the state and
        // finishes it after seeing the flag.
        state_->cancelled = true;
        TheWorker().Wake();
    }
}

bool WebRequest::isDone() const {
    return state_ && state_->done.load(std::memory_order_acquire);
}

void WebRequest::Wait() const {
    // A request without a state returns at once, though isDone() stays false for it.
    if (!state_) return;
    std::unique_lock<std::mutex> lock(state_->doneMutex);
    state_->doneSignal.wait(lock, [this] { return state_->done.load(std::memory_order_acquire); });
}

const detail::WebResult* WebRequest::result() const {
    return state_.get();
}

detail::WaitAwaiter WebRequest::operator co_await() const {
    // Captures the shared state instead of this, so the wait still ends if the WebRequest is moved
    // or destroyed. A request without a state counts as ready, which keeps the awaiting coroutine
    // from hanging.
    std::shared_ptr<State> s = state_;
    return {{WaitKind::Until, 0.0, [s] { return !s || s->done.load(std::memory_order_acquire); }}};
}

std::string WebRequest::UserAgent() {
    return std::string("SafeHands/") + SAFEHANDS_VERSION + " (Linux)";
}

int WebRequest::InFlight() {
    return g_inFlight.load();
}

}  // namespace sh
