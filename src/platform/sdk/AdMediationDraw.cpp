// The adverts as drawn in a window: banners, the full-screen card and its close control. Linked only
// into the binaries with a window, like the renderer it draws with.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/render/GLRenderer.h"
#include "platform/sdk/AdMediation.h"
#include "platform/window/Window.h"

namespace sh {
namespace {

// The promotion the house network runs: things of the game's own store.
struct Promotion {
    const char* text;
    int art;  // 0 ball, 1 gloves, 2 kicker
};
constexpr Promotion kPromotions[] = {
    {"New balls in the store: catch them in style!", 0},
    {"Fire-red gloves are waiting in the store", 1},
    {"A new kicker has joined: meet him in the store", 2},
};

}  // namespace

namespace {

void DrawArt(GLRenderer& gl, int art, const Rect& box) {
    const float cx = box.x + box.width * 0.5f, cy = box.y + box.height * 0.5f;
    const float r = std::min(box.width, box.height) * 0.42f;
    if (art == 0) {  // a ball with its patches
        gl.DrawRect(Rect(cx - r, cy - r, 2 * r, 2 * r), Color(1, 1, 1, 1), r);
        const float p = r * 0.34f;
        gl.DrawRect(Rect(cx - p, cy - p, 2 * p, 2 * p), Color(0.08f, 0.08f, 0.1f, 1), p);
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * 1.2566f - 1.5708f;
            const float px = cx + std::cos(a) * r * 0.72f, py = cy + std::sin(a) * r * 0.72f;
            gl.DrawRect(Rect(px - p * 0.55f, py - p * 0.55f, p * 1.1f, p * 1.1f),
                        Color(0.08f, 0.08f, 0.1f, 1), p * 0.55f);
        }
    } else if (art == 1) {  // a pair of gloves
        for (int side = -1; side <= 1; side += 2) {
            const float gx = cx + static_cast<float>(side) * r * 0.55f;
            const Color red(0.86f, 0.16f, 0.14f, 1), white(0.95f, 0.95f, 0.95f, 1);
            gl.DrawRect(Rect(gx - r * 0.42f, cy - r * 0.55f, r * 0.84f, r * 1.0f), red, r * 0.3f);
            gl.DrawRect(Rect(gx - r * 0.3f, cy + r * 0.35f, r * 0.6f, r * 0.45f), white, r * 0.1f);
            const float tx = gx - static_cast<float>(side) * r * 0.5f;
            gl.DrawRect(Rect(tx - r * 0.12f, cy - r * 0.1f, r * 0.24f, r * 0.5f), red, r * 0.12f);
        }
    } else {  // a kicker
        const Color shirt(0.15f, 0.35f, 0.85f, 1), skin(0.93f, 0.76f, 0.6f, 1), dark(0.1f, 0.1f, 0.12f, 1);
        gl.DrawRect(Rect(cx - r * 0.22f, cy - r * 0.95f, r * 0.44f, r * 0.44f), skin, r * 0.22f);
        gl.DrawRect(Rect(cx - r * 0.35f, cy - r * 0.5f, r * 0.7f, r * 0.8f), shirt, r * 0.12f);
        gl.DrawRect(Rect(cx - r * 0.3f, cy + r * 0.3f, r * 0.22f, r * 0.65f), dark, r * 0.08f);
        gl.DrawRect(Rect(cx + r * 0.08f, cy + r * 0.3f, r * 0.22f, r * 0.5f), dark, r * 0.08f);
        gl.DrawRect(Rect(cx + r * 0.55f, cy + r * 0.6f, r * 0.36f, r * 0.36f), Color(1, 1, 1, 1), r * 0.18f);
    }
}

}  // namespace

