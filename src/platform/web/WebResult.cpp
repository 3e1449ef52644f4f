// What a request gives its caller once done, read the same way whichever build fetched it.
#include "platform/web/WebResult.h"

#include <cstdint>

#include "platform/web/Picture.h"

namespace sh {
namespace detail {

// Fetch and decode failures stay apart: a body that arrives but does not decode leaves `error`
// empty and the bytes in place, so text() and data() still return them.
void SettleAnswer(WebResult& r) {
    // Part of a body may have arrived before the failure, and text() would return it as an answer.
    if (!r.error.empty()) r.body.clear();
    if (r.want != WebRequest::Want::Picture) return;
    if (r.error.empty()) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(r.body.data());
        DecodedPicture p = DecodePicture({bytes, r.body.size()}, r.url);
        r.texture = p.texture;
        r.pictureError = p.error;
    } else {
        r.pictureError = r.error;
    }
    if (!r.texture) r.texture = NoPictureTexture();
}

std::string OverCapError(const WebLimits& limits) {
    return "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
}

}  // namespace detail

namespace {
// The accessors return references, so the empty string has to outlive the call.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}
}  // namespace

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // The old state is released when `dropped` goes out of scope, after the new one is in
        // place. Without the self check, assigning a request to itself would drop it.
        WebRequest dropped(std::move(*this));
        state_ = std::move(other.state_);
    }
    return *this;
}

const std::string& WebRequest::url() const {
    return state_ ? result()->url : Empty();
}
const std::string& WebRequest::error() const {
    static const std::string notDone = "the request has not completed";
    return isDone() ? result()->error : notDone;
}
long WebRequest::responseCode() const {
    return isDone() ? result()->status : 0;
}
const std::string& WebRequest::text() const {
    return isDone() ? result()->body : Empty();
}
std::vector<uint8_t> WebRequest::data() const {
    const std::string& t = text();
    return {t.begin(), t.end()};
}
TextureRef WebRequest::texture() const {
    return isDone() && result()->texture ? result()->texture : NoPictureTexture();
}
bool WebRequest::pictureDecoded() const {
    if (!isDone()) return false;
    const detail::WebResult& r = *result();
    // A texture alone proves nothing, since SettleAnswer puts the no-picture texture there after a
    // failure.
    return r.want == Want::Picture && r.pictureError.empty() && r.texture;
}
const std::string& WebRequest::pictureError() const {
    return isDone() ? result()->pictureError : error();
}

}  // namespace sh
