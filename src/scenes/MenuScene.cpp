/*
 * Builds the Game scene's menus in code: a tree of panels under one MenuManager, with the settings
 * and the quit dialog beside them under the UI root. Each panel builder fills a PanelControl's
 * element list through PanelBuilder, which sets how an element enters and leaves, then hands the
 * panel to the manager. The settings are built before the main menu, whose gear button points at
 * them, and the quit dialog comes last, since it needs both the manager and ExitGame. Number
 * labels draw themselves when they come on and are then followed together through FollowEvery,
 * which skips its work while the values in the shared valueWatch stay the same.
 */
#include "scenes/MenuScene.h"
#include <cstring>
#include <string>

#include "feedback/FollowList.h"
#include "feedback/HudExtras.h"
#include "feedback/SoundIcon.h"
#include "menus/ExitGame.h"
#include "menus/FlowButtons.h"
#include "menus/GameSettings.h"
#include "menus/LanguageSelect.h"
#include "menus/MenuManager.h"
#include "menus/PanelControl.h"
#include "menus/ProgressBarCountdown.h"
#include "menus/UIElementControl.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/input/Input.h"
#include "platform/ui/UIAnchor.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UIProgressBar.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "round/DataManager.h"
#include "round/LevelManager.h"
#include "scenes/ButtonArt.h"
#include "scenes/GameScene.h"
#include "scenes/HouseAdsScene.h"
#include "scenes/Icons.h"
#include "scenes/SceneParts.h"
#include "scenes/Sounds.h"
#include "startup/StartupObjects.h"