void AdMediation::Draw(GLRenderer& gl, int width, int height) {
    for (const auto& [name, u] : units_) {
        if (u.format != AdFormat::Banner || !u.created || !u.visible) continue;
        const Rect b = BannerRectOf(name, width, height);
        gl.DrawRect(b, Color(0.06f, 0.12f, 0.2f, 0.95f), 4.0f);
        gl.DrawRect(Rect(b.x + b.height * 0.15f, b.y + b.height * 0.15f, b.height * 0.7f, b.height * 0.7f),
                    Color(1, 1, 1, 1), b.height * 0.35f);
        gl.DrawLabel(Rect(b.x + b.height, b.y, b.width - b.height * 1.2f, b.height),
                     "Safe Hands store: new balls and gloves",
                     static_cast<int>(std::min(b.height * 0.42f, (b.width - b.height * 1.2f) / 21.0f)),
                     TextEffect::None, Color(1, 0.85f, 0.3f, 1), Color(0, 0, 0, 0));
    }
    if (!showing()) return;
    const bool video = showingFormat() == AdFormat::Rewarded;
    gl.DrawRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), Color(0, 0, 0, 0.78f));
    const Rect card = CardRect(width, height);
    gl.DrawRect(card, video ? Color(0.1f, 0.2f, 0.16f, 1) : Color(0.12f, 0.16f, 0.3f, 1), 18.0f);
    const int shown = fullScreenShown_ + videosShown_;
    const Promotion& promo = kPromotions[static_cast<size_t>(shown) % std::size(kPromotions)];
    DrawArt(gl, promo.art, Rect(card.x, card.y + card.height * 0.12f, card.width, card.height * 0.5f));
    const int textSize = std::max(14, static_cast<int>(card.height * 0.05f));
    gl.DrawLabel(Rect(card.x, card.y + card.height * 0.64f, card.width, card.height * 0.12f), promo.text,
                 textSize, TextEffect::Shadow, Color(1, 1, 1, 1), Color(0, 0, 0, 0.8f));
    if (video) {
        const double left = SecondsLeft();
        const std::string line = left > 0.0
                                     ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                                     : "Reward earned! Close to collect";
        gl.DrawLabel(Rect(card.x, card.y + card.height * 0.77f, card.width, card.height * 0.1f), line,
                     textSize, TextEffect::Shadow, Color(1, 0.85f, 0.3f, 1), Color(0, 0, 0, 0.8f));
        const float done = static_cast<float>(1.0 - left / std::max(0.001, settings_.videoSeconds));
        const Rect bar(card.x + card.width * 0.1f, card.y + card.height * 0.9f, card.width * 0.8f,
                       card.height * 0.035f);
        gl.DrawRect(bar, Color(0, 0, 0, 0.6f), bar.height * 0.5f);
        gl.DrawRect(Rect(bar.x, bar.y, bar.width * std::clamp(done, 0.0f, 1.0f), bar.height),
                    Color(1, 0.8f, 0.2f, 1), bar.height * 0.5f);
    }
    const Rect close = CloseRect(width, height);
    const bool active = closeActive();
    gl.DrawRect(close, active ? Color(0.95f, 0.95f, 0.95f, 1) : Color(0.45f, 0.45f, 0.5f, 0.8f),
                close.width * 0.5f);
    std::string mark = "X";
    if (!active) {
        const double wait = settings_.fullScreenSeconds - (Now() - shownAt_);
        mark = std::to_string(std::max(1, static_cast<int>(std::ceil(wait))));
    }
    gl.DrawLabel(close, mark, static_cast<int>(close.height * 0.6f), TextEffect::None,
                 Color(0.1f, 0.1f, 0.12f, 1), Color(0, 0, 0, 0));
}

void AdMediation::AttachOverlay(AdMediation& ads, bool attach) {
    if (attach) ads.window_ = ads.app_.Find<Window>();
    if (!ads.window_ || !ads.window_->renderer()) return;
    if (attach)
        ads.window_->renderer()->overlay = [&ads](GLRenderer& gl, int w, int h) { ads.Draw(gl, w, h); };
    else
        ads.window_->renderer()->overlay = nullptr;
}

namespace {
const bool registered = [] {
    AdMediation::attachOverlay = &AdMediation::AttachOverlay;
    return true;
}();
}  // namespace

}  // namespace sh
