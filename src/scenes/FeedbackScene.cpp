/*
 * Builds the feedback layer of the Game scene: message prefabs, sounds, head-up display, goal
 * flash and coaching hint. The helpers at the top add labels, cards and timed behaviours to an
 * object, and the Build functions combine them and store the results in the component that drives
 * them at run time. GameSceneRefs carries shared objects between the steps: the message anchor has
 * to be in it before the Display is built, and the life label and the level bar are published
 * through it. BuildFeedback makes everything, BuildMessagesAndSounds just the messages and the
 * sounds, both inside a BeginBuild and EndBuild pair.
 */
#include "scenes/FeedbackScene.h"
#include <string>
#include <vector>

#include "feedback/AutoDestroy.h"
#include "feedback/ComboGrow.h"
#include "feedback/Display.h"
#include "feedback/FadeInOut.h"
#include "feedback/GameUIManager.h"
#include "feedback/GoalMoment.h"
#include "feedback/HudExtras.h"
#include "feedback/ScaleOnEnable.h"
#include "feedback/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAtlas.h"
#include "round/Labels.h"
#include "round/LevelBar.h"
#include "round/LevelManager.h"
#include "round/LevelUpSprite.h"
#include "round/UnlockSprite.h"
#include "scenes/GameScene.h"
#include "scenes/Icons.h"
#include "scenes/Sounds.h"
#include "scenes/UiReference.h"

