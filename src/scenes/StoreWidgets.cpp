#include "scenes/StoreWidgets.h"

#include <algorithm>
#include <cmath>

#include "menus/GameSettings.h"
#include "menus/MyI2Localize.h"
#include "platform/engine/Application.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"
#include "store/GameProduct.h"
#include "store/StoreManager.h"

namespace sh {
namespace {
// In screen pixels; Drag converts it to UI units, so at a pixelSizeAdjustment of 0.5 a press must
// move more than 5 units.
constexpr float kDragThresholdPixels = 10.0f;

void SetShown(GameObject& go, float alpha) {
    if (auto* panel = go.GetComponent<UIPanel>()) panel->alpha = alpha;
    // Half hidden under the edge still takes a tap; less than that does not.
    if (auto* area = go.GetComponent<UIBoxCollider>()) {
        const bool on = alpha > 0.5f;
        // Layout comes through here for every entry each frame, so the collider is touched only
        // when its state flips.
        if (area->enabled() != on) area->SetEnabled(on);
    }
}
}  // namespace

int StoreScrollView::columns() const {
    // At least one column, even in a view narrower than a cell, because Layout divides by this. A
    // width of 600 with cells of 130 gives 4.
    return std::max(1, static_cast<int>(std::floor(view.width / cell.x)));
}

void StoreScrollView::ScrollTo(float offset) {
    // The upper limit rests on the height that Layout measured last; before the first layout that
    // is 0 and every request lands on 0.
    offset_ = std::clamp(offset, 0.0f, maxOffset());
}

bool StoreScrollView::Inside(const Vector2& ui) const {
    return ui.x >= view.x && ui.x <= view.xMax() && ui.y >= view.y && ui.y <= view.yMax();
}

// Follows one press from start to release. Only a press that begins inside the view counts, but
// once begun it goes on scrolling outside it.
void StoreScrollView::Drag(const Vector2& ui, bool began, bool held) {
    if (began && Inside(ui)) {
        pressing_ = true;
        dragging_ = false;
        pressY_ = lastY_ = ui.y;
        return;
    }
    if (!pressing_) return;
    if (!held) {
        pressing_ = dragging_ = false;
        return;
    }
    const UIRoot* root = UIRoot::For(gameObject());
    const float threshold = kDragThresholdPixels * (root ? root->pixelSizeAdjustment() : 1.0f);
    // Measured from where the press began, not from the last frame, so a slow drag also gets past
    // the threshold.
    if (!dragging_ && std::abs(ui.y - pressY_) > threshold) {
        dragging_ = true;
        // The press scrolls the list; letting go must not also buy or select.
        if (UICamera* cam = UICamera::current.get()) cam->CancelPresses();
    }
    // Moves by the last step only, so the list does not jump by the threshold. With a threshold of
    // 10, a press at 100 that goes to 104 and then 112 scrolls 8, not 12.
    if (dragging_) ScrollTo(offset_ + (ui.y - lastY_));
    // Kept up to date before the drag starts too; the first scrolling step depends on it.
    lastY_ = ui.y;
}

void StoreScrollView::Update() {
    const UIRoot* root = UIRoot::For(gameObject());
    if (!root) return;
    if (Application::IsTouchPlatform()) {
        bool seen = false;
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch& t = Input::GetTouch(i);
            // A new finger is taken only while none is followed (-1), so a second finger cannot
            // pull the list away from the first.
            const bool began = t.phase == TouchPhase::Began && finger_ < 0;
            if (!began && t.fingerId != finger_) continue;
            seen = true;
            const bool held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            Drag(root->ScreenToUI(t.position), began, held);
            // A touch that began outside the view, or has just ended, leaves pressing_ false and
            // frees the slot.
            finger_ = pressing_ ? t.fingerId : -1;
            break;
        }
        // The followed finger is gone from the list without an end phase. End the press here, or
        // finger_ would block new ones; the position is not read on release.
        if (!seen && finger_ >= 0) {
            Drag(Vector2(0.0f), false, false);
            finger_ = -1;
        }
    } else {
        const Vector3 m = Input::mousePosition();
        const Vector2 ui = root->ScreenToUI(Vector2(m.x, m.y));
        Drag(ui, Input::GetMouseButtonDown(0), Input::GetMouseButton(0));
        const float wheel = Input::mouseScrollDelta();
        // A positive wheel delta goes back towards the top of the list.
        if (wheel != 0.0f && Inside(ui)) ScrollTo(offset_ - wheel * wheelStep);
    }
}

