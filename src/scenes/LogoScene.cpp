#include "scenes/LogoScene.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "scenes/Sounds.h"
#include "startup/LogoManager.h"
#include "startup/OnlyOneOfThisObject.h"
#include "startup/StartupObjects.h"

namespace sh {
namespace {

void Caption(World& world, GameObject& parent, const char* name, float y, const char* term, int size,
             Color color) {
    GameObject& go = world.CreateObject(name, &parent.transform());
    go.transform().localPosition = Vector3(0.0f, y, 0.0f);
    auto& l = go.AddComponent<UILabel>();
    l.fontSize = size;
    l.width = 900.0f;
    l.height = static_cast<float>(size) * 1.3f;
    l.color = color;
    l.depth = 2;
    go.AddComponent<UILocalize>().key = term;
}

}  // namespace

void BuildLogoScene(World& world) {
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

    GameObject& root = world.CreateObject("UI Root");
    root.AddComponent<UIRoot>();
    root.AddComponent<UICamera>();
    GameObject& card = world.CreateObject("LogoCard", &root.transform());
    auto& back = card.AddComponent<UISprite>();
    back.kind = UISpriteKind::Solid;
    back.width = 4000.0f;
    back.height = 1000.0f;
    back.color = Color(0.05f, 0.16f, 0.1f, 1.0f);
    Caption(world, card, "Title", 40.0f, "Sharing/Title", 96, Color(1.0f));
    Caption(world, card, "Loading", -90.0f, "Menu/Loading...", 32, Color(1.0f, 1.0f, 1.0f, 0.7f));

    GameObject& logo = world.CreateObject("LogoManager");
    auto& audio = logo.AddComponent<AudioSource>();
    auto& manager = logo.AddComponent<LogoManager>();
    manager.myAudio = &audio;
    manager.logoSound = SoundBank::Logo();
    manager.nextLevelName = "Game";
    world.EndBuild();
}

static SceneRegistrar g_logoScene("Logo", &BuildLogoScene);

}  // namespace sh