namespace sh {
namespace {

// Layout in UI units (720 span the screen height; 16:9 gives 1280 across).
constexpr float kHudTop = 300.0f;
// The depth groups are spaced so that they do not mix: the head-up display takes 39 (plates) to
// 43, the goal flash and word 58 and 59, messages 60 with card titles at 61, banners 70 and 71. A
// new layer has to stay within its group's gap.
constexpr int kMessageDepth = 60;
constexpr int kBannerDepth = 70;  // level-up and unlock banners: over the Ready and Go signs
constexpr int kHudDepth = 40;

// Message lifetimes, seconds of game time.
constexpr float kFloatingLife = 1.0f;
constexpr float kSignLife = 1.0f;  // Ready, Go
constexpr float kLevelUpLife = 1.5f;
constexpr float kUnlockLife = 2.0f;

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGold{1.0f, 0.84f, 0.2f, 1.0f};
const Color kGreen{0.45f, 1.0f, 0.45f, 1.0f};
const Color kOrange{1.0f, 0.6f, 0.15f, 1.0f};
const Color kBannerBack{0.08f, 0.12f, 0.3f, 0.85f};

// The common base of the texts here. It lets a label grow past its width, so a caller that needs a
// limit sets both its own width and ShrinkContent afterwards. The height is taken from the font
// size passed in and does not follow a later change of fontSize.
UILabel& AddLabel(GameObject& go, int fontSize, const Color& color, int depth) {
    auto& label = go.AddComponent<UILabel>();
    label.fontSize = fontSize;
    label.color = color;
    label.depth = depth;
    label.bold = true;
    label.effect = UILabelEffect::Outline;
    label.overflow = UILabelOverflow::ResizeFreely;
    label.width = 600.0f;
    label.height = static_cast<float>(fontSize);
    return label;
}

void Pop(GameObject& go, float from, float time) {
    auto& grow = go.AddComponent<ScaleOnEnable>();
    grow.from = Vector3(from);
    grow.to = Vector3(1.0f);
    grow.time = time;
}

void Lifetime(GameObject& go, float seconds) {
    go.AddComponent<AutoDestroy>().destroyAfterSeconds = seconds;
}

// All times scale with the life, and the fade ends just before the object is removed: for a life
// of 1.0 it runs from 0.6 to 0.95, for 1.5 from 0.9 to 1.425. Pass the same number to Lifetime, or
// the text vanishes early or lingers unseen.
void FadeAway(GameObject& go, float life) {
    auto& fade = go.AddComponent<FadeInOut>();
    fade.fadeInTime = 0.0f;
    fade.fadeInDuration = 0.1f;
    fade.fadeOutTime = life * 0.6f;
    fade.fadeOutDuration = life * 0.35f;
}

// A short text that pops up and fades: slogans, coins, lives, combo, notices.
PrefabRef FloatingText(const std::string& name, int fontSize, const Color& color, bool localized,
                       bool growsWithCombo = false) {
    // Captured by copy, because the build function is kept in the prefab while the name and colour
    // are only references to the caller's values.
    return MakePrefab(name, [=](GameObject& root) {
        root.tag = "LabelSprite";
        // A long notice shrinks to the width of an upright phone rather than run off its sides.
        UILabel& label = AddLabel(root, fontSize, color, kMessageDepth);
        label.overflow = UILabelOverflow::ShrinkContent;
        label.width = kMessageShortSide - 80.0f;
        // No key is set here, unlike on cards and signs: the term differs each time and has to
        // come from whoever shows the text.
        if (localized) root.AddComponent<UILocalize>();
        Pop(root, 0.6f, 0.15f);
        if (growsWithCombo) root.AddComponent<ComboGrow>();
        FadeAway(root, kFloatingLife);
        Lifetime(root, kFloatingLife);
    });
}

// A card with a localized title: the special-kick announcements and the level banners.
void Card(GameObject& root, const std::string& spriteName, const std::string& term, const Color& textColor,
          int depth = kMessageDepth) {
    auto& back = root.AddComponent<UISprite>();
    back.kind = UISpriteKind::Rounded;
    back.spriteName = spriteName;
    back.color = kBannerBack;
    back.depth = depth;
    // The card takes its size from the atlas entry, so SetSize must have run for this name before
    // the prefab is built into an object. Without an entry the sprite keeps its default size.
    if (const UISpriteAtlas::Entry* e = UISpriteAtlas::Find(spriteName)) {
        back.width = static_cast<float>(e->width);
        back.height = static_cast<float>(e->height);
    }
    GameObject& title = World::Current().CreateObject("Title", &root.transform());
    // One depth above the card's back, so the title is not hidden by it.
    AddLabel(title, 48, textColor, depth + 1);
    title.AddComponent<UILocalize>().key = term;
}

PrefabRef Announcement(const std::string& name, const std::string& term) {
    const std::string sprite = "Banner/" + name;
    // Registered once when the prefab is made, not for each card shown. "SpriteBanana" becomes
    // "Banner/SpriteBanana", 560 by 110, which Card looks up later.
    UISpriteAtlas::SetSize(sprite, 560, 110);
    return MakePrefab(name, [=](GameObject& root) {
        root.tag = "LabelSprite";
        Card(root, sprite, term, kOrange);
        Pop(root, 0.5f, 0.2f);
        FadeAway(root, 1.5f);
        Lifetime(root, 1.5f);
    });
}

// Marker is a component type, such as LabelReady or LabelGo, by which other code can tell one sign
// from another. There is no FadeAway here, so a sign stays at full strength until its lifetime
// ends.
template <class Marker>
PrefabRef Sign(const std::string& name, const std::string& term, float life) {
    return MakePrefab(name, [=](GameObject& root) {
        AddLabel(root, 96, kGold, kMessageDepth).text = term;
        root.AddComponent<UILocalize>().key = term;
        root.AddComponent<Marker>();
        Pop(root, 0.3f, 0.25f);
        Lifetime(root, life);
    });
}

// The index goes into both the prefab name and the term: 3 gives "SpriteUnlock_3" and the key
// "Unlock/3". The banners share one back sprite, so the repeated SetSize writes the same values.
PrefabRef UnlockBanner(int index) {
    const std::string sprite = "Banner/Unlock";
    UISpriteAtlas::SetSize(sprite, 680, 130);
    return MakePrefab("SpriteUnlock_" + std::to_string(index), [=](GameObject& root) {
        Card(root, sprite, "Unlock/" + std::to_string(index), kGold, kBannerDepth);
        root.AddComponent<UnlockSprite>();
        Pop(root, 0.5f, 0.3f);
        Lifetime(root, kUnlockLife);
    });
}

void BuildDisplay(World& world, GameSceneRefs& refs) {
    auto& display = world.CreateObject("Display").AddComponent<Display>();
    display.textLabel = FloatingText("TextLabel", 40, kWhite, false);
    display.comboLabel = FloatingText("ComboLabel", 44, kOrange, false, true);
    display.addCoinsLabel = FloatingText("AddCoinsLabel", 44, kGold, false);
    display.addLifeLabel = FloatingText("AddLifeLabel", 48, kGreen, false);
    // The one floating text that is localized; the others carry numbers or text that is ready to
    // show.
    display.sloganSprite = FloatingText("SloganSprite", 64, kWhite, true, true);
    display.bananaSprite = Announcement("SpriteBanana", "Kick/Banana Ball");
    display.thunderSprite = Announcement("SpriteThunder", "Kick/Thunder Ball");
    display.cornerBallSprite = Announcement("SpriteCornerBall", "Kick/Corner Ball");
    display.threeBallSprite = Announcement("SpriteThreeBall", "Kick/Three Balls");
    display.realFakeSprite = Announcement("SpriteRealFake", "Kick/Real or Fake");
    display.readySprite = Sign<LabelReady>("SpriteReady", "Menu/Ready", kSignLife);
    display.goSprite = Sign<LabelGo>("SpriteGo", "Menu/Go", kSignLife);
    UISpriteAtlas::SetSize("Banner/LevelUp", 560, 130);
    display.levelUpSprite = MakePrefab("SpriteLevelUp_GRP", [](GameObject& root) {
        Card(root, "Banner/LevelUp", "Level Up", kGold, kBannerDepth);
        root.AddComponent<LevelUpSprite>();
        Pop(root, 0.4f, 0.3f);
        Lifetime(root, kLevelUpLife);
    });
    // The position in the list is the unlock index, so the order of insertion must stay in step
    // with the "Unlock/0" to "Unlock/5" terms.
    for (int i = 0; i < 6; ++i) display.unlockSprite.push_back(UnlockBanner(i));
    display.moneyUnlockSprite = MakePrefab("SpriteMoneyUnlock", [](GameObject& root) {
        // The label is left without text, since the amount is known only when the banner is shown.
        AddLabel(root, 72, kGold, kBannerDepth);  // the amount
        GameObject& caption = World::Current().CreateObject("Caption", &root.transform());
        caption.transform().SetLocalPosition(Vector3(0.0f, 70.0f, 0.0f));
        AddLabel(caption, 40, kWhite, kBannerDepth).text = "Unlock/Coins";
        caption.AddComponent<UILocalize>().key = "Unlock/Coins";
        root.AddComponent<UnlockSprite>();
        Pop(root, 0.5f, 0.3f);
        Lifetime(root, kUnlockLife);
    });
    // Copied out of refs, so an anchor put there after this point would not reach the Display.
    display.labelParent = refs.labelParent;
}

// Each sound gets an AudioSource of its own on the one object, and the manager keeps a handle to
// each. A new sound needs a clip in the SoundBank, a field in the manager and a line here.
void BuildSounds(World& world) {
    GameObject& go = world.CreateObject("SoundManager");
    auto source = [&go](AudioClipRef clip) {
        auto& s = go.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        return Handle<AudioSource>(&s);
    };
    auto& sm = go.AddComponent<SoundManager>();
    sm.kickSound = source(SoundBank::Kick());
    sm.kickShoeSound = source(SoundBank::ShoeKick());
    sm.hitGlove = source(SoundBank::GloveHit());
    sm.holdSound = source(SoundBank::Catch());
    sm.booSound = source(SoundBank::Boo());
    sm.cheerSound = source(SoundBank::Cheer());
    sm.whitsleSound = source(SoundBank::Whistle());
    sm.buySuccessfulSound = source(SoundBank::BuySuccessful());
    sm.getCoinsSound = source(SoundBank::GetCoins());
    sm.notEnoughCoinsSound = source(SoundBank::NotEnoughCoins());
    sm.hitGoalpostSound = source(SoundBank::Goalpost());
    sm.kickoutSound = source(SoundBank::KickOut());
    sm.sloganHoldSound = source(SoundBank::SloganHold());
    sm.sloganBlockSound = source(SoundBank::SloganBlock());
}

// Places a read-out of the head-up display at a point of the screen (see UIAnchor).
void AnchorAt(GameObject& go, Vector2 anchor, Vector2 offset) {
    auto& a = go.AddComponent<UIAnchor>();
    a.anchor = anchor;
    a.offset = offset;
    // Applied at once, so the object is in place from the start of the scene; this replaces the
    // local position set before.
    a.Apply();
}

// The width of 150 is a limit: a longer number shrinks instead of spilling into the neighbouring
// read-out. Callers narrow it further or change the font afterwards.
UILabel& HudLabel(World& world, GameObject& parent, const std::string& name, Vector3 pos,
                  UILabelAlignment align) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    go.transform().SetLocalPosition(pos);
    UILabel& l = AddLabel(go, 40, kWhite, kHudDepth);
    l.alignment = align;
    l.width = 150.0f;
    l.overflow = UILabelOverflow::ShrinkContent;
    return l;
}

// A rounded sprite of this size, corner radius, colour and depth.
UISprite& AddRounded(GameObject& go, float width, float height, float radius, const Color& color, int depth) {
    auto& sprite = go.AddComponent<UISprite>();
    sprite.kind = UISpriteKind::Rounded;
    sprite.color = color;
    sprite.width = width;
    sprite.height = height;
    sprite.cornerRadius = radius;
    sprite.depth = depth;
    return sprite;
}

// A localized caption above a read-out, moving with it, on a dark plate behind both so they read
// against the sky and the stands alike.
void HudCaption(World& world, GameObject& readout, const char* term) {
    GameObject& plate = world.CreateObject(std::string(term) + " Plate", &readout.transform());
    // The plate is 90 high and centred 14 up, so it spans -31 to 59 and holds both the number (-20
    // to 20) and the caption (30 to 54).
    plate.transform().SetLocalPosition(Vector3(0.0f, 14.0f, 0.0f));
    AddRounded(plate, 146.0f, 90.0f, 16.0f, Color(0.03f, 0.07f, 0.2f, 0.55f), kHudDepth - 1);
    GameObject& go = world.CreateObject(std::string(term) + " Caption", &readout.transform());
    go.transform().SetLocalPosition(Vector3(0.0f, 42.0f, 0.0f));
    UILabel& l = AddLabel(go, 24, kWhite, kHudDepth);
    // Leaves 4 units free on either side of the 146 wide plate; a long translation shrinks to fit.
    l.width = 138.0f;
    l.overflow = UILabelOverflow::ShrinkContent;
    go.AddComponent<UILocalize>().key = term;
}

// A round sprite `diameter` across.
void AddDisc(GameObject& go, float diameter, const Color& color, int depth) {
    AddRounded(go, diameter, diameter, diameter * 0.5f, color, depth);
}

// A gold coin: a rim, a face and a mark struck on it.
void HudCoin(World& world, GameObject& parent, const Vector3& pos, float size) {
    // The parts scale with the size: 30 gives a face 22.5 across and a mark 5.4 by 13.8. Each lies
    // one depth above the last, up to kHudDepth + 2.
    GameObject& coin = world.CreateObject("Coin Icon", &parent.transform());
    coin.transform().SetLocalPosition(pos);
    const Color rim(0.72f, 0.5f, 0.05f, 1.0f);
    AddDisc(coin, size, rim, kHudDepth);
    GameObject& face = world.CreateObject("Face", &coin.transform());
    AddDisc(face, size * 0.75f, kGold, kHudDepth + 1);
    GameObject& mark = world.CreateObject("Mark", &coin.transform());
    AddRounded(mark, size * 0.18f, size * 0.46f, size * 0.09f, rim, kHudDepth + 2);
}

// Each read-out follows the same steps: label, anchor, caption, then the pointer that
// GameUIManager or another component writes through. The objects all hang under "HUD", so
// switching that off hides the lot.
void BuildHud(World& world, GameSceneRefs& refs, GameObject& uiRoot) {
    GameObject& hud = world.CreateObject("HUD", &uiRoot.transform());
    auto& ui = hud.AddComponent<GameUIManager>();
    // Along the top edge, clear of the pause button in the top left corner; the offsets hold from an
    // upright phone (720 units across) to a wide desktop.
    const float top = -60.0f;
    // The anchor is a fraction of the screen and the offset is in UI units: (0.5, 1) with -60 is
    // the top centre, at 360 - 60 = 300, the same height as kHudTop.
    UILabel& score = HudLabel(world, hud, "Score", {0.0f, kHudTop, 0.0f}, UILabelAlignment::Center);
    AnchorAt(score.gameObject(), {0.5f, 1.0f}, {0.0f, top});
    // An upright phone has room for the four read-outs side by side right of the pause button only.
    constexpr float kSlot = 151.0f, kFirst = 190.0f;
    // Needs the UIAnchor that AnchorAt adds, so it comes after that call. Slots are centred at
    // 190, 341, 492 and 643; the 146 wide plates then leave 5 units between them, and the last
    // ends at 716 of 720.
    auto upright = [&](UILabel& readout, int slot) {
        readout.GetComponent<UIAnchor>()->SetPortrait({0.0f, 1.0f},
                                                      {kFirst + kSlot * static_cast<float>(slot), top});
        readout.GetComponent<UIAnchor>()->Apply();
    };
    upright(score, 1);
    HudCaption(world, score.gameObject(), "Menu/Score");
    ui.score = &score;
    UILabel& lives = HudLabel(world, hud, "Lives", {-200.0f, kHudTop, 0.0f}, UILabelAlignment::Center);
    // This is slot 0 of the upright layout already (190 from the left edge), so the lives need no
    // separate portrait anchor.
    AnchorAt(lives.gameObject(), {0.0f, 1.0f}, {190.0f, top});
    lives.gameObject().AddComponent<LabelLife>();
    HudCaption(world, lives.gameObject(), "Menu/Lives");
    // A heart before the number of lives.
    icons::Register();
    GameObject& heart = world.CreateObject("Heart Icon", &lives.transform());
    // The heart spans -65 to -27, within the plate's left edge at -73.
    heart.transform().SetLocalPosition(Vector3(-46.0f, 0.0f, 0.0f));
    auto& heartSprite = heart.AddComponent<UISprite>();
    heartSprite.kind = UISpriteKind::Texture;
    heartSprite.spriteName = icons::kHeart;
    heartSprite.width = 38.0f;
    heartSprite.height = 38.0f;
    heartSprite.depth = kHudDepth;
    // The heart that leaves when a life is lost.
    GameObject& ghost = world.CreateObject("Lost Heart", &heart.transform());
    // A child of the heart with the same size and no offset, so it covers the heart exactly, one
    // depth above it, until HeartLoss moves it.
    auto& ghostSprite = ghost.AddComponent<UISprite>();
    ghostSprite.kind = UISpriteKind::Texture;
    ghostSprite.spriteName = icons::kHeart;
    ghostSprite.width = 38.0f;
    ghostSprite.height = 38.0f;
    ghostSprite.depth = kHudDepth + 1;
    auto& loss = lives.gameObject().AddComponent<HeartLoss>();
    loss.heart = &heartSprite;
    loss.ghost = &ghostSprite;
    ui.lives = &lives;
    // Published so that other builders and components can reach the lives read-out without
    // searching for it by name.
    refs.lifeLabel = &lives.gameObject();
    // The round's coins and the balance: each with its coin and its caption, so neither number is
    // left to guess.
    UILabel& coins = HudLabel(world, hud, "Coins", {200.0f, kHudTop, 0.0f}, UILabelAlignment::Center);
    // The coins stand 190 units from the balance at -100, which leaves 44 between their plates on
    // a wide screen.
    AnchorAt(coins.gameObject(), {1.0f, 1.0f}, {-290.0f, top});
    coins.width = 90.0f;
    coins.color = kGold;
    HudCaption(world, coins.gameObject(), "Menu/Round Coins");
    HudCoin(world, coins.gameObject(), {-50.0f, 0.0f, 0.0f}, 30.0f);
    upright(coins, 2);
    ui.coins.push_back(&coins);
    UILabel& total = HudLabel(world, hud, "TotalCoins", {370.0f, kHudTop, 0.0f}, UILabelAlignment::Center);
    AnchorAt(total.gameObject(), {1.0f, 1.0f}, {-100.0f, top});
    total.width = 90.0f;
    total.color = kGold;
    HudCaption(world, total.gameObject(), "Menu/Balance");
    HudCoin(world, total.gameObject(), {-50.0f, 0.0f, 0.0f}, 30.0f);
    upright(total, 3);
    ui.totalCoins.push_back(&total);

    // The run of catches, under the round's coins while it lasts.
    GameObject& combo = world.CreateObject("Combo", &hud.transform());
    // Centred 150 from the right edge and 260 wide, the text keeps 20 units clear of that edge. At
    // -135 it begins at -120, below the plates, which end at -91.
    AnchorAt(combo, {1.0f, 1.0f}, {-150.0f, -135.0f});
    UILabel& comboLabel = AddLabel(combo, 30, kOrange, kHudDepth);
    comboLabel.width = 260.0f;
    comboLabel.overflow = UILabelOverflow::ShrinkContent;
    // Placed on the HUD and not on the combo object itself: that one is switched off below, and a
    // component on an inactive object could not switch it back on.
    auto& comboReadout = hud.AddComponent<ComboReadout>();
    comboReadout.readout = &combo;
    comboReadout.label = &comboLabel;
    combo.SetActive(false);

    GameObject& bar = world.CreateObject("LevelBar", &hud.transform());
    // 300 - 62 = 238, the same height the anchor gives: 360 - 122.
    bar.transform().SetLocalPosition(Vector3(0.0f, kHudTop - 62.0f, 0.0f));
    AnchorAt(bar, {0.5f, 1.0f}, {0.0f, top - 62.0f});
    bar.AddComponent<LevelBar>();
    GameObject& back = world.CreateObject("Background", &bar.transform());
    AddRounded(back, 320.0f, 22.0f, 8.0f, Color(0.1f, 0.1f, 0.1f, 0.7f), kHudDepth);
    GameObject& fill = world.CreateObject("Foreground", &bar.transform());
    // The left end of the background, which is 320 wide and centred. Together with the left pivot
    // below, the bar fills towards the right; a centred pivot would make it grow both ways. Change
    // the width and this offset together.
    fill.transform().SetLocalPosition(Vector3(-160.0f, 0.0f, 0.0f));
    UISprite& fillSprite = AddRounded(fill, 320.0f, 22.0f, 8.0f, kGreen, kHudDepth + 1);
    fillSprite.pivot = UIPivot::Left;
    auto& slider = bar.AddComponent<UISlider>();
    // The foreground is given first, so that the zero value set next has a sprite to act on and
    // the bar starts empty.
    slider.SetForeground(&fillSprite);
    slider.SetValue(0.0f);

    auto& levels = bar.AddComponent<LevelManager>();
    // Left of the bar, never under its fill, and drawn over everything of the bar.
    UILabel& level = HudLabel(world, bar, "Level", {-240.0f, 0.0f, 0.0f}, UILabelAlignment::Right);
    // The label spans -310 to -170 and ends 10 units before the bar, which begins at -160.
    level.fontSize = 28;
    level.width = 140.0f;
    level.depth = kHudDepth + 3;
    levels.levelLabel.push_back(&level);
    UILabel& exp = HudLabel(world, bar, "EXP", {0.0f, 0.0f, 0.0f}, UILabelAlignment::Center);
    exp.fontSize = 20;
    exp.width = 300.0f;
    // Above the fill at kHudDepth + 1, so the numbers stay readable as the bar grows over their
    // place.
    exp.depth = kHudDepth + 2;
    levels.levelLabelEXP = &exp;
    levels.levelProgressBar.push_back(&slider);
    // Published for the rest of the scene, like the life label.
    refs.levelBar = &bar;
}

// The centre of the screen, in the messages' own units.
void EnsureMessageAnchor(World& world, GameSceneRefs& refs, GameObject& uiRoot) {
    // An anchor that is already in refs is kept with its own scale, which lets a scene supply its
    // own place for messages and makes a second call harmless to the first one's result.
    if (refs.labelParent) return;
    GameObject& anchor = world.CreateObject("LabelParent", &uiRoot.transform());
    // The scale sits on the anchor, so messages below it can keep their sizes in plain units, and
    // their pop-up still ends at a local scale of 1.
    anchor.transform().SetLocalScale(Vector3(kMessageScale));
    refs.labelParent = &anchor;
}

}  // namespace