void StoreScrollView::LateUpdate() {
    Layout();
}

void StoreScrollView::Layout() {
    if (!content) return;
    const int cols = columns();
    // The grid is centred in the view; rows run down from its top.
    const float gridW = static_cast<float>(cols) * cell.x;
    const float left = view.x + (view.width - gridW) * 0.5f;
    float y = 0.0f;  // down from the top of the content
    for (const Handle<GameObject>& section : sections) {
        if (!section || !section->activeSelf()) continue;
        Transform& st = section->transform();
        st.SetLocalPosition(Vector3(0.0f, -y, 0.0f));
        int index = 0;
        for (Transform* child : st.children()) {
            GameObject& go = child->gameObject();
            if (go.name == "Header") {
                child->SetLocalPosition(Vector3(left + 12.0f, -headerHeight * 0.5f, 0.0f));
                continue;
            }
            const int row = index / cols, col = index % cols;
            child->SetLocalPosition(Vector3(left + (static_cast<float>(col) + 0.5f) * cell.x,
                                           -headerHeight - (static_cast<float>(row) + 0.5f) * cell.y, 0.0f));
            ++index;
        }
        const int rows = (index + cols - 1) / cols;
        y += headerHeight + static_cast<float>(rows) * cell.y;
    }
    contentHeight_ = y;
    offset_ = std::clamp(offset_, 0.0f, maxOffset());
    content->transform().SetLocalPosition(Vector3(0.0f, view.yMax() + offset_, 0.0f));

    // Fade what leaves the view. At the bottom, half out is half seen; at the top, where the tabs
    // sit, an entry is gone before it rises `topMargin` past the view, so it never draws over them.
    const float top = view.yMax(), bottom = view.y;
    for (const Handle<GameObject>& section : sections) {
        if (!section || !section->activeSelf()) continue;
        for (Transform* child : section->transform().children()) {
            GameObject& go = child->gameObject();
            const float h = go.name == "Header" ? headerHeight : cell.y;
            const float cy =
                view.yMax() + offset_ + section->transform().localPosition().y + child->localPosition().y;
            const float overTop = cy + h * 0.5f - top, overBottom = bottom - (cy - h * 0.5f);
            const float shown = std::min(1.0f - overTop / topMargin, 1.0f - overBottom / h);
            SetShown(go, std::clamp(shown, 0.0f, 1.0f));
        }
    }
}

void StoreLayout::Start() {
    Apply();
}

void StoreLayout::Update() {
    if (Screen::width != shownW_ || Screen::height != shownH_) Apply();
}

