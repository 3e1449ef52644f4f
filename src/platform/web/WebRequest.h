#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/render/Texture.h"

namespace sh {

namespace detail {
struct WebResult;
}

// What a hostile or broken server cannot get past.
struct WebLimits {
    double connectSeconds = 10.0;
    double totalSeconds = 30.0;
    size_t maxBytes = 256 * 1024;
    int maxRedirects = 3;

    static WebLimits Document() { return {}; }
    static WebLimits Picture() {
        WebLimits l;
        l.maxBytes = 4 * 1024 * 1024;
        return l;
    }
};

// A GET over http or https (or file, when the address itself is a file address and the caller
// allows it), carried out on a worker thread so no frame ever waits for the network. A routine waits
// with `co_await request;`; the results are read on the main thread once isDone().
// A request that is dropped before it completes is cancelled.
class WebRequest {
  public:
    enum class Want { Text, Picture };

    WebRequest() = default;
    static WebRequest Get(std::string url, Want want = Want::Text, WebLimits limits = WebLimits::Document(),
                          bool allowFile = true);
    static WebRequest GetTexture(std::string url, bool allowFile = true) {
        return Get(std::move(url), Want::Picture, WebLimits::Picture(), allowFile);
    }
    ~WebRequest();
    WebRequest(WebRequest&&) noexcept = default;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool valid() const { return state_ != nullptr; }
    bool isDone() const;
    // Blocks the caller until the request completes (command-line tools only, never a frame).
    void Wait() const;

    const std::string& url() const;
    // Empty when the request succeeded; an HTTP status of 400 or more is an error too.
    const std::string& error() const;
    long responseCode() const;
    const std::string& text() const;
    std::vector<uint8_t> data() const;

    // Picture requests: the decoded picture, or NoPictureTexture() when the answer was no picture
    // that decodes (pictureError() says why).
    TextureRef texture() const;
    bool pictureDecoded() const;
    const std::string& pictureError() const;

    detail::WaitAwaiter operator co_await() const;

    // The User-Agent every request sends: the game's name and version.
    static std::string UserAgent();
    // Requests started and not yet completed, across the process (tests and tools).
    static int InFlight();

    struct State;

  private:
    const detail::WebResult* result() const;  // the state as both builds read it (WebResult.cpp)

    std::shared_ptr<State> state_;
};

}  // namespace sh
