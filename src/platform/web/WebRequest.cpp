#include "platform/web/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/web/Picture.h"

namespace sh {

struct WebRequest::State {
    std::string url;
    Want want = Want::Text;
    WebLimits limits;
    bool allowFile = true;

    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::mutex doneMutex;  // for Wait()
    std::condition_variable doneSignal;

    // Written by the worker before `done`, read by the main thread after it.
    std::string error;
    long status = 0;
    std::string body;
    bool overCap = false;
    TextureRef texture;
    std::string pictureError;

    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

std::atomic<int> g_inFlight{0};

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

size_t WriteBody(char* data, size_t size, size_t count, void* context) {
    auto* s = static_cast<WebRequest::State*>(context);
    const size_t n = size * count;
    if (s->body.size() + n > s->limits.maxBytes) {
        s->overCap = true;
        return 0;  // curl ends the transfer with a write error
    }
    s->body.append(data, n);
    return n;
}

int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<WebRequest::State*>(context)->cancelled.load() ? 1 : 0;
}

void Finish(const std::shared_ptr<WebRequest::State>& s) {
    if (s->want == WebRequest::Want::Picture) {
        if (s->error.empty()) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(s->body.data());
            DecodedPicture p = DecodePicture({bytes, s->body.size()}, s->url);
            s->texture = p.texture;
            s->pictureError = p.error;
        } else {
            s->pictureError = s->error;
        }
        if (!s->texture) s->texture = NoPictureTexture();
    }
    {
        std::lock_guard<std::mutex> lock(s->doneMutex);
        s->done.store(true, std::memory_order_release);
    }
    s->doneSignal.notify_all();
    --g_inFlight;
}

// One thread drives every transfer through curl's multi interface; the main thread only hands
// requests over and reads finished ones.
class Worker {
  public:
    Worker() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { Run(); });
    }
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
        curl_global_cleanup();
    }

    void Submit(std::shared_ptr<WebRequest::State> s) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            incoming_.push_back(std::move(s));
        }
        curl_multi_wakeup(multi_);
    }
    void Wake() { curl_multi_wakeup(multi_); }

  private:
    bool Begin(WebRequest::State& s) {
        CURL* e = curl_easy_init();
        if (!e) {
            s.error = "cannot start a web request";
            return false;
        }
        s.easy = e;
        const bool file = s.allowFile && StartsWith(s.url, "file://");
        curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, &s);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.errorBuffer);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // A file address is read only when it is the address asked for; redirects stay on the web.
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, file ? "file" : "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(s.limits.maxRedirects));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.limits.connectSeconds * 1000.0));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(s.limits.totalSeconds * 1000.0));
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.limits.maxBytes));
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, WebRequest::UserAgent().c_str());
        curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, &s);
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            s.error = "cannot start a web request";
            curl_easy_cleanup(e);
            s.easy = nullptr;
            return false;
        }
        return true;
    }

    void Complete(WebRequest::State& s, CURLcode code) {
        curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &s.status);
        if (s.cancelled) {
            s.error = "the request was cancelled";
        } else if (s.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            s.error = "the answer is larger than " + std::to_string(s.limits.maxBytes) + " bytes";
        } else if (code != CURLE_OK) {
            s.error = s.errorBuffer[0] ? s.errorBuffer : curl_easy_strerror(code);
            if (code == CURLE_OPERATION_TIMEDOUT) s.error = "timed out: " + s.error;
        } else if (s.status >= 400) {
            s.error = "HTTP error " + std::to_string(s.status);
        }
        if (!s.error.empty()) s.body.clear();
        curl_multi_remove_handle(multi_, s.easy);
        curl_easy_cleanup(s.easy);
        s.easy = nullptr;
    }

    void Run() {
        std::vector<std::shared_ptr<WebRequest::State>> active, fresh;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) break;
                fresh.swap(incoming_);
            }
            for (auto& s : fresh) {
                if (Begin(*s)) {
                    active.push_back(std::move(s));
                } else {
                    Finish(s);
                }
            }
            fresh.clear();
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active.begin(), active.end(),
                                       [&](const auto& s) { return s->easy == msg->easy_handle; });
                if (it == active.end()) continue;
                std::shared_ptr<WebRequest::State> s = *it;
                active.erase(it);
                Complete(*s, msg->data.result);
                Finish(s);
            }
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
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
    }

    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    bool stop_ = false;
    std::vector<std::shared_ptr<WebRequest::State>> incoming_;
};

Worker& TheWorker() {
    static Worker worker;
    return worker;
}

const std::string& Empty() {
    static const std::string empty;
    return empty;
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
    TheWorker().Submit(r.state_);
    return r;
}

WebRequest::~WebRequest() {
    if (state_ && !state_->done.load(std::memory_order_acquire)) {
        state_->cancelled = true;
        TheWorker().Wake();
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
    return state_ && state_->done.load(std::memory_order_acquire);
}

void WebRequest::Wait() const {
    if (!state_) return;
    std::unique_lock<std::mutex> lock(state_->doneMutex);
    state_->doneSignal.wait(lock, [this] { return state_->done.load(std::memory_order_acquire); });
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
    return {{WaitKind::Until, 0.0, [s] { return !s || s->done.load(std::memory_order_acquire); }}};
}

std::string WebRequest::UserAgent() {
    return std::string("SafeHands/") + SAFEHANDS_VERSION + " (Linux)";
}

int WebRequest::InFlight() {
    return g_inFlight.load();
}

}  // namespace sh