// In the UI root's units: a wide screen is 720 high; a tall one 720 wide and as high as it takes.
void StoreLayout::Apply() {
    shownW_ = Screen::width;
    shownH_ = Screen::height;
    const UIRoot* root = UIRoot::For(gameObject());
    const Rect screen = root ? root->visibleRect() : Rect(-640.0f, -360.0f, 1280.0f, 720.0f);
    const float W = screen.width, H = screen.height, top = H * 0.5f;
    portrait_ = W < H;
    // The lists end above the advert banner's strip along the bottom edge, so it never covers the
    // last row's prices.
    const float banner =
        root ? AdMediation::BannerRect(Screen::width, Screen::height).height * root->pixelSizeAdjustment()
             : 0.0f;
    const float listBottom = -top + banner + 10.0f;
    // A tall screen, or a wide one hardly wider than tall, has no room for the title between the
    // back button and the balance.
    const bool roomForTitle = !portrait_ && W * 0.44f >= 500.0f;
    if (title)
        if (auto* label = title->GetComponent<UILabel>()) label->SetEnabled(roomForTitle);
    auto place = [](const Handle<GameObject>& go, float x, float y) {
        if (go) go->transform().SetLocalPosition(Vector3(x, y, 0.0f));
    };
    if (tabs) tabs->transform().SetLocalScale(Vector3(std::min(1.0f, (W - 16.0f) / 520.0f)));
    if (scroll) scroll->cell = Vector2(132.0f, 164.0f);
    if (!portrait_) {
        const float leftW = W * 0.44f;
        const float leftX = -W * 0.5f + leftW * 0.5f;
        place(back, -W * 0.5f + 85.0f, top - 50.0f);
        place(title, leftX, top - 50.0f);
        place(balance, W * 0.5f - 125.0f, top - 50.0f);
        place(description, leftX, -top + 170.0f);
        place(buyRow, leftX, -top + 75.0f);
        const float rightL = -W * 0.5f + leftW + 10.0f, rightR = W * 0.5f - 10.0f;
        place(tabs, (rightL + rightR) * 0.5f, top - 125.0f);
        // Both tabs inside the lists' column, however narrow.
        if (tabs) tabs->transform().SetLocalScale(Vector3(std::min(1.0f, (rightR - rightL) / 520.0f)));
        if (scroll) scroll->view = Rect(rightL, listBottom, rightR - rightL, top - 170.0f - listBottom);
        // The preview fills the left column between the top bar and the description.
        if (previewCamera) previewCamera->rect = Rect(0.0f, 210.0f / H, leftW / W, (H - 310.0f) / H);
    } else {
        // Preview on top, then the description, price and buy button, the tabs, and the lists below.
        const float previewH = H * 0.3f;
        const float previewTop = top - 90.0f, previewBottom = previewTop - previewH;
        place(back, -W * 0.5f + 85.0f, top - 50.0f);
        place(title, 0.0f, top - 50.0f);
        place(balance, W * 0.5f - 125.0f, top - 50.0f);
        place(description, 0.0f, previewBottom - 35.0f);
        place(buyRow, 0.0f, previewBottom - 110.0f);
        const float tabsY = previewBottom - 190.0f;
        place(tabs, 0.0f, tabsY);
        if (scroll) scroll->view = Rect(-W * 0.5f + 6.0f, listBottom, W - 12.0f, tabsY - 45.0f - listBottom);
        if (previewCamera) previewCamera->rect = Rect(0.0f, (previewBottom + top) / H, 1.0f, previewH / H);
    }
}

// Also when the entry is shown: its product writes its owned tag then, and the first frame must
// not read "Owned" for the item in use.
void EquippedMark::OnEnable() {
    LateUpdate();
}

void EquippedMark::LateUpdate() {
    auto* product = GetComponent<GameProduct>();
    auto* card = GetComponent<UISprite>();
    if (!product || !card) return;
    int equipped = -1;
    switch (product->kind) {
        case ProductKind::Model:
            equipped = static_cast<int>(DataManager::model);
            break;
        case ProductKind::Effect:
            equipped = static_cast<int>(DataManager::effect);
            break;
        case ProductKind::Glove:
            equipped = static_cast<int>(DataManager::gloves);
            break;
        case ProductKind::Player:
            equipped = static_cast<int>(DataManager::player);
            break;
        default:
            break;
    }
    const bool inUse = product->kindIndex == equipped;
    if (!tag_)
        if (Transform* t = transform().Find("Owned")) tag_ = t->gameObject().GetComponent<UILabel>();
    if (tag_ && tag_->gameObject().activeSelf()) {
        const int language = static_cast<int>(GameSettings::currentLanguage);
        if (language != language_) {
            language_ = language;
            owned_ = MyI2Localize::Localize("Owned");
            equipped_ = MyI2Localize::Localize("Store/Equipped");
        }
        const std::string& word = inUse ? equipped_ : owned_;
        if (tag_->text != word) tag_->text = word;
    }
    Color c = inUse ? Color(0.62f, 0.46f, 0.1f, 0.95f) : Color(0.14f, 0.2f, 0.42f, 0.95f);
    if (StoreManager::SelectedProduct() == product) c = c * 1.35f;
    c.a = 0.95f;
    card->color = c;
}

