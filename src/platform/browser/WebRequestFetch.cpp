// Web requests in a browser: emscripten_fetch (the browser's own HTTP stack) instead of curl's worker
// thread, which cannot exist there. Callbacks come on the main thread between frames.
// The limits: http and https only, a size cap checked as the answer arrives, one total timeout; the
// browser follows redirects itself (to http or https only, at most its own count, 20).
#include <emscripten/fetch.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/web/Picture.h"
#include "platform/web/WebRequest.h"

namespace sh {

struct WebRequest::State {
    std::string url;
    Want want = Want::Text;
    WebLimits limits;
    bool done = false;
    bool cancelled = false;
    std::string error;
    long status = 0;
    std::string body;
    TextureRef texture;
    std::string pictureError;
    emscripten_fetch_t* fetch = nullptr;
    std::shared_ptr<State> self;  // keeps the state alive while the browser holds it
};

namespace {

int g_inFlight = 0;

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
}

void Finish(WebRequest::State& s) {
    if (s.done) return;
    if (!s.error.empty()) s.body.clear();
    if (s.want == WebRequest::Want::Picture) {
        if (s.error.empty()) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(s.body.data());
            DecodedPicture p = DecodePicture({bytes, s.body.size()}, s.url);
            s.texture = p.texture;
            s.pictureError = p.error;
        } else {
            s.pictureError = s.error;
        }
        if (!s.texture) s.texture = NoPictureTexture();
    }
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
            s.error = "the answer is larger than " + std::to_string(s.limits.maxBytes) + " bytes";
            break;
        }
        s.body.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
}

WebRequest::State& StateOf(emscripten_fetch_t* f) {
    return *static_cast<WebRequest::State*>(f->userData);
}

// Last of every request: the browser's record is freed and so is our hold on the state.
void Release(emscripten_fetch_t* f) {
    WebRequest::State& s = StateOf(f);
    s.fetch = nullptr;
    std::shared_ptr<WebRequest::State> keep = std::move(s.self);
    emscripten_fetch_close(f);
}

void Succeeded(emscripten_fetch_t* f) {
    WebRequest::State& s = StateOf(f);
    if (!s.done) s.status = f->status;
    if (s.done) {
        // Given up already (dropped, or over the cap).
    } else if (s.cancelled) {
        s.error = "the request was cancelled";
    } else if (f->numBytes > s.limits.maxBytes) {
        s.error = "the answer is larger than " + std::to_string(s.limits.maxBytes) + " bytes";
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
    if (!s.done) s.status = f->status;
    if (s.done) {
        // Given up already (dropped, or over the cap).
    } else if (s.cancelled) {
        s.error = "the request was cancelled";
    } else if (f->status >= 400) {
        s.error = "HTTP error " + std::to_string(f->status);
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
    // The announced or the received size over the cap fails the request at once; the browser's
    // transfer runs on and its answer is dropped.
    if (!s.done && (f->totalBytes > s.limits.maxBytes || f->dataOffset + f->numBytes > s.limits.maxBytes)) {
        s.error = "the answer is larger than " + std::to_string(s.limits.maxBytes) + " bytes";
        Finish(s);
        s.cancelled = true;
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
        s.fetch = emscripten_fetch(&attr, s.url.c_str());
        if (s.fetch) return r;
        s.self.reset();
        s.error = "cannot start a web request";
    }
    Finish(s);
    return r;
}

WebRequest::~WebRequest() {
    // The browser finishes the transfer; its answer is then dropped.
    if (state_ && !state_->done) {
        state_->cancelled = true;
        state_->error = "the request was cancelled";
        Finish(*state_);
    }
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        WebRequest dropped(std::move(*this));
        state_ = std::move(other.state_);
    }
    return *this;
}

bool WebRequest::isDone() const {
    return state_ && state_->done;
}

void WebRequest::Wait() const {
    // Nothing can block a browser's only thread: an answer still on its way is given up.
    if (state_ && !state_->done) {
        state_->cancelled = true;
        state_->error = "a web request cannot be waited for here";
        Finish(*state_);
    }
}

const std::string& WebRequest::url() const {
    return state_ ? state_->url : Empty();
}
const std::string& WebRequest::error() const {
    static const std::string notDone = "the request has not completed";
    if (!state_) return notDone;
    return isDone() ? state_->error : notDone;
}
long WebRequest::responseCode() const {
    return isDone() ? state_->status : 0;
}
const std::string& WebRequest::text() const {
    return isDone() ? state_->body : Empty();
}
std::vector<uint8_t> WebRequest::data() const {
    const std::string& t = text();
    return {t.begin(), t.end()};
}
TextureRef WebRequest::texture() const {
    return isDone() && state_->texture ? state_->texture : NoPictureTexture();
}
bool WebRequest::pictureDecoded() const {
    return isDone() && state_->want == Want::Picture && state_->pictureError.empty() && state_->texture;
}
const std::string& WebRequest::pictureError() const {
    return isDone() ? state_->pictureError : error();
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
