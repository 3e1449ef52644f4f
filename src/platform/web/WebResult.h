#pragma once
#include <string>

#include "platform/render/Texture.h"
#include "platform/web/WebRequest.h"

namespace sh::detail {

// A request as both builds keep it: what was asked, and the answer, read once the request is done.
// Each build's WebRequest::State adds how it gets there (curl's worker, or the browser's fetch).
struct WebResult {
    std::string url;
    WebRequest::Want want = WebRequest::Want::Text;
    WebLimits limits;
    std::string error;
    long status = 0;
    std::string body;
    TextureRef texture;
    std::string pictureError;
};

// The last step before a request is marked done: an error drops the body, and a picture answer is
// decoded (the no-picture texture stands in for one that does not decode).
void SettleAnswer(WebResult& r);
std::string OverCapError(const WebLimits& limits);

}  // namespace sh::detail
