/*
 * Shows banners and floating texts by cloning templates under one UI anchor. Start copies the
 * scene's templates and the anchor into statics; the Show functions read those, choose a sizing
 * mode and pass the work to Spawn. After ResetStatics the templates and the anchor are empty, so
 * Show calls do nothing until a Display starts again.
 */
#include "feedback/Display.h"

#include <string>

#include "platform/engine/Statics.h"
#include "platform/engine/World.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"

namespace sh {
namespace {

// Unit sets the clone's scale to 1. PixelPerfect sizes the first sprite found instead, and a clone
// without a sprite keeps the scale it was made with.
enum class Scale { Unit, PixelPerfect };

// Clones a template under the label anchor at the given height. Nothing is shown without an
// anchor, and nothing while the anchor goes down with its scene (banners chained to the removal
// of another would otherwise be born into a dying UI).
GameObject* Spawn(const PrefabRef& tpl, float yPos, Scale scale, const std::string* text) {
    GameObject* parent = Display::_labelParent.get();
    if (!tpl || !parent || parent->isDestroying()) return nullptr;
    World& world = World::Current();
    // Wake the clone only once it is placed and its text is set.
    world.BeginBuild();
    GameObject* clone =
        world.Instantiate(*tpl, parent->transform().position(), kIdentity, &parent->transform());
    if (scale == Scale::Unit) {
        clone->transform().SetLocalScale(Vector3(1.0f));
    } else if (auto* sprite = clone->GetComponentInChildren<UISprite>()) {
        sprite->MakePixelPerfect();
    }
    // Set in local space, so yPos is measured in the anchor's units and the clone is centred on
    // the anchor in x and z, whatever position the template had.
    clone->transform().SetLocalPosition(Vector3(0.0f, yPos, 0.0f));
    if (text) {
        // Only the first label found gets the text; a template without one is still shown.
        if (auto* label = clone->GetComponentInChildren<UILabel>()) label->text = *text;
    }
    // Nothing returns between BeginBuild and this call. An early exit added in between would have
    // to end the build as well.
    world.EndBuild();
    return clone;
}

void ShowText(const PrefabRef& tpl, const std::string& text, float yPos) {
    Spawn(tpl, yPos, Scale::Unit, &text);
}

}  // namespace

void Display::Start() {
    // The last Display to start replaces the whole set, so later Show calls use its templates and
    // anchor.
    _textLabel = textLabel;
    _comboLabel = comboLabel;
    _addCoinsLabel = addCoinsLabel;
    _addLifeLabel = addLifeLabel;
    _bananaSprite = bananaSprite;
    _thunderSprite = thunderSprite;
    _cornerBallSprite = cornerBallSprite;
    _threeBallSprite = threeBallSprite;
    _realFakeSprite = realFakeSprite;
    _levelUpSprite = levelUpSprite;
    _readySprite = readySprite;
    _goSprite = goSprite;
    _sloganSprite = sloganSprite;
    _unlockSprite = unlockSprite;
    _moneyUnlockSprite = moneyUnlockSprite;
    _labelParent = labelParent;
}

void Display::ShowLabel(const std::string& text, float yPos) {
    ShowText(_textLabel, text, yPos);
}
void Display::ShowSlogan(const std::string& text, float yPos) {
    ShowText(_sloganSprite, text, yPos);
}
void Display::ShowCombo(const std::string& text, float yPos) {
    ShowText(_comboLabel, text, yPos);
}
void Display::ShowAddCoins(const std::string& text, float yPos) {
    ShowText(_addCoinsLabel, text, yPos);
}
void Display::ShowAddLife(const std::string& text, float yPos) {
    ShowText(_addLifeLabel, text, yPos);
}

// The five special kick banners take their size from their sprite and pass no text, so a label
// inside one keeps its template's wording.
void Display::ShowBanana(float yPos) {
    Spawn(_bananaSprite, yPos, Scale::PixelPerfect, nullptr);
}
void Display::ShowThunder(float yPos) {
    Spawn(_thunderSprite, yPos, Scale::PixelPerfect, nullptr);
}
void Display::ShowCornerball(float yPos) {
    Spawn(_cornerBallSprite, yPos, Scale::PixelPerfect, nullptr);
}
void Display::Show3Ball(float yPos) {
    Spawn(_threeBallSprite, yPos, Scale::PixelPerfect, nullptr);
}
void Display::ShowRealFake(float yPos) {
    Spawn(_realFakeSprite, yPos, Scale::PixelPerfect, nullptr);
}

void Display::ShowLevelUp(float yPos) {
    Spawn(_levelUpSprite, yPos, Scale::Unit, nullptr);
}
void Display::ShowReady(float yPos) {
    Spawn(_readySprite, yPos, Scale::Unit, nullptr);
}
void Display::ShowGo(float yPos) {
    Spawn(_goSprite, yPos, Scale::Unit, nullptr);
}

void Display::ShowUnlock(float yPos, int index) {
    // Checked as a signed number first, since a negative index cast to size_t would become huge.
    // With three sprites, 0 to 2 are shown while -1 and 3 are ignored.
    if (index < 0 || index >= static_cast<int>(_unlockSprite.size())) return;
    Spawn(_unlockSprite[static_cast<size_t>(index)], yPos, Scale::Unit, nullptr);
}

void Display::ShowMoneyUnlock(float yPos, int count) {
    // A count of 50 reads "+ 50".
    ShowText(_moneyUnlockSprite, "+ " + std::to_string(count), yPos);
}

void Display::ResetStatics() {
    _textLabel = _comboLabel = _addCoinsLabel = _addLifeLabel = nullptr;
    _bananaSprite = _thunderSprite = _cornerBallSprite = _threeBallSprite = _realFakeSprite = nullptr;
    _levelUpSprite = _readySprite = _goSprite = _sloganSprite = _moneyUnlockSprite = nullptr;
    // With the list empty, ShowUnlock rejects every index.
    _unlockSprite.clear();
    _labelParent.reset();
}

SH_REGISTER_STATICS(&Display::ResetStatics);

}  // namespace sh