// Best scores and the first round's hint run whether or not the head-up display is shown.
void BuildCoaching(World& world, GameObject& uiRoot) {
    // The components live on an object of their own outside the UI root. It stays active while the
    // hint itself is hidden, so DragHint can show the hint when it is due.
    GameObject& keeper = world.CreateObject("Coaching");
    keeper.AddComponent<BestScore>();
    auto& hint = keeper.AddComponent<DragHint>();
    GameObject& shown = world.CreateObject("DragHint", &uiRoot.transform());
    AnchorAt(shown, {0.5f, 0.5f}, {0.0f, 110.0f});
    GameObject& text = world.CreateObject("Text", &shown.transform());
    // 660 leaves 30 units on either side of an upright phone's 720. It only acts as a limit
    // together with ShrinkContent on the next line, since AddLabel lets text grow freely.
    AddLabel(text, 40, kWhite, kMessageDepth).width = 660.0f;
    text.GetComponent<UILabel>()->overflow = UILabelOverflow::ShrinkContent;
    text.AddComponent<UILocalize>().key = "Hint/Drag";
    // A fingertip pressing and sliding: a ring around a solid tip.
    GameObject& hand = world.CreateObject("Hand", &shown.transform());
    // Relative to the hint, which is centred 110 above the middle of the screen, so the hand rests
    // 40 above the middle.
    hand.transform().SetLocalPosition(Vector3(0.0f, -70.0f, 0.0f));
    AddDisc(hand, 56.0f, Color(1.0f, 1.0f, 1.0f, 0.35f), kMessageDepth);
    GameObject& core = world.CreateObject("Tip", &hand.transform());
    AddDisc(core, 30.0f, Color(1.0f, 0.92f, 0.8f, 1.0f), kMessageDepth + 1);
    // The hand is passed apart from the hint, so it can slide while the text stays still.
    hint.hint = &shown;
    hint.hand = &hand;
    shown.SetActive(false);
}