void PreviewTurntable::Update() {
    const float dt = Time::unscaledDeltaTime;
    angle_ = std::fmod(angle_ + degreesPerSecond * dt, 360.0f);
    const Quaternion turn = EulerToQuat(Vector3(0.0f, angle_, 0.0f));
    for (const Handle<GameObject>* clone :
         {&StoreManager::currentSoccer, &StoreManager::currentGloves, &StoreManager::currentPlayers}) {
        if (*clone) (*clone)->transform().SetLocalRotation(turn);
    }
    if (GameObject* effect = StoreManager::currentEffect.get()) {
        effectAngle_ = std::fmod(effectAngle_ + effectTurnsPerSecond * dt * 6.2831853f, 6.2831853f);
        effect->transform().SetLocalPosition(Vector3(std::cos(effectAngle_) * effectRadius, 0.0f, std::sin(effectAngle_) * effectRadius));
    }
}

namespace {
enum class Shown { Ball, Gloves, Kicker };
// What is framed follows the preview that is there, which a tab switch does not change.
Shown PreviewShown() {
    if (StoreManager::currentPlayers) return Shown::Kicker;
    if (StoreManager::currentGloves) return Shown::Gloves;
    if (StoreManager::currentSoccer || StoreManager::currentEffect) return Shown::Ball;
    switch (StoreManager::state) {
        case StoreState::Gloves:
            return Shown::Gloves;
        case StoreState::Players:
            return Shown::Kicker;
        case StoreState::Soccer:
            break;
    }
    return Shown::Ball;
}
}  // namespace

// Looking 8 degrees down from a little above, so the podium under the item reads as a disc.
Vector3 StoreCameraRig::TargetPosition() {
    switch (PreviewShown()) {
        case Shown::Kicker:
            return {0.0f, 0.36f, -1.45f};
        case Shown::Gloves:
            return {0.0f, 0.14f, -1.05f};
        case Shown::Ball:
            break;
    }
    return {0.0f, 0.11f, -0.8f};
}

// The podium's front edge stays above the bottom of the view from the position above.
Vector2 StoreCameraRig::TargetStand() {
    switch (PreviewShown()) {
        case Shown::Kicker:
            return {1.1f, -0.2f};  // the kicker's feet
        case Shown::Gloves:
            return {1.0f, -0.17f};
        case Shown::Ball:
            break;
    }
    return {0.75f, -0.135f};  // a little under the ball, which hovers
}

void StoreCameraRig::PlaceStand(float k) {
    if (!stand) return;
    const Vector2 target = TargetStand();
    Transform& t = stand->transform();
    const float scale = t.localScale().x + (target.x - t.localScale().x) * k;
    t.SetLocalScale(Vector3(scale));
    Vector3 p = t.localPosition();
    p.y += (target.y - p.y) * k;
    t.SetLocalPosition(p);
}

void StoreCameraRig::FitSpotlight() {
    const Camera* camera = GetComponent<Camera>();
    if (!spotlight || !camera) return;
    Transform& t = spotlight->transform();
    const float distance = t.position().z - transform().position().z;
    const float halfWidth =
        distance * std::tan(camera->fieldOfView * 0.5f * Mathf::Deg2Rad) * camera->aspect();
    const float sx = std::min(1.0f, 0.92f * halfWidth / spotlightRadius);
    if (t.localScale().x != sx) t.SetLocalScale(Vector3(sx, 1.0f, 1.0f));
}

void StoreCameraRig::Start() {
    transform().SetLocalPosition(TargetPosition());
    transform().SetEulerAngles(Vector3(8.0f, 0.0f, 0.0f));
    PlaceStand(1.0f);
    FitSpotlight();
}

void StoreCameraRig::Update() {
    const float k = 1.0f - std::exp(-6.0f * Time::unscaledDeltaTime);
    const Vector3 p = transform().localPosition();
    transform().SetLocalPosition(p + (TargetPosition() - p) * k);
    PlaceStand(k);
    FitSpotlight();
}

}  // namespace sh