namespace sh {

// ---- scene-bound helpers -------------------------------------------------------------------

int MenuValueLabel::ValueOf(Source source) {
    // Each case must agree with its line in FollowEvery. A label draws from here when it comes on
    // and from that table afterwards, so a difference between the two would make its number jump
    // one turn after it appears.
    switch (source) {
        case Source::TotalCoins:
            return DataManager::totalCoins;
        case Source::Level:
            return LevelManager::CurrentLevel;
        case Source::Score:
            return DataManager::score;
        case Source::RoundCoins:
            return DataManager::collectedCoins;
        case Source::SoundSetting:
            return GameSettings::SoundOn ? 1 : 0;
        case Source::BestArcade:
            return BestScore::Best(GameMode::Arcade);
        case Source::BestEndless:
            return BestScore::Best(GameMode::Endless);
        case Source::BestOfMode:
            return BestScore::Best(DataManager::mode);
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can still
    // warn when a new source is left out.
    return 0;
}

namespace {
// Every source's value at the labels' last turn; a label that comes on shows its value at once, and
// the next turn looks at every label again, since the values may have moved on since that turn.
struct ValueWatch {
    // Indexed by the Source value. kSources comes from BestOfMode, the last enumerator (7 + 1 =
    // 8), so a source added after it would index past the end unless kSources moves with it.
    int seen[MenuValueLabel::kSources] = {};
    // Starts true because the zeros in `seen` are not real readings: with every value still 0, the
    // first comparison would match and the turn would be skipped.
    bool newcomer = true;
};
// One watch shared by every label, which is why a single label coming on makes the next turn visit
// all of them.
ValueWatch valueWatch;
}  // namespace

// Reads each source once, compares the whole set with the last turn's, and walks the labels only
// on a difference. Each pointer must have been stored as a MenuValueLabel*, since the cast back
// from void* neither checks nor adjusts it.
void MenuValueLabel::FollowEvery(void* const* labels, size_t count) {
    // Not initialised, so every source needs its assignment below: a slot left out would put an
    // undefined number into the comparison and onto its labels.
    int now[kSources];
    auto at = [&](Source s) -> int& { return now[static_cast<int>(s)]; };
    at(Source::TotalCoins) = DataManager::totalCoins;
    at(Source::Level) = LevelManager::CurrentLevel;
    at(Source::Score) = DataManager::score;
    at(Source::RoundCoins) = DataManager::collectedCoins;
    at(Source::SoundSetting) = GameSettings::SoundOn ? 1 : 0;
    at(Source::BestArcade) = BestScore::Best(GameMode::Arcade);
    at(Source::BestEndless) = BestScore::Best(GameMode::Endless);
    at(Source::BestOfMode) = BestScore::Best(DataManager::mode);  // the same as ValueOf, source by source
    // Comparing bytes is exact here because both sides are plain int arrays without padding. If
    // the score goes from 120 to 130, one slot differs and all labels are visited, but only those
    // on Score, or on another value that moved, are rewritten.
    if (!valueWatch.newcomer && std::memcmp(now, valueWatch.seen, sizeof now) == 0) return;
    std::memcpy(valueWatch.seen, now, sizeof now);
    // Cleared before the loop, not after it, so that a label coming on while the loop runs can set
    // it again and still get its full turn next time.
    valueWatch.newcomer = false;
    for (size_t i = 0; i < count; ++i) {
        auto* label = static_cast<MenuValueLabel*>(labels[i]);
        const int v = now[static_cast<int>(label->source)];
        if (v != label->shown_) label->Show(v);
    }
}

void MenuValueLabel::ResetStatics() {
    // Brings `newcomer` back to true as well as zeroing the values, so the first turn after a
    // reset visits every label.
    valueWatch = ValueWatch{};
}

SH_REGISTER_STATICS(&MenuValueLabel::ResetStatics);

void MenuValueLabel::OnEnable() {
    // Means "nothing shown yet" and forces the draw in Follow even if the number is the one shown
    // before the label went off. A source must therefore not use -1 as a real value.
    shown_ = -1;
    Follow();
    // The list is remembered so that OnDisable leaves the very one joined here, whatever Current()
    // returns by then.
    lists_ = &FollowLists::Current();
    lists_->Join(this);
    // Without this a label could stick. Say the last turn saw a score of 10, the label comes on at
    // 20 and draws 20, and the score is back at 10 by the next turn: the values equal `seen`, the
    // turn is skipped and the label keeps 20.
    valueWatch.newcomer = true;
}

void MenuValueLabel::OnDisable() {
    // The check and the reset below make a second call, or one with no OnEnable before it, do
    // nothing.
    if (lists_) lists_->Leave(this);
    lists_ = nullptr;
}

// The path for a single label: it reads just its own source, where FollowEvery reads them all once
// for the whole list.
void MenuValueLabel::Follow() {
    const int v = ValueOf(source);
    if (v != shown_) Show(v);
}

void MenuValueLabel::Show(int v) {
    shown_ = v;
    // The sound row shows a term, not a number. Setting the key and not the text leaves the
    // wording to UILocalize, so it follows the language in force.
    if (source == Source::SoundSetting) {
        if (auto* loc = GetComponent<UILocalize>()) loc->SetKey(v ? "Menu/Sound On" : "Menu/Sound Off");
        return;
    }
    if (auto* label = GetComponent<UILabel>()) label->text = std::to_string(v);
}

void LanguageMark::Update() {
    const bool on = static_cast<int>(GameSettings::currentLanguage) == language;
    // The mark has to be another object than the one carrying this component: if it switched off
    // its own object, Update would stop with it and could not switch it on again. Comparing with
    // activeSelf first limits SetActive to real changes.
    if (GameObject* m = mark.get(); m && m->activeSelf() != on) m->SetActive(on);
}

void NewBestMark::Update() {
    const bool on = BestScore::beatenThisRound;
    if (GameObject* m = mark.get(); m && m->activeSelf() != on) m->SetActive(on);
}

void HideOnStart::Start() {
    gameObject().SetActive(false);
}

namespace {

// ---- layout (UI units: 720 span the screen height, origin at the centre, y up) ----------------
// Flying elements leave toward their nearest edge: vertical moves clear the screen from anywhere,
// sideways moves only from their own half, which holds from a 16:9 window to a 19.5:9 phone.
constexpr int kMenuDepth = 60;     // above the head-up display
// The layers given here run from 90 (shade) to 93 (captions, icons), clear of the panels, whose
// own run from 58 (shade) to 61 (captions). New layers must keep that gap for the dialogs to cover
// the menus.
constexpr int kOverlayDepth = 90;  // the quit dialog and the settings
// Also the time the game-over panel waits before it comes in, so a change here moves both
// together.
constexpr float kFly = 0.45f;      // seconds for a panel element to fly in or out
// The step in delay between neighbouring elements: the main menu's third button waits 3 * 0.06 =
// 0.18 s and, with 0.45 s of flight, is in place after 0.63 s.
constexpr float kStagger = 0.06f;

// One palette: every face dark enough for a white caption in each of its states (hover darkens).
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kGold{1.0f, 0.84f, 0.2f, 1.0f};
const Color kDim{0.0f, 0.0f, 0.0f, 0.6f};
const Color kCard{0.08f, 0.12f, 0.3f, 0.92f};
const Color kOpaqueCard{0.08f, 0.12f, 0.3f, 1.0f};
const Color kButton{0.12f, 0.42f, 0.85f, 1.0f};
const Color kButtonAlt{0.12f, 0.55f, 0.26f, 1.0f};
const Color kButtonWarm{0.85f, 0.4f, 0.06f, 1.0f};
const Color kButtonGrey{0.33f, 0.35f, 0.42f, 1.0f};
constexpr float kShadeSize = 6000.0f;  // covers any screen, landscape or upright

// Alpha is left alone, so a darkened button does not turn see-through. Nothing is clamped: a
// factor above 1 could push a channel past 1.
Color Scaled(const Color& c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Places an object at a point of the screen (see UIAnchor): (0,1) is the top left corner.
UIAnchor& Anchor(GameObject& go, Vector2 anchor, Vector2 offset) {
    auto& a = go.AddComponent<UIAnchor>();
    a.anchor = anchor;
    a.offset = offset;
    // Applied at once, so the object already stands at its anchored place when the caller goes on.
    // The callers here anchor an element before they pass it to Fly.
    a.Apply();
    return a;
}

UILabel& AddLabel(GameObject& go, int fontSize, const Color& color, int depth, float width = 600.0f) {
    return ShadowLabel(go, fontSize, color, depth, width);
}

GameObject& Text(World& world, GameObject& parent, const std::string& name, Vector3 pos,
                 const std::string& term, int fontSize, int depth, float width = 600.0f,
                 const Color& color = kWhite) {
    GameObject& go = Node(world, parent, name, pos);
    AddLabel(go, fontSize, color, depth, width);
    // The term is a lookup key and not the words themselves; UILocalize owns this label's text, so
    // a text set by hand does not belong here.
    go.AddComponent<UILocalize>().key = term;
    return go;
}

GameObject& Number(World& world, GameObject& parent, const std::string& name, Vector3 pos,
                   MenuValueLabel::Source source, int fontSize, int depth, const Color& color = kGold) {
    GameObject& go = Node(world, parent, name, pos);
    AddLabel(go, fontSize, color, depth, 240.0f);
    go.AddComponent<MenuValueLabel>().source = source;
    return go;
}

UISprite& Sprite(GameObject& go, float w, float h, const Color& color, int depth,
                 UISpriteKind kind = UISpriteKind::Rounded) {
    auto& s = go.AddComponent<UISprite>();
    s.kind = kind;
    s.width = w;
    s.height = h;
    s.color = color;
    s.depth = depth;
    // A default only: callers change it through the returned reference, as the progress bar does
    // (8) and the frame around the current language (24).
    s.cornerRadius = 18.0f;
    return s;
}

// A clickable rounded card with a localized caption; the caller adds the component that acts.
GameObject& Button(World& world, GameObject& parent, const std::string& name, Vector3 pos, Vector2 size,
                   const Color& color, const std::string& term, int depth, int fontSize = 38) {
    GameObject& go = Node(world, parent, name, pos);
    Sprite(go, size.x, size.y, color, depth);
    go.AddComponent<UIBoxCollider>();
    // Tints darker, never paler, so the white caption stays readable under the pointer.
    auto& button = go.AddComponent<UIButton>();
    // For the blue button the blue channel goes from 0.85 to about 0.70 under the pointer and
    // about 0.55 when pressed.
    button.hover = Scaled(color, 0.82f);
    button.pressed = Scaled(color, 0.65f);
    DressButton(world, go, size, color, depth);
    // An empty term gives a button without a caption, as for the pause button, which carries an
    // icon. The caption is 20 units narrower than the card, 10 on each side, and one layer above
    // it. Its name matters: the settings look the child up as "Caption".
    if (!term.empty())
        Text(world, go, "Caption", {0.0f, 0.0f, 0.0f}, term, fontSize, depth + 1, size.x - 20.0f);
    return go;
}

// A full-screen shade behind a panel, wide enough for any landscape screen.
GameObject& Shade(World& world, GameObject& parent, int depth) {
    GameObject& go = Node(world, parent, "Shade", {0.0f, 0.0f, 0.0f});
    Sprite(go, kShadeSize, kShadeSize, kDim, depth, UISpriteKind::Solid);
    return go;
}

// Carries one panel through its build. An object becomes part of the panel's showing and hiding
// only through Fly or OnOff, which add it to the element list; a child made without either just
// follows its parent. It holds references, so it must not outlive the world or the panel.
struct PanelBuilder {
    World& world;
    PanelControl& panel;
    float arriveAfter = 0.0f;  // added to every element's delay in

    UIElementControl& Fly(GameObject& go, UIMoveDirection dir, float delay = 0.0f) {
        auto& e = go.AddComponent<UIElementControl>();
        e.moveStyle = UIMoveStyle::FlyInOut;
        e.direction = dir;
        e.showTime = kFly;
        // Read at the time of the call, so arriveAfter has to be set before the panel's first Fly.
        // On the game-over panel the buttons get 0.45 + 3 * 0.06 = 0.63 s.
        e.showDelayTime = arriveAfter + delay;
        // No stagger on the way out: all flying elements leave together, so a panel is gone one
        // kFly after it starts to hide. The game-over panel's wait counts on this.
        e.hideDelayTime = 0.0f;
        panel.elements.push_back(&e);
        return e;
    }
    // Starts off, as every on-off element of a hidden panel is.
    UIElementControl& OnOff(GameObject& go) {
        auto& e = go.AddComponent<UIElementControl>();
        e.moveStyle = UIMoveStyle::OnOff;
        panel.elements.push_back(&e);
        go.SetActive(false);
        return e;
    }
    GameObject& root() { return panel.gameObject(); }
};

// The builder comes back by value but refers to the component in the world, so its copies all fill
// the same panel.
PanelBuilder Panel(World& world, GameObject& menus, const std::string& name) {
    GameObject& go = Node(world, menus, name, {0.0f, 0.0f, 0.0f});
    auto& p = go.AddComponent<PanelControl>();
    p.flySound = SoundBank::PanelFly();
    return PanelBuilder{world, p};
}

void BuildMainMenu(World& world, GameObject& menus, MenuManager& mm, LanguageSelect& settings) {
    PanelBuilder b = Panel(world, menus, "MainMenu");
    const int d = kMenuDepth;
    // The title keeps to the top; upright, it moves down beside the column of buttons.
    GameObject& title = Text(world, b.root(), "Title", {0.0f, 230.0f, 0.0f}, "Sharing/Title", 84, d, 680.0f);
    // In landscape this is 130 below the top edge: 360 - 130 = 230, the height given to the node
    // above. Upright, the anchor is the screen's centre and the title stands 250 above it.
    Anchor(title, {0.5f, 1.0f}, {0.0f, -130.0f}).SetPortrait({0.5f, 0.5f}, {0.0f, 250.0f});
    b.Fly(title, UIMoveDirection::Up);
    const Vector2 big(380.0f, 92.0f);
    // Fly returns the element control, and gameObject() leads from it back to the button, so the
    // component that acts lands on the object that is clicked. The other panels chain their
    // buttons in the same way.
    b.Fly(Button(world, b.root(), "Arcade", {0.0f, 70.0f, 0.0f}, big, kButton, "Menu/Arcade", d),
          UIMoveDirection::Down, kStagger)
        .gameObject()
        .AddComponent<BtnArcade>();
    b.Fly(Button(world, b.root(), "Endless", {0.0f, -40.0f, 0.0f}, big, kButtonAlt, "Menu/Endless", d),
          UIMoveDirection::Down, 2 * kStagger)
        .gameObject()
        .AddComponent<BtnEndless>();
    b.Fly(Button(world, b.root(), "Store", {0.0f, -150.0f, 0.0f}, big, kButtonWarm, "Menu/Store", d),
          UIMoveDirection::Down, 3 * kStagger)
        .gameObject()
        .AddComponent<BtnStore>();

    // The bottom corners, in from the edges whatever the screen's shape.
    const Vector2 small(230.0f, 72.0f);
    GameObject& free = Button(world, b.root(), "FreeCoins", {-500.0f, -250.0f, 0.0f}, small, kButtonWarm,
                              "Menu/Free Coins", d, 30);
    free.AddComponent<UIClickAction>().onClick = [] {
        MenuManager::EnterMenuState(MenuState::FreeCoinsMenu);
    };
    // Agrees with the node's own position on a 16:9 screen, 1280 by 720 units: -640 + 140 = -500
    // and -360 + 110 = -250. On other shapes the anchor keeps the distance to the corner.
    Anchor(free, {0.0f, 0.0f}, {140.0f, 110.0f});
    b.Fly(free, UIMoveDirection::Left, 2 * kStagger);
    GameObject& gear = Button(world, b.root(), "Settings", {500.0f, -250.0f, 0.0f}, small, kButtonGrey,
                              "Menu/Settings", d, 30);
    gear.AddComponent<BtnSetting>().languageSelect = &settings;
    // Each builder that places icons registers them itself, so none depends on another having run
    // before. One build thus calls this three times, and it has to bear repeating.
    icons::Register();
    // -115 + 26 = -89: the icon's place is measured from the button's left edge, so it stays there
    // if the button's width changes.
    ButtonIcon(world, gear, icons::kSettings, -small.x * 0.5f + 26.0f, 30.0f, d + 1);
    Anchor(gear, {1.0f, 0.0f}, {-140.0f, 110.0f});
    b.Fly(gear, UIMoveDirection::Right, 2 * kStagger);

    // Balance and level, top left.
    GameObject& info = Node(world, b.root(), "Info", {-500.0f, 230.0f, 0.0f});
    Sprite(info, 260.0f, 176.0f, kCard, d);
    struct Row {
        const char* name;
        const char* term;
        MenuValueLabel::Source source;
    };
    // Four rows, 40 apart, stand at 60, 20, -20 and -60, which leaves 28 units to the card's edges
    // at 88 and -88. A fifth row would need a taller card and a higher start.
    float rowY = 60.0f;
    for (const Row& r : {Row{"TotalCoins", "Menu/Coins", MenuValueLabel::Source::TotalCoins},
                         Row{"Level", "Menu/Level", MenuValueLabel::Source::Level},
                         Row{"BestArcade", "Menu/Best Arcade", MenuValueLabel::Source::BestArcade},
                         Row{"BestEndless", "Menu/Best Endless", MenuValueLabel::Source::BestEndless}}) {
        GameObject& caption = Text(world, info, std::string(r.name) + "Caption", {-50.0f, rowY, 0.0f}, r.term,
                                   24, d + 1, 140.0f);
        caption.GetComponent<UILabel>()->alignment = UILabelAlignment::Left;
        // Narrower than Number's usual 240, to fit beside the caption: the caption's box spans
        // -120 to 20 and the number's 30 to 120, inside a card reaching from -130 to 130.
        Number(world, info, r.name, {75.0f, rowY, 0.0f}, r.source, 26, d + 1).GetComponent<UILabel>()->width =
            90.0f;
        rowY -= 40.0f;
    }
    Anchor(info, {0.0f, 1.0f}, {150.0f, -108.0f});
    b.Fly(info, UIMoveDirection::Left);

    GameObject& version = Node(world, b.root(), "Version", {500.0f, -320.0f, 0.0f});
    AddLabel(version, 22, Color(1.0f, 1.0f, 1.0f, 0.7f), d, 220.0f);
    version.AddComponent<VersionDisplay>();
    Anchor(version, {1.0f, 0.0f}, {-130.0f, 30.0f});
    b.Fly(version, UIMoveDirection::Right);
    AddHouseAdsButton(world, b.root(), b.panel);
    mm.mainMenu = &b.panel;
}

void BuildPlayingMenu(World& world, GameObject& menus, MenuManager& mm, GameSceneRefs& refs) {
    PanelBuilder b = Panel(world, menus, "PlayingMenu");
    GameObject& pause =
        Button(world, b.root(), "Pause", {-330.0f, 300.0f, 0.0f}, {84.0f, 84.0f}, kCard, "", kMenuDepth);
    icons::Register();
    ButtonIcon(world, pause, icons::kPause, 0.0f, 56.0f, kMenuDepth + 1);
    pause.AddComponent<BtnPause>();
    Anchor(pause, {0.0f, 1.0f}, {62.0f, -62.0f});
    b.Fly(pause, UIMoveDirection::Up);

    // The head-up display (score, lives or level bar, coins) is shown with this panel only.
    GameObject* hud = refs.hud.get();
    // Without a display in the refs, the parent of the life label is taken for it. Each link is
    // tested, and a scene with neither still gets its playing menu, with the pause button alone.
    if (!hud && refs.lifeLabel && refs.lifeLabel->transform().parent())
        hud = &refs.lifeLabel->transform().parent()->gameObject();
    if (hud) {
        // Written back so that later users of the refs find the display even when it was reached
        // through the life label.
        refs.hud = hud;
        hud->transform().SetParent(&b.root().transform());
        // Set up by hand and not with b.OnOff, which would switch the display off right here,
        // before the components under it have woken.
        auto& e = hud->AddComponent<UIElementControl>();
        e.moveStyle = UIMoveStyle::OnOff;
        b.panel.elements.push_back(&e);
        hud->AddComponent<HideOnStart>();  // its level track wakes with the scene first
    }
    mm.playingMenu = &b.panel;
}

// The shade, a card and a title, common to the panels over the pitch.
void Backdrop(PanelBuilder& b, const std::string& title, float cardHeight) {
    // The shade sits on layer 58 and the card on 59, under the panel's content on 60. The shade is
    // an on-off element and takes no delay from arriveAfter; the card and the title do.
    b.OnOff(Shade(b.world, b.root(), kMenuDepth - 2));
    // Centred 10 below the middle: a card 420 high spans 200 down to -220, so the title at 220
    // sits across its top edge.
    GameObject& card = Node(b.world, b.root(), "Card", {0.0f, -10.0f, 0.0f});
    Sprite(card, 620.0f, cardHeight, kOpaqueCard, kMenuDepth - 1);
    b.Fly(card, UIMoveDirection::Down);
    b.Fly(Text(b.world, b.root(), "Title", {0.0f, 220.0f, 0.0f}, title, 64, kMenuDepth, 600.0f),
          UIMoveDirection::Up);
}

void BuildPauseMenu(World& world, GameObject& menus, MenuManager& mm) {
    PanelBuilder b = Panel(world, menus, "PauseMenu");
    Backdrop(b, "Menu/Pause", 420.0f);
    const Vector2 size(360.0f, 86.0f);
    b.Fly(Button(world, b.root(), "Resume", {0.0f, 90.0f, 0.0f}, size, kButtonAlt, "Menu/Resume", kMenuDepth),
          UIMoveDirection::Down, kStagger)
        .gameObject()
        .AddComponent<BtnResume>();
    b.Fly(Button(world, b.root(), "Restart", {0.0f, -20.0f, 0.0f}, size, kButton, "Menu/Restart", kMenuDepth),
          UIMoveDirection::Down, 2 * kStagger)
        .gameObject()
        .AddComponent<BtnRestart>();
    b.Fly(Button(world, b.root(), "MainMenu", {0.0f, -130.0f, 0.0f}, size, kButtonGrey, "Menu/Main Menu",
                 kMenuDepth),
          UIMoveDirection::Down, 3 * kStagger)
        .gameObject()
        .AddComponent<BtnMainMenu>();
    mm.pauseMenu = &b.panel;
}

void ScoreLine(PanelBuilder& b, const std::string& name, float y, const std::string& term,
               MenuValueLabel::Source source, float delay) {
    GameObject& line = Node(b.world, b.root(), name, {0.0f, y, 0.0f});
    Text(b.world, line, "Caption", {-110.0f, 0.0f, 0.0f}, term, 36, kMenuDepth, 260.0f);
    Number(b.world, line, "Value", {130.0f, 0.0f, 0.0f}, source, 44, kMenuDepth);
    // The whole line is one element, so the caption and its number travel together.
    b.Fly(line, UIMoveDirection::Down, delay);
}

void BuildGameOverMenu(World& world, GameObject& menus, MenuManager& mm) {
    PanelBuilder b = Panel(world, menus, "GameOverMenu");
    // It always follows the double-reward offer: it comes in once the offer has flown out.
    b.arriveAfter = kFly;
    Backdrop(b, "Menu/Game Over", 420.0f);
    GameObject& newBest = Node(world, b.root(), "NewBest", {0.0f, 150.0f, 0.0f});
    GameObject& newBestText =
        Text(world, newBest, "Text", {0.0f, 0.0f, 0.0f}, "Menu/New Best", 32, kMenuDepth, 400.0f, kGold);
    // The component sits on the parent, which stays on and flies with the panel, while only the
    // text under it is switched. That way it keeps updating while the text is hidden.
    newBest.AddComponent<NewBestMark>().mark = &newBestText;
    b.Fly(newBest, UIMoveDirection::Up, kStagger);
    ScoreLine(b, "Score", 95.0f, "Menu/Score", MenuValueLabel::Source::Score, kStagger);
    ScoreLine(b, "Best", 35.0f, "Menu/Best", MenuValueLabel::Source::BestOfMode, kStagger);
    ScoreLine(b, "Coins", -25.0f, "Menu/Coins Earned", MenuValueLabel::Source::RoundCoins, 2 * kStagger);
    const Vector2 size(270.0f, 86.0f);
    b.Fly(Button(world, b.root(), "Restart", {-150.0f, -140.0f, 0.0f}, size, kButton, "Menu/Restart",
                 kMenuDepth),
          UIMoveDirection::Down, 3 * kStagger)
        .gameObject()
        .AddComponent<BtnRestart>();
    b.Fly(Button(world, b.root(), "MainMenu", {150.0f, -140.0f, 0.0f}, size, kButtonGrey, "Menu/Main Menu",
                 kMenuDepth),
          UIMoveDirection::Down, 3 * kStagger)
        .gameObject()
        .AddComponent<BtnMainMenu>();
    mm.gameOverMenu = &b.panel;
}

void BuildDoubleRewardMenu(World& world, GameObject& menus, MenuManager& mm) {
    PanelBuilder b = Panel(world, menus, "DoubleRewardMenu");
    Backdrop(b, "Menu/Double Reward", 440.0f);
    b.Fly(Text(world, b.root(), "Info", {0.0f, 120.0f, 0.0f}, "Menu/Double Reward Info", 28, kMenuDepth,
               560.0f),
          UIMoveDirection::Down, kStagger);
    // The coins of the round just played, though the caption uses the same term as the balance on
    // the main menu.
    ScoreLine(b, "Coins", 50.0f, "Menu/Coins", MenuValueLabel::Source::RoundCoins, kStagger);
    // Stays in view and does nothing until there are adverts to watch.
    b.Fly(Button(world, b.root(), "WatchVideo", {0.0f, -60.0f, 0.0f}, {360.0f, 86.0f}, kButtonWarm,
                 "Menu/Watch video", kMenuDepth),
          UIMoveDirection::Down, 2 * kStagger);

    // The countdown sits on an on-off element, so it stops counting when the offer hides.
    GameObject& bar = Node(world, b.root(), "Countdown", {0.0f, -170.0f, 0.0f});
    Sprite(Node(world, bar, "Background", {0.0f, 0.0f, 0.0f}), 420.0f, 24.0f,
           Color(0.05f, 0.05f, 0.05f, 0.8f), kMenuDepth, UISpriteKind::Rounded)
        .cornerRadius = 8.0f;
    UISprite& fill = Sprite(Node(world, bar, "Foreground", {-210.0f, 0.0f, 0.0f}), 420.0f, 24.0f, kGold,
                            kMenuDepth + 1, UISpriteKind::Rounded);
    fill.cornerRadius = 8.0f;
    // With the pivot on its left end and the node at -210, the fill starts at the background's
    // left edge (420 / 2 = 210) and changes length only on the right.
    fill.pivot = UIPivot::Left;
    bar.AddComponent<UIProgressBar>().SetForeground(&fill);
    bar.AddComponent<ProgressBarCountdown>().countDownTime = 3.0f;
    b.OnOff(bar);
    mm.doubleRewardMenu = &b.panel;
}

void BuildFreeCoinsMenu(World& world, GameObject& menus, MenuManager& mm) {
    PanelBuilder b = Panel(world, menus, "FreeCoinsMenu");
    Backdrop(b, "Menu/Free Coins", 420.0f);
    b.Fly(Text(world, b.root(), "Info", {0.0f, 100.0f, 0.0f}, "Menu/Watch Video For Coins", 30, kMenuDepth,
               560.0f),
          UIMoveDirection::Down, kStagger);
    b.Fly(Button(world, b.root(), "WatchVideo", {0.0f, -10.0f, 0.0f}, {360.0f, 86.0f}, kButtonWarm,
                 "Menu/Watch video", kMenuDepth),
          UIMoveDirection::Down, 2 * kStagger);
    GameObject& back = Button(world, b.root(), "Back", {0.0f, -130.0f, 0.0f}, {300.0f, 80.0f}, kButtonGrey,
                              "Menu/Back", kMenuDepth);
    // Goes through the static entry, so the click needs no handle on the manager; the free-coins
    // button on the main menu does the same.
    back.AddComponent<UIClickAction>().onClick = [] { MenuManager::EnterMenuState(MenuState::MainMenu); };
    b.Fly(back, UIMoveDirection::Down, 3 * kStagger);
    mm.freeCoinsMenu = &b.panel;
}

// Made under the UI root, outside the panels' group, and without a PanelControl: it is shown and
// hidden by switching the object itself.
GameObject& BuildQuitDialog(World& world, GameObject& uiRoot, MenuManager& mm, ExitGame& exit) {
    GameObject& dialog = Node(world, uiRoot, "QuitDialog", {0.0f, 0.0f, 0.0f});
    Sprite(Node(world, dialog, "Shade", {0.0f, 0.0f, 0.0f}), kShadeSize, kShadeSize, kDim, kOverlayDepth,
           UISpriteKind::Solid);
    Sprite(Node(world, dialog, "Card", {0.0f, 0.0f, 0.0f}), 560.0f, 300.0f, kOpaqueCard, kOverlayDepth + 1);
    Text(world, dialog, "Question", {0.0f, 70.0f, 0.0f}, "Menu/Quit?", 44, kOverlayDepth + 2, 520.0f);
    GameObject& yes = Button(world, dialog, "Yes", {-130.0f, -60.0f, 0.0f}, {200.0f, 80.0f}, kButtonWarm,
                             "Menu/Yes", kOverlayDepth + 2);
    // The click comes long after this function has returned, so the lambda keeps a handle and
    // tests it, where a captured reference could dangle.
    Handle<ExitGame> exitHandle(&exit);
    yes.AddComponent<UIClickAction>().onClick = [exitHandle] {
        if (exitHandle) exitHandle->DoQuit();
    };
    GameObject& no = Button(world, dialog, "No", {130.0f, -60.0f, 0.0f}, {200.0f, 80.0f}, kButtonAlt,
                            "Menu/No", kOverlayDepth + 2);
    Handle<GameObject> dialogHandle(&dialog);
    Handle<MenuManager> mmHandle(&mm);
    no.AddComponent<UIClickAction>().onClick = [dialogHandle, mmHandle] {
        if (dialogHandle) dialogHandle->SetActive(false);
        // "No" also asks the manager for the main-menu state, so hiding the dialog is not enough
        // to undo what opening it began.
        if (mmHandle) mmHandle->EnterMainMenuStateNonStatic();
    };
    dialog.SetActive(false);
    return dialog;
}

// The settings: sound and the three languages. The UI camera is off while it is open, so its
// controls are dispatched by the selection itself.
LanguageSelect& BuildSettings(World& world, GameObject& uiRoot) {
    GameObject& overlay = Node(world, uiRoot, "Settings", {0.0f, 0.0f, 0.0f});
    auto& select = overlay.AddComponent<LanguageSelect>();
    Handle<GameObject> overlayHandle(&overlay);
    // Captures by reference, which holds only because the helper is used within this function. The
    // click functions passed to it live on in their components and must capture by value.
    auto option = [&](const std::string& name, Vector3 pos, Vector2 size, const Color& color,
                      const std::string& term, std::function<void()> fn) -> GameObject& {
        GameObject& go = Button(world, overlay, name, pos, size, color, term, kOverlayDepth + 2, 34);
        go.AddComponent<LanguageSelectOption>().onClick = std::move(fn);
        return go;
    };
    // Opaque, so nothing of the menu behind shows through the settings.
    Sprite(Node(world, overlay, "Shade", {0.0f, 0.0f, 0.0f}), kShadeSize, kShadeSize, Color(0, 0, 0, 0.75f),
           kOverlayDepth, UISpriteKind::Solid);
    Sprite(Node(world, overlay, "Card", {0.0f, -10.0f, 0.0f}), 640.0f, 560.0f, kOpaqueCard,
           kOverlayDepth + 1);
    Text(world, overlay, "Title", {0.0f, 220.0f, 0.0f}, "Menu/Settings", 56, kOverlayDepth + 2, 600.0f);
    // The term is only the starting caption: the MenuValueLabel added next sets the one that fits
    // the current setting each time it comes on.
    GameObject& sound = option("Sound", {0.0f, 120.0f, 0.0f}, {360.0f, 76.0f}, kButtonAlt, "Menu/Sound On",
                               [] { GameSettings::SetSoundOn(!GameSettings::SoundOn); });
    // Added to the caption and not to the button, since Show looks for the UILocalize on its own
    // object. It relies on the child's name in Button and on the term not being empty.
    sound.transform().Find("Caption")->gameObject().AddComponent<MenuValueLabel>().source =
        MenuValueLabel::Source::SoundSetting;
    icons::Register();
    auto& speaker = ButtonIcon(world, sound, icons::kSoundOn, -150.0f, 40.0f, kOverlayDepth + 3)
                        .AddComponent<SoundIcon>();
    speaker.onSprite = icons::kSoundOn;
    speaker.offSprite = icons::kSoundOff;
    Text(world, overlay, "LanguageCaption", {0.0f, 45.0f, 0.0f}, "Menu/Language", 32, kOverlayDepth + 2,
         400.0f);
    Handle<LanguageSelect> selectHandle(&select);
    struct Choice {
        const char* name;
        const char* term;
        const char* code;
        GameSettings::Language language;
        float y;
    };
    for (const Choice& c :
         {Choice{"English", "Menu/English", "en", GameSettings::Language::English, -25.0f},
          Choice{"Chinese", "Menu/Chinese", "zh-CN", GameSettings::Language::Chinese, -105.0f},
          Choice{"Korean", "Menu/Korean", "ko", GameSettings::Language::Korean, -185.0f}}) {
        // Copies for the lambda, because `c` refers to a list that is gone once the loop ends.
        const std::string code = c.code;
        const GameSettings::Language language = c.language;
        GameObject& choice =
            option(c.name, {0.0f, c.y, 0.0f}, {360.0f, 68.0f}, kButton, c.term,
                   [selectHandle, overlayHandle, code, language] {
                       // The same choice in two forms: the enum value, which LanguageMark compares
                       // with, and the code for the selection. Each row of the table must keep the
                       // two in step.
                       GameSettings::SetLanguage(language);
                       if (selectHandle) selectHandle->SetCurrentLanguage(code);
                       if (overlayHandle)
                           overlayHandle->SetActive(false);  // back to the menu, now in that language
                   });
        // The language in force: a gold frame around its button and a tick before its name.
        GameObject& mark = Node(world, choice, "Current", {0.0f, 0.0f, 0.0f});
        // 16 units larger than the button both ways and one layer below it, so an 8-unit rim shows
        // all round. Rows are 80 apart and buttons 68 high, so the rim ends 4 units short of the
        // next button.
        Sprite(mark, 376.0f, 84.0f, kGold, kOverlayDepth + 1).cornerRadius = 24.0f;
        GameObject& tick = Node(world, mark, "Tick", {-150.0f, 0.0f, 0.0f});
        // Plain text without a UILocalize, so a change of language leaves the tick as it is.
        AddLabel(tick, 34, kGold, kOverlayDepth + 3, 40.0f).text = "\u2713";
        auto& marker = choice.AddComponent<LanguageMark>();
        marker.language = static_cast<int>(language);
        // The tick is a child of the frame, so this one switch turns both on and off.
        marker.mark = &mark;
    }
    option("Close", {250.0f, 220.0f, 0.0f}, {110.0f, 60.0f}, kButtonGrey, "Menu/Close", [overlayHandle] {
        if (overlayHandle) overlayHandle->SetActive(false);
    });
    // Hidden once everything is in place. The LanguageSelect returned to the caller sits on this
    // same hidden object.
    overlay.SetActive(false);
    return select;
}

}  // namespace

MenuSceneObjects BuildMenusWithObjects(World& world, GameSceneRefs& refs) {
    // Many components get their fields only after AddComponent returns, such as a label's source
    // or a mark's object. Their OnEnable reads those fields, so the components must not wake
    // before they are filled in: a label would first draw the default source.
    world.BeginBuild();
    GameObject& uiRoot = EnsureUiRoot(world, refs);
    GameObject& menus = Node(world, uiRoot, "Menus", {0.0f, 0.0f, 0.0f});
    auto& mm = menus.AddComponent<MenuManager>();
    auto& exit = menus.AddComponent<ExitGame>();

    // Must come before the main menu, which stores a pointer to it in the gear button.
    LanguageSelect& settings = BuildSettings(world, uiRoot);
    BuildMainMenu(world, menus, mm, settings);
    BuildPlayingMenu(world, menus, mm, refs);
    BuildPauseMenu(world, menus, mm);
    BuildGameOverMenu(world, menus, mm);
    BuildDoubleRewardMenu(world, menus, mm);
    BuildFreeCoinsMenu(world, menus, mm);
    GameObject& quit = BuildQuitDialog(world, uiRoot, mm, exit);
    // Closes the circle: the dialog's "Yes" needs `exit` to be built, and `exit` needs the
    // finished dialog.
    exit.quitcanvas = &quit;
    world.EndBuild();
    // Filled by position, so the order must follow the members of MenuSceneObjects.
    return {&menus, &exit, &quit, &settings};
}

void BuildMenus(World& world, GameSceneRefs& refs) {
    // Only the returned handles are dropped; the objects themselves stay in the world.
    BuildMenusWithObjects(world, refs);
}

}  // namespace sh
