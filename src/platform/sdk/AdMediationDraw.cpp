// The adverts as drawn in a window: banners, the full-screen card and its close control. Linked only
// into the binaries with a window, like the renderer it draws with.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/localization/LocalizationManager.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/TextRasterizer.h"
#include "platform/sdk/AdMediation.h"
#include "platform/window/Window.h"

namespace sh {
namespace {

std::string Translated(const char* term) {
    return LocalizationManager::GetTranslation(term);
}

// The largest size up to `wanted` at which the text fits `room` pixels across.
int FitSize(const std::string& text, float room, int wanted) {
    // Each pass renders the text and scales the size by how far it overshoots. It stops after
    // eight passes or at size 8, so a very long text can still come out wider than the room.
    int size = wanted;
    for (int i = 0; i < 8 && size > 8; ++i) {
        const TextRasterizer::Result& r = TextRasterizer::Shared().Render(text, size);
        // The image has padding on both sides, which does not count as text.
        const float w = static_cast<float>(r.width - 2 * r.pad);
        if (w <= room) break;
        // At size 26 a text 400 wide in a room of 300 gives 19.5, floored to 19. Taking at least
        // one off makes each pass shrink the text even when rounding would leave the size
        // unchanged.
        size = std::max(
            8, std::min(size - 1, static_cast<int>(std::floor(static_cast<float>(size) * room / w))));
    }
    return size;
}

}  // namespace

namespace {

// Each figure is built from rounded rectangles scaled by r, so it keeps its proportions in a box
// of any shape. A corner radius of half the side makes a circle. Values other than 0 and 1 draw
// the kicker.
void DrawArt(GLRenderer& gl, int art, const Rect& box) {
    const float cx = box.x + box.width * 0.5f, cy = box.y + box.height * 0.5f;
    const float r = std::min(box.width, box.height) * 0.42f;
    if (art == 0) {  // a ball with its patches
        gl.DrawRect(Rect(cx - r, cy - r, 2 * r, 2 * r), Color(1, 1, 1, 1), r);
        const float p = r * 0.34f;
        gl.DrawRect(Rect(cx - p, cy - p, 2 * p, 2 * p), Color(0.08f, 0.08f, 0.1f, 1), p);
        for (int i = 0; i < 5; ++i) {
            // Steps of a fifth of a turn, starting a quarter turn back, which is straight up
            // because y grows downwards.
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
            // Subtracting the side puts each thumb towards the middle: the right glove sits at cx
            // + 0.55r and its thumb at cx + 0.05r, the left one mirrored.
            const float tx = gx - static_cast<float>(side) * r * 0.5f;
            gl.DrawRect(Rect(tx - r * 0.12f, cy - r * 0.1f, r * 0.24f, r * 0.5f), red, r * 0.12f);
        }
    } else {  // a kicker
        const Color shirt(0.15f, 0.35f, 0.85f, 1), skin(0.93f, 0.76f, 0.6f, 1), dark(0.1f, 0.1f, 0.12f, 1);
        gl.DrawRect(Rect(cx - r * 0.22f, cy - r * 0.95f, r * 0.44f, r * 0.44f), skin, r * 0.22f);
        gl.DrawRect(Rect(cx - r * 0.35f, cy - r * 0.5f, r * 0.7f, r * 0.8f), shirt, r * 0.12f);
        gl.DrawRect(Rect(cx - r * 0.3f, cy + r * 0.3f, r * 0.22f, r * 0.65f), dark, r * 0.08f);
        gl.DrawRect(Rect(cx + r * 0.08f, cy + r * 0.3f, r * 0.22f, r * 0.5f), dark, r * 0.08f);
        // The ball at the kicker's foot, to the right of the shorter leg.
        gl.DrawRect(Rect(cx + r * 0.55f, cy + r * 0.6f, r * 0.36f, r * 0.36f), Color(1, 1, 1, 1), r * 0.18f);
    }
}

}  // namespace

int AdMediation::FittedSize(const std::string& text, float room, int wanted) const {
    // Fitting may render a text up to eight times and Draw asks in each frame, so results are
    // kept. Room and wanted size share one number: a room of 313.2 and a size of 14 give 313014.
    // Different pairs stay apart as long as wanted is below 1000, and the room counts in whole
    // pixels.
    const auto key = std::make_pair(text, static_cast<int>(room) * 1000 + wanted);
    auto it = fittedSizes_.find(key);
    if (it == fittedSizes_.end()) it = fittedSizes_.emplace(key, FitSize(text, room, wanted)).first;
    return it->second;
}

// The order of the result is a contract with Draw, which reads it by position: the visible banners
// in the map's order, then the promotion, then the reward line of a video. A change to the order
// or to the banner condition has to be made in both.
std::vector<AdText> AdMediation::Texts(int width, int height) const {
    std::vector<AdText> out;
    for (const auto& [name, u] : units_) {
        if (u.format != AdFormat::Banner || !u.created || !u.visible) continue;
        const Rect b = BannerRectOf(name, width, height);
        // Leaves a square at the left for the round mark that Draw puts there, and a fifth of the
        // height free at the right.
        const Rect room(b.x + b.height, b.y, b.width - b.height * 1.2f, b.height);
        const std::string text = Translated("Ads/Banner");
        out.push_back({room, text, FittedSize(text, room.width, static_cast<int>(b.height * 0.5f))});
    }
    if (!showing()) return out;
    const Rect card = CardRect(width, height);
    const int textSize = std::max(14, static_cast<int>(card.height * 0.05f));
    // The card's text keeps a margin inside its edges, in any language and on an upright phone.
    const Rect line(card.x + card.width * 0.05f, card.y + card.height * 0.64f, card.width * 0.9f,
                    card.height * 0.12f);
    const std::string promo = Translated(shownPromotion_.term.c_str());
    out.push_back({line, promo, FittedSize(promo, line.width, textSize)});
    if (showingFormat() == AdFormat::Rewarded) {
        const double left = SecondsLeft();
        std::string text = Translated(left > 0.0 ? "Ads/Reward In" : "Ads/Reward Earned");
        // Only the first placeholder is replaced, and a translation without one is used as it
        // stands. Rounding up shows 2 for 1.8 seconds left, so 0 does not appear while time
        // remains.
        if (const size_t at = text.find("{0}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(static_cast<int>(std::ceil(left))));
        // Starts at 0.77 of the card's height, just under the promotion's line, which ends at
        // 0.76.
        const Rect below(line.x, card.y + card.height * 0.77f, line.width, card.height * 0.1f);
        out.push_back({below, text, FittedSize(text, below.width, textSize)});
    }
    return out;
}

void AdMediation::Draw(GLRenderer& gl, int width, int height) {
    const std::vector<AdText> texts = Texts(width, height);
    size_t next = 0;
    for (const auto& [name, u] : units_) {
        if (u.format != AdFormat::Banner || !u.created || !u.visible) continue;
        const Rect b = BannerRectOf(name, width, height);
        gl.DrawRect(b, Color(0.06f, 0.12f, 0.2f, 0.95f), 4.0f);
        gl.DrawRect(Rect(b.x + b.height * 0.15f, b.y + b.height * 0.15f, b.height * 0.7f, b.height * 0.7f),
                    Color(1, 1, 1, 1), b.height * 0.35f);
        // Relies on the loop skipping the same units as the one in Texts; otherwise each later
        // text would land in the wrong box.
        const AdText& t = texts[next++];
        gl.DrawLabel(t.box, t.text, t.pixelSize, TextEffect::None, Color(1, 0.85f, 0.3f, 1),
                     Color(0, 0, 0, 0));
    }
    if (!showing()) return;
    const bool video = showingFormat() == AdFormat::Rewarded;
    // Drawn after the banners, so they are dimmed along with the game, and before the card, which
    // stays bright.
    gl.DrawRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), Color(0, 0, 0, 0.78f));
    const Rect card = CardRect(width, height);
    gl.DrawRect(card, video ? Color(0.1f, 0.2f, 0.16f, 1) : Color(0.12f, 0.16f, 0.3f, 1), 18.0f);
    DrawArt(gl, shownPromotion_.art,
            Rect(card.x, card.y + card.height * 0.12f, card.width, card.height * 0.5f));
    const AdText& promo = texts[next++];
    gl.DrawLabel(promo.box, promo.text, promo.pixelSize, TextEffect::Shadow, Color(1, 1, 1, 1),
                 Color(0, 0, 0, 0.8f));
    if (video) {
        const AdText& t = texts[next++];
        gl.DrawLabel(t.box, t.text, t.pixelSize, TextEffect::Shadow, Color(1, 0.85f, 0.3f, 1),
                     Color(0, 0, 0, 0.8f));
        const double left = SecondsLeft();
        // With 1.8 of 5 seconds left the bar is 0.64 full. The lower limit avoids dividing by zero
        // if the length has been set to 0 through settings().
        const float done = static_cast<float>(1.0 - left / std::max(0.001, settings_.videoSeconds));
        const Rect bar(card.x + card.width * 0.1f, card.y + card.height * 0.9f, card.width * 0.8f,
                       card.height * 0.035f);
        gl.DrawRect(bar, Color(0, 0, 0, 0.6f), bar.height * 0.5f);
        gl.DrawRect(Rect(bar.x, bar.y, bar.width * std::clamp(done, 0.0f, 1.0f), bar.height),
                    Color(1, 0.8f, 0.2f, 1), bar.height * 0.5f);
    }
    // The same rectangle that TakeInput tests, so what the player sees is what answers.
    const Rect close = CloseRect(width, height);
    const bool active = closeActive();
    gl.DrawRect(close, active ? Color(0.95f, 0.95f, 0.95f, 1) : Color(0.45f, 0.45f, 0.5f, 0.8f),
                close.width * 0.5f);
    std::string mark = "X";
    // Only a full-screen advert gets here, as a video's control is active from the start. With 1.7
    // seconds to wait the mark is 2, and it does not fall below 1 before the X replaces it.
    if (!active) {
        const double wait = settings_.fullScreenSeconds - (Now() - shownAt_);
        mark = std::to_string(std::max(1, static_cast<int>(std::ceil(wait))));
    }
    gl.DrawLabel(close, mark, static_cast<int>(close.height * 0.6f), TextEffect::None,
                 Color(0.1f, 0.1f, 0.12f, 1), Color(0, 0, 0, 0));
}

// Attaching looks the window up and remembers it; detaching uses the remembered one. Without a
// window or its renderer no callback is touched.
void AdMediation::AttachOverlay(AdMediation& ads, bool attach) {
    if (attach) ads.window_ = ads.app_.Find<Window>();
    if (!ads.window_ || !ads.window_->renderer()) return;
    // The callback keeps a reference and not a copy, so the destructor has to detach before ads
    // goes.
    if (attach)
        ads.window_->renderer()->overlay = [&ads](GLRenderer& gl, int w, int h) { ads.Draw(gl, w, h); };
    else
        ads.window_->renderer()->overlay = nullptr;
}

namespace {
// Runs during static initialisation, so linking this code in is enough to turn the drawing on. The
// hook's null is a constant set before such initialisers run, so it cannot overwrite this
// assignment.
const bool registered = [] {
    AdMediation::attachOverlay = &AdMediation::AttachOverlay;
    return true;
}();
}  // namespace

}  // namespace sh