// The flash and the word of a goal against the keeper; the net is found when the first goal comes.
void BuildGoalMoment(World& world, GameObject& uiRoot) {
    // GoalMoment sits on the parent, which stays active; only the two children are switched off
    // below.
    GameObject& go = world.CreateObject("GoalMoment", &uiRoot.transform());
    auto& moment = go.AddComponent<GoalMoment>();
    // A red burst behind the word, not over the whole view: the posts and the gloves stay as they are.
    GameObject& flash = world.CreateObject("GoalFlash", &go.transform());
    flash.transform().SetLocalPosition(Vector3(0.0f, 40.0f, 0.0f));
    // 520 wide: inside the posts of an upright phone.
    UISprite& sprite = AddRounded(flash, 520.0f, 190.0f, 95.0f, Color(0.95f, 0.08f, 0.05f, 0.0f), kMessageDepth - 2);
    GameObject& word = world.CreateObject("GoalWord", &go.transform());
    word.transform().SetLocalPosition(Vector3(0.0f, 40.0f, 0.0f));
    // One depth above the flash and one below the messages, so a slogan shown at the same moment
    // is drawn over the word.
    UILabel& label = AddLabel(word, 120, Color(1.0f, 0.92f, 0.3f, 1.0f), kMessageDepth - 1);
    label.effectColor = Color(0.55f, 0.02f, 0.0f, 1.0f);
    word.AddComponent<UILocalize>().key = "Round/Goal";
    // The flash was made with an alpha of zero: switching the object on is not enough to see it,
    // its alpha has to be raised too.
    moment.flash = &sprite;
    moment.word = &label;
    // Hidden only after both pointers are stored, so GoalMoment can bring them back when a goal
    // comes.
    flash.SetActive(false);
    word.SetActive(false);
}

// The first three steps depend on each other: the UI root carries the message anchor, and
// BuildDisplay copies that anchor from refs. The later steps need just the world, refs and the
// root, and hang their objects under the root or in the world.
void BuildFeedback(World& world, GameSceneRefs& refs) {
    world.BeginBuild();
    GameObject& uiRoot = EnsureUiRoot(world, refs);
    EnsureMessageAnchor(world, refs, uiRoot);
    BuildDisplay(world, refs);
    BuildSounds(world);
    BuildHud(world, refs, uiRoot);
    BuildGoalMoment(world, uiRoot);
    BuildCoaching(world, uiRoot);
    world.EndBuild();
}

// For a scene that shows messages and plays sounds without a head-up display. It leaves
// refs.lifeLabel and refs.levelBar as they were, so code that runs with this variant must not
// count on them being set. The order of root, anchor and Display matters as in BuildFeedback.
void BuildMessagesAndSounds(World& world, GameSceneRefs& refs) {
    world.BeginBuild();
    GameObject& uiRoot = EnsureUiRoot(world, refs);
    EnsureMessageAnchor(world, refs, uiRoot);
    BuildDisplay(world, refs);
    BuildSounds(world);
    world.EndBuild();
}

}  // namespace sh
