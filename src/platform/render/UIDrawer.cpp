#include "platform/render/UIDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/GLRenderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAtlas.h"

namespace sh {
namespace {

struct Entry {
    const UIWidget* widget;
    const UIRoot* root;
    int panelDepth;
    size_t order;
    float alpha;  // the widget's own, times every panel's above it
};

// The screen in pixels from the top left, from a widget's own space (UI units): the widget's and the
// root's matrices fetched once for all the points (each fetch walks up the hierarchy), and then
// the same arithmetic as Transform::TransformPoint and UIRoot::WorldToScreen.
struct ToPixels {
    ToPixels(const UIRoot& root, const Transform& t, int screenH)
        : root(root), toWorld(t.localToWorldMatrix()), toRoot(root.transform().worldToLocalMatrix()),
          screenH(static_cast<float>(screenH)) {}
    Vector2 operator()(float x, float y) const {
        const Vector3 world(toWorld * Vector4(x, y, 0.0f, 1.0f));
        const Vector3 local(toRoot * Vector4(world, 1.0f));
        const Vector2 p = root.UIToScreen({local.x, local.y});
        return {p.x, screenH - p.y};
    }
    const UIRoot& root;
    const glm::mat4 toWorld, toRoot;
    const float screenH;
};

void Corners(const ToPixels& at, const Rect& r, Vector2 out[4]) {
    out[0] = at(r.x, r.yMax());
    out[1] = at(r.xMax(), r.yMax());
    out[2] = at(r.xMax(), r.y);
    out[3] = at(r.x, r.y);
}

TextEffect EffectOf(UILabelEffect e) {
    switch (e) {
        case UILabelEffect::Shadow:
            return TextEffect::Shadow;
        case UILabelEffect::Outline:
            return TextEffect::Outline;
        default:
            return TextEffect::None;
    }
}

void DrawSprite(GLRenderer& gl, const UISprite& s, const UIRoot& root, const Color& color, int screenH) {
    Vector2 q[4];
    Corners(ToPixels(root, s.transform(), screenH), s.localRect(), q);
    const Texture* texture = nullptr;
    if (s.kind == UISpriteKind::Texture) {
        const UISpriteAtlas::Entry* e = UISpriteAtlas::Find(s.spriteName);
        texture = e ? e->texture.get() : nullptr;
    }
    float pxPerUnit = glm::distance(q[0], q[1]) / std::max(s.width, 1e-3f);
    gl.DrawQuad(q, texture, color, s.kind == UISpriteKind::Rounded ? s.cornerRadius * pxPerUnit : 0.0f);
}

void DrawLabel(GLRenderer& gl, const UILabel& l, const UIRoot& root, const Color& color, int screenH) {
    if (l.text.empty()) return;
    const ToPixels at(root, l.transform(), screenH);
    // Pixels per UI unit where the label stands (its own scale and the root's included).
    float pxPerUnit = glm::distance(at(0, 0), at(0, 1));
    if (pxPerUnit <= 1e-4f) return;
    int pixelSize = std::max(4, static_cast<int>(std::lround(static_cast<float>(l.fontSize) * pxPerUnit)));
    TextEffect effect = EffectOf(l.effect);
    const TextRasterizer::Result* img = &gl.text().Render(l.drawnText, l.text, pixelSize, effect);
    if (!img->texture) return;
    // Image pixels to UI units: a label changing size gets an image rasterised a little larger.
    auto units = [&](int px) {
        const float p = static_cast<float>(px);
        return img->pixelSize == pixelSize
                   ? p / pxPerUnit
                   : p * static_cast<float>(pixelSize) / static_cast<float>(img->pixelSize) / pxPerUnit;
    };
    const Rect box = l.localRect();
    float textW = units(img->width - 2 * img->pad);
    if (l.overflow == UILabelOverflow::ShrinkContent && textW > box.width && box.width > 0) {
        // Too wide: rasterise smaller rather than stretch the letters.
        pixelSize =
            std::max(4, static_cast<int>(std::floor(static_cast<float>(pixelSize) * box.width / textW)));
        img = &gl.text().Render(l.shrunkText, l.text, pixelSize, effect);
        if (!img->texture) return;
    }
    float w = units(img->width), h = units(img->height);
    float pad = units(img->pad);
    float align = l.alignment == UILabelAlignment::Left    ? 0.0f
                  : l.alignment == UILabelAlignment::Right ? 1.0f
                                                           : 0.5f;
    float x = box.x + (box.width - (w - 2 * pad)) * align - pad;
    float y = box.y + (box.height - (h - 2 * pad)) * 0.5f - pad;
    Vector2 q[4];
    Corners(at, Rect(x, y, w, h), q);
    // Whole pixels keep upright text sharp.
    Vector2 shift = glm::round(q[0]) - q[0];
    for (Vector2& p : q) p += shift;
    Color effectColor = l.effectColor;
    effectColor.a *= color.a;
    gl.DrawTextQuad(q, *img->texture, color, effectColor);
}

}  // namespace

void UIDrawer::Draw(GLRenderer& gl, int width, int height) {
    static std::vector<Entry> entries;  // reused: the UI pass allocates nothing once warm
    entries.clear();
    size_t order = 0;
    for (const UIWidget* w : UIWidget::all()) {
        ++order;
        if (!w->isActiveAndEnabled()) continue;
        // One walk up for what UIWidget::isVisible, UIRoot::For and the nearest panel each walk for.
        float alpha = w->color.a;
        const UIPanel* panel = nullptr;
        const UIRoot* root = nullptr;
        for (const Transform* t = &w->transform(); t; t = t->parent()) {
            const GameObject& go = t->gameObject();
            if (const UIPanel* p = go.GetComponent<UIPanel>()) {
                alpha *= p->alpha;
                if (!panel) panel = p;
            }
            if (!root) root = go.GetComponent<UIRoot>();
        }
        if (!(alpha > 0.001f)) continue;
        if (!root || !root->isActiveAndEnabled()) root = UIRoot::For(w->gameObject());
        if (!root) continue;
        entries.push_back({w, root, panel ? panel->depth : 0, order, alpha});
    }
    // Panels first, then widget depth, then creation order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.panelDepth != b.panelDepth) return a.panelDepth < b.panelDepth;
        if (a.widget->depth != b.widget->depth) return a.widget->depth < b.widget->depth;
        return a.order < b.order;
    });
    for (const Entry& e : entries) {
        Color color = e.widget->color;
        color.a = e.alpha;
        if (const auto* label = dynamic_cast<const UILabel*>(e.widget)) {
            DrawLabel(gl, *label, *e.root, color, height);
        } else if (const auto* sprite = dynamic_cast<const UISprite*>(e.widget)) {
            DrawSprite(gl, *sprite, *e.root, color, height);
        }
    }
}

}  // namespace sh
