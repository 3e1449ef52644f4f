// Links open in a new tab that cannot reach back into the game's (noopener); sharing goes to the
// system's share sheet where the browser has one (navigator.share), else to the clipboard.
#include <emscripten.h>

#include "platform/engine/Application.h"
#include "platform/sdk/NativeShare.h"

namespace sh {
namespace {

// clang-format off
EM_JS(int, OpenInNewTab, (const char* url), {
    try {
        // With noopener window.open gives null even when the tab opened.
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, ShareOrCopy, (const char* title, const char* text), {
    var t = UTF8ToString(title), body = UTF8ToString(text);
    if (navigator.share) {
        navigator.share({title: t, text: body}).catch(function () {});
        return 1;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(t + "\n" + body).catch(function (e) {
            console.warn("Share: cannot put the invitation on the clipboard: " + e);
        });
        return 1;
    }
    return 0;
});
// clang-format on

bool OpenLink(const std::string& url, std::string& error) {
    if (OpenInNewTab(url.c_str())) return true;
    error = "the browser refused to open a tab";
    return false;
}

bool ClipboardReady() {
    return true;
}

bool SetClipboard(const std::string& all, std::string& error) {
    const size_t cut = all.find('\n');
    const std::string title = all.substr(0, cut);
    const std::string text = cut == std::string::npos ? "" : all.substr(cut + 1);
    if (ShareOrCopy(title.c_str(), text.c_str())) return true;
    error = "this browser has neither a share sheet nor a clipboard to write to";
    return false;
}

const bool registered = [] {
    Application::urlOpener = &OpenLink;
    NativeShare::clipboardReady = &ClipboardReady;
    NativeShare::setClipboard = &SetClipboard;
    return true;
}();

}  // namespace
}  // namespace sh
