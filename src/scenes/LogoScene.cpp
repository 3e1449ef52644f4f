/*
 * Builds the logo screen, with its emblem, captions and loading bar, and makes the start-up
 * objects the game needs. OpenFirstScene is the way in: it either loads the logo scene, whose
 * builder sees to those objects, or makes them itself and goes straight to the game. With the
 * logo, a file-wide flag chooses between making them during the build and leaving them to a
 * component that waits for its second Update. The flag therefore has to be set before the logo
 * scene is built.
 */
#include "scenes/LogoScene.h"

#include "feedback/LoadingBar.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Statics.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAtlas.h"
#include "scenes/Icons.h"
#include "scenes/Sounds.h"
#include "startup/LogoManager.h"
#include "startup/OnlyOneOfThisObject.h"
#include "startup/StartupObjects.h"

namespace sh {
namespace {

// Narrow enough for an upright phone (405 units across); long titles shrink to fit.
constexpr float kCaptionWidth = 390.0f;
constexpr float kBarWidth = 360.0f;

void Caption(World& world, GameObject& parent, const char* name, float y, const char* term, int size,
             Color color) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    go.transform().SetLocalPosition(Vector3(0.0f, y, 0.0f));
    auto& l = go.AddComponent<UILabel>();
    l.fontSize = size;
    l.width = kCaptionWidth;
    l.overflow = UILabelOverflow::ShrinkContent;
    l.bold = true;
    // Room for one line with some slack: size 80 gives a height of 104, size 30 gives 39.
    l.height = static_cast<float>(size) * 1.3f;
    l.color = color;
    l.depth = 2;
    go.AddComponent<UILocalize>().key = term;
}

bool g_startupAfterFirstFrame = false;

// Makes the start-up objects once the logo has been drawn: its first Update comes before the
// scene's first frame is drawn, its second after.
class StartupObjectsLater : public Component {
  public:
    void Update() override {
        if (!updatedOnce_) {
            updatedOnce_ = true;
            return;
        }
        // Switched off before building, so no third Update can make a second set of objects.
        SetEnabled(false);
        BuildStartupObjects(World::Current());
    }

  private:
    bool updatedOnce_ = false;
};

void ResetLogoStatics() {
    g_startupAfterFirstFrame = false;
}
// Puts the flag back to false whenever the statics are reset, so one run's choice does not carry
// into the next.
SH_REGISTER_STATICS(&ResetLogoStatics);

}  // namespace

void SetStartupObjectsAfterFirstFrame(bool later) {
    g_startupAfterFirstFrame = later;
}

void BuildStartupObjects(World& world) {
    // Has its own pair because it is also called outside a scene build, from an Update and from
    // OpenFirstScene. When BuildLogoScene calls it, this pair nests inside that one.
    world.BeginBuild();
    // Analytics first, kept for the whole run: the start event below needs it.
    GameObject& ga = world.CreateObject("GameAnalytics");
    auto& once = ga.AddComponent<OnlyOneOfThisObject>();
    once.objectIdentifier = "GameAnalytics";
    once.dontDestroyOnLoad = true;
    ga.AddComponent<InitGA>();
    world.CreateObject("Initialize").AddComponent<Initialize>();
    world.CreateObject("UnlockFPS").AddComponent<UnlockFPS>();
    // Before any text: the logo speaks the player's language, not the desktop's.
    world.CreateObject("Language").AddComponent<ApplySavedLanguage>();
    world.EndBuild();
}

void OpenFirstScene(World& world, bool withLogo) {
    // If no logo scene is registered, the request for one is dropped and the game opens directly.
    if (withLogo && SceneManager::IsRegistered("Logo")) {
        SceneManager::LoadScene("Logo");
        return;
    }
    BuildStartupObjects(world);
    SceneManager::LoadScene("Game");
}

void BuildLogoScene(World& world) {
    world.BeginBuild();
    if (g_startupAfterFirstFrame)
        world.CreateObject("StartupLater").AddComponent<StartupObjectsLater>();
    else
        BuildStartupObjects(world);

    GameObject& root = world.CreateObject("UI Root");
    root.AddComponent<UIRoot>();
    root.AddComponent<UICamera>();
    GameObject& card = world.CreateObject("LogoCard", &root.transform());
    auto& back = card.AddComponent<UISprite>();
    back.kind = UISpriteKind::Solid;
    back.width = 4000.0f;
    back.height = 1000.0f;
    back.color = Color(0.05f, 0.16f, 0.1f, 1.0f);
    // Registers the name that the sprite below refers to. Building the scene again is harmless,
    // since a name already in the atlas is left alone.
    icons::RegisterEmblem();
    GameObject& emblem = world.CreateObject("Emblem", &card.transform());
    emblem.transform().SetLocalPosition(Vector3(0.0f, 120.0f, 0.0f));
    auto& picture = emblem.AddComponent<UISprite>();
    picture.kind = UISpriteKind::Texture;
    picture.spriteName = icons::kEmblem;
    picture.width = 240.0f;
    picture.height = 240.0f;
    picture.depth = 1;
    Caption(world, card, "Title", -50.0f, "Sharing/Title", 80, Color(1.0f));
    Caption(world, card, "Loading", -125.0f, "Menu/Loading...", 30, Color(1.0f, 1.0f, 1.0f, 0.7f));

    // The loading bar fills as the jingle plays.
    GameObject& bar = world.CreateObject("LoadingBar", &card.transform());
    bar.transform().SetLocalPosition(Vector3(0.0f, -175.0f, 0.0f));
    auto& track = bar.AddComponent<UISprite>();
    track.kind = UISpriteKind::Rounded;
    track.width = kBarWidth;
    track.height = 18.0f;
    track.cornerRadius = 9.0f;
    track.color = Color(0.0f, 0.0f, 0.0f, 0.45f);
    track.depth = 1;
    GameObject& fillGo = world.CreateObject("Fill", &bar.transform());
    // With its pivot at the left, the fill starts at -360 / 2 = -180, exactly on the track's left
    // end, and its length extends to the right from there.
    fillGo.transform().SetLocalPosition(Vector3(-kBarWidth * 0.5f, 0.0f, 0.0f));
    auto& fill = fillGo.AddComponent<UISprite>();
    fill.kind = UISpriteKind::Rounded;
    fill.pivot = UIPivot::Left;
    fill.width = kBarWidth;
    fill.height = 18.0f;
    fill.cornerRadius = 9.0f;
    fill.color = Color(0.98f, 0.78f, 0.18f, 1.0f);
    fill.depth = 2;
    auto& progress = bar.AddComponent<UISlider>();
    progress.SetForeground(&fill);
    // The fill is created at the full 360 units, so the value is set to zero here for the bar to
    // begin empty.
    progress.SetValue(0.0f);

    GameObject& logo = world.CreateObject("LogoManager");
    // One source shared by two components: LogoManager is given it together with the jingle, and
    // LoadingBar is given the same one to follow. It has to exist before either is wired.
    auto& audio = logo.AddComponent<AudioSource>();
    auto& loading = bar.AddComponent<LoadingBar>();
    loading.source = &audio;
    loading.bar = &progress;
    auto& manager = logo.AddComponent<LogoManager>();
    manager.myAudio = &audio;
    manager.logoSound = SoundBank::Logo();
    // Must match the name under which the game scene is registered, the same one OpenFirstScene
    // loads when it skips the logo.
    manager.nextLevelName = "Game";
    world.EndBuild();
}

// Registers the builder during static initialisation, before OpenFirstScene asks whether "Logo"
// exists.
static SceneRegistrar g_logoScene("Logo", &BuildLogoScene);

}  // namespace sh
