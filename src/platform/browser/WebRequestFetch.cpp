// Web requests in a browser: emscripten_fetch (the browser's own HTTP stack) instead of curl's worker
// thread, which cannot exist there. Callbacks come on the main thread between frames.
// The limits: http and https only, a size cap checked as the answer arrives (the transfer is stopped
// there), one total timeout; the browser follows redirects itself (to http or https only, at most its
// own count, 20).
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/web/WebResult.h"

namespace sh {

struct WebRequest::State : detail::WebResult {
    bool done = false;
    double startedMs = 0.0;
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<State> self;  // keeps the state alive while the browser holds it
};

namespace {

int g_inFlight = 0;

// clang-format off
// Ends the browser's transfer at once, so an answer given up on is not read to its end (and then
// copied whole into the game's memory). Its handlers go first: none of them may run after this.
EM_JS(void, StopTransfer, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});
// clang-format on

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

void Finish(WebRequest::State& s) {
    if (s.done) return;
    detail::SettleAnswer(s);
    s.done = true;
    --g_inFlight;
}

// A "file://" address names a file of the page's own file system (the shipped assets, the data
// folder); its query and fragment are no part of the path.
std::string FilePath(const std::string& url) {
    std::string path = url.substr(7);
    if (StartsWith(path, "localhost/")) path = path.substr(9);
    return path.substr(0, path.find_first_of("?#"));
}

void ReadFile(WebRequest::State& s) {
    const std::string path = FilePath(s.url);
    struct stat st {};
    const int fd = path.empty() || path[0] != '/' ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) ::close(fd);
        s.error = "Couldn't open file " + path;
        return;
    }
    char buf[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) s.error = "Couldn't open file " + path;
        if (n <= 0) break;
        if (s.body.size() + static_cast<size_t>(n) > s.limits.maxBytes) {
            s.error = detail::OverCapError(s.limits);
            break;
        }
        s.body.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
}

WebRequest::State& StateOf(emscripten_fetch_t* f) {
    return *static_cast<WebRequest::State*>(f->userData);
}

// Last of every request: the browser's record is freed and so is our hold on the state (which may
// go with it).
void Release(emscripten_fetch_t* f) {
    WebRequest::State& s = StateOf(f);
    s.fetch = nullptr;
    std::shared_ptr<WebRequest::State> keep = std::move(s.self);
    emscripten_fetch_close(f);
}

// A transfer still under way that nobody wants any more: stopped, and its record freed now, since
// no callback of it will come.
void Abandon(WebRequest::State& s) {
    emscripten_fetch_t* f = s.fetch;
    if (!f) return;
    StopTransfer(f->id);
    f->__attributes.onerror = nullptr;  // closing an unfinished fetch would report it as failed
    Release(f);
}

// A request given up on (dropped, over the cap) has its transfer stopped and hears nothing more, so
// these two come only for requests still wanted.
void Succeeded(emscripten_fetch_t* f) {
    WebRequest::State& s = StateOf(f);
    s.status = f->status;
    if (f->numBytes > s.limits.maxBytes) {
        s.error = detail::OverCapError(s.limits);
    } else if (f->status >= 400) {
        s.error = "HTTP error " + std::to_string(f->status);
    } else {
        s.body.assign(f->data, static_cast<size_t>(f->numBytes));
    }
    Finish(s);
    Release(f);
}

void Failed(emscripten_fetch_t* f) {
    WebRequest::State& s = StateOf(f);
    s.status = f->status;
    if (f->status >= 400) {
        s.error = "HTTP error " + std::to_string(f->status);
    } else if (emscripten_get_now() - s.startedMs >= s.limits.totalSeconds * 1000.0 - 50.0) {
        // The browser says only that it failed; the clock says it ran out of time.
        s.error = "timed out: no whole answer within " +
                  std::to_string(static_cast<long>(s.limits.totalSeconds * 1000.0)) + " ms";
    } else if (f->readyState < 2 && f->status == 0) {
        s.error = f->statusText[0] ? std::string("cannot reach ") + s.url + ": " + f->statusText
                                   : "cannot reach " + s.url;
    } else {
        s.error = std::string("the request failed") + (f->statusText[0] ? std::string(": ") + f->statusText : "");
    }
    Finish(s);
    Release(f);
}

void Progress(emscripten_fetch_t* f) {
    WebRequest::State& s = StateOf(f);
    // The announced or the received size over the cap fails the request and ends the transfer.
    if (!s.done && (f->totalBytes > s.limits.maxBytes || f->dataOffset + f->numBytes > s.limits.maxBytes)) {
        s.error = detail::OverCapError(s.limits);
        Finish(s);
        Abandon(s);  // the last use of `s`: it may be freed here
    }
}

}  // namespace

WebRequest WebRequest::Get(std::string url, Want want, WebLimits limits, bool allowFile) {
    WebRequest r;
    r.state_ = std::make_shared<State>();
    State& s = *r.state_;
    s.url = std::move(url);
    s.want = want;
    s.limits = limits;
    ++g_inFlight;
    if (s.url.empty()) {
        s.error = "no address to request";
    } else if (StartsWith(s.url, "file://")) {
        if (allowFile)
            ReadFile(s);
        else
            s.error = "a file address is not allowed here: " + s.url;
    } else if (!StartsWith(s.url, "http://") && !StartsWith(s.url, "https://")) {
        s.error = "only http and https addresses are requested: " + s.url;
    } else {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(limits.totalSeconds * 1000.0);
        attr.onsuccess = &Succeeded;
        attr.onerror = &Failed;
        attr.onprogress = &Progress;
        attr.userData = &s;
        s.self = r.state_;
        s.startedMs = emscripten_get_now();
        s.fetch = emscripten_fetch(&attr, s.url.c_str());
        if (s.fetch) return r;
        s.self.reset();
        s.error = "cannot start a web request";
    }
    Finish(s);
    return r;
}

WebRequest::~WebRequest() {
    if (state_ && !state_->done) {
        state_->error = "the request was cancelled";
        Finish(*state_);
        Abandon(*state_);
    }
}

bool WebRequest::isDone() const {
    return state_ && state_->done;
}

void WebRequest::Wait() const {
    // Nothing can block a browser's only thread: an answer still on its way is given up.
    if (state_ && !state_->done) {
        state_->error = "a web request cannot be waited for here";
        Finish(*state_);
        Abandon(*state_);
    }
}

const detail::WebResult* WebRequest::result() const {
    return state_.get();
}

detail::WaitAwaiter WebRequest::operator co_await() const {
    std::shared_ptr<State> s = state_;
    return {{WaitKind::Until, 0.0, [s] { return !s || s->done; }}};
}

std::string WebRequest::UserAgent() {
    return std::string("SafeHands/") + SAFEHANDS_VERSION + " (Web)";
}

int WebRequest::InFlight() {
    return g_inFlight;
}

}  // namespace sh
