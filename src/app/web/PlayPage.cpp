// The game in a web page: the same App, scenes and window as `safehands play`, driven by the page's
// animation frames (emscripten_set_main_loop) instead of a loop of its own. The page's address
// carries the flags: ?lang=ko ?seed=7 ?autostart=arcade|endless|store ?verbose=1 ?developer=1.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Cli.h"
#include "menus/FlowButtons.h"
#include "menus/GameSettings.h"
#include "menus/MenuManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/sdk/Analytics.h"
#include "platform/render/GLRenderer.h"
#include "platform/window/Window.h"
#include "round/DataManager.h"
#include "round/GameManager.h"
#include "scenes/LogoScene.h"
#include "scenes/Sounds.h"
#include "menus/UIElementControl.h"
#include "platform/ui/UIRoot.h"
#include "services/RatingPanel.h"
#include "startup/CheatMaster.h"

namespace sh {
namespace {

// clang-format off
EM_JS(char*, PageParameter, (const char* name), {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});
EM_JS(int, PageIsTouch, (), {
    return (window.matchMedia && matchMedia("(pointer: coarse)").matches) || navigator.maxTouchPoints > 0 ? 1 : 0;
});
EM_JS(int, PageWidth, (), { return Math.max(64, Math.round(window.innerWidth)); });
EM_JS(int, PageHeight, (), { return Math.max(64, Math.round(window.innerHeight)); });
// A point of the start-up on the page's timeline (performance.mark), read by bench/web/run.js.
EM_JS(void, PageMark, (const char* name), {
    if (typeof performance !== "undefined" && performance.mark) performance.mark("safehands:" + UTF8ToString(name));
});
EM_JS(void, PageFirstFrame, (double ms), {
    Module.safehandsFirstFrame = performance.now();
    if (Module.safehandsOnFirstFrame) Module.safehandsOnFirstFrame(ms);
});
// Chinese or Korean chosen in the game: the page fetches their font from the next load on (the text
// of this one keeps the faces it started with).
EM_JS(void, PageWantsCjkFont, (), {
    try { localStorage.setItem("safehands-cjk-font", "1"); } catch (e) {}
});
// The language the game last spoke in this browser: the logo's first frame speaks it, before the
// saved data (which has the player's choice) is read on the second.
EM_JS(char*, PageLanguageSeen, (), {
    var code = null;
    try { code = localStorage.getItem("safehands-language"); } catch (e) {}
    return code ? allocateUTF8(code) : 0;
});
EM_JS(void, PageRememberLanguage, (const char* code), {
    try { localStorage.setItem("safehands-language", UTF8ToString(code)); } catch (e) {}
});
EM_JS(void, PageCannotStart, (const char* why), {
    if (Module.safehandsCannotStart) Module.safehandsCannotStart(UTF8ToString(why));
});
// clang-format on

std::string Parameter(const char* name) {
    char* v = PageParameter(name);
    if (!v) return {};
    std::string s(v);
    std::free(v);
    return s;
}

struct Page {
    std::unique_ptr<App> app;
    std::string autostart;
    bool cjkAsked = false;
    std::string languageSeen;   // as remembered by the page
    std::string firstLanguage;  // the first frame's
    double autostartAt = 1e300;  // set once the first frame is drawn
    int framesDrawn = 0;
    double frameSeconds = 0.0;  // this thread's time in App::Frame, summed since the last reading
    int framesTimed = 0;
    size_t soundsAhead = 0;    // clips made ahead so far, in MakeASoundAhead's order
    double menuSince = -1.0;   // when the main menu began to wait for the player
};

// The loop's state lives on the heap: the browser calls back long after main has returned.
Page* g_page = nullptr;

// The sound device opens once the first frame is up: the browser takes a while to make its audio
// context, and the logo shows first. Until then the voices go on in time, unheard.
bool (*g_openSound)(AudioMixer&, bool) = nullptr;
bool HoldSound(AudioMixer&, bool) {
    return false;
}
void OpenHeldSound() {
    if (!g_openSound) return;
    AudioMixer::deviceBackend.open = g_openSound;
    g_openSound = nullptr;
    if (AudioMixer* mixer = AudioMixer::Active()) mixer->OpenDevice();
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

template <class T>
T* FindComponent(bool activeOnly = true) {
    for (const auto& go : World::Current().objects()) {
        if (activeOnly && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class Button>
void Click() {
    if (Button* b = FindComponent<Button>())
        b->OnClick();
    else
        Debug::LogError("No such button to press in this scene");
}

// A browser has no thread to make the sounds ahead, as the desktop does: each frame makes one piece
// of the next clip not made yet (a crowd takes about a hundred pieces of a millisecond, the others
// one), in the main menu once it has flown in and waits for the player, and in a round from its
// start for the crowds only (the others are made whole, a few milliseconds, when first heard), so
// that no round stops for tens of milliseconds to make its first boo or cheer.
void MakeASoundAhead(Page& p) {
    static const std::vector<AudioClipRef> clips = [] {
        std::vector<AudioClipRef> all = SoundBank::All();
        // The crowds first: a round's first goal or catch may come a few seconds in.
        std::stable_partition(all.begin(), all.end(), [](const AudioClipRef& c) {
            return c == SoundBank::Boo() || c == SoundBank::Cheer();
        });
        return all;
    }();
    while (p.soundsAhead < clips.size() && clips[p.soundsAhead]->ready()) ++p.soundsAhead;
    if (p.soundsAhead >= clips.size()) return;
    const GameState state = GameManager::currentState;
    const bool game = SceneManager::activeSceneName() == "Game";
    const bool round = game && (state == GameState::Playing || state == GameState::PlayAnimation);
    if (!game || state != GameState::NotStart) {
        p.menuSince = -1.0;
    } else if (p.menuSince < 0.0) {
        p.menuSince = Time::realtimeSinceStartup;
    }
    const bool menuWaits = p.menuSince >= 0.0 && Time::realtimeSinceStartup - p.menuSince >= 1.0;
    const AudioClip& next = *clips[p.soundsAhead];
    if (menuWaits || (round && next.madeInPieces())) next.MakeSome();
}

void Frame(void*) {
    Page& p = *g_page;
    if (p.framesDrawn == 1) {
        // What the first frame did not need, now that it shows: the sound, the 3D programs.
        OpenHeldSound();
        if (GLRenderer* gl = p.app->Get<Window>().renderer()) gl->SubmitPrograms();
    }
    const double start = Now();
    p.app->Frame();
    p.frameSeconds += Now() - start;
    ++p.framesTimed;
    ++p.framesDrawn;
    MakeASoundAhead(p);
    if (p.framesDrawn % 30 == 1) {
        std::string code = LocalizationManager::CurrentLanguageCode();
        if (p.framesDrawn > 1 && code != p.languageSeen) {  // the first frame's is only a guess
            PageRememberLanguage(code.c_str());
            p.languageSeen = std::move(code);
        }
    }
    if (!p.cjkAsked && p.framesDrawn % 30 == 1) {
        const std::string language = LocalizationManager::CurrentLanguage();
        if (language == "Chinese" || language == "Korean") {
            PageWantsCjkFont();
            p.cjkAsked = true;
        }
    }
    // ?autostart= presses the button once the main menu has flown in, as the player's tap would,
    // without holding up the page's frames meanwhile.
    if (!p.autostart.empty() && Time::realtimeSinceStartup >= p.autostartAt) {
        const std::string which = std::move(p.autostart);
        p.autostart.clear();
        if (which == "arcade") Click<BtnArcade>();
        if (which == "endless") Click<BtnEndless>();
        if (which == "store") Click<BtnStore>();
    }
}

}  // namespace
}  // namespace sh

using namespace sh;

extern "C" {

// The page was hidden (another tab, the phone locked): a round in progress goes to its pause screen,
// as the pause button takes it there.
EMSCRIPTEN_KEEPALIVE void SafeHandsPageHidden() {
    if (!g_page) return;
    // Hidden before a second frame (which would open it): the analytics file is written now, for
    // the copy to IndexedDB that follows.
    if (AnalyticsLog* log = g_page->app->Find<AnalyticsLog>()) log->Open();
    if (GameManager::currentState != GameState::Playing) return;
    if (BtnPause* pause = FindComponent<BtnPause>()) pause->OnClick();
}

// Back on screen: the time away is no part of the game's time.
EMSCRIPTEN_KEEPALIVE void SafeHandsPageShown() {
    if (g_page) g_page->app->SkipRealTimeGap();
}

// What the page's tests and the benchmark read: the game's state, and where things are on the canvas
// (CSS pixels from the top left).
EMSCRIPTEN_KEEPALIVE const char* SafeHandsState() {
    static std::string text;
    nlohmann::json j;
    j["frames"] = g_page ? g_page->framesDrawn : 0;
    j["state"] = static_cast<int>(GameManager::currentState);
    j["menu"] = static_cast<int>(MenuManager::currentState);
    j["coins"] = DataManager::totalCoins;
    j["collected"] = DataManager::collectedCoins;
    j["lives"] = DataManager::lives;
    j["score"] = DataManager::score;
    j["time"] = Time::time;
    j["unscaled_time"] = Time::unscaledTime;
    {
        int ready = 0;
        const std::vector<AudioClipRef> clips = SoundBank::All();
        for (const AudioClipRef& clip : clips) ready += clip->ready() ? 1 : 0;
        j["sounds"] = {ready, static_cast<int>(clips.size())};  // made, of all
    }
    j["language"] = LocalizationManager::CurrentLanguageCode();
    if (g_page) {
        j["first_language"] = g_page->firstLanguage;
        j["pixels"] = {Screen::width, Screen::height};
        j["save_notice"] = g_page->app->Get<PrefsStore>().savingBlocked();
        j["frame_ms"] = g_page->framesTimed ? g_page->frameSeconds * 1000.0 / g_page->framesTimed : 0.0;
        g_page->frameSeconds = 0.0;
        g_page->framesTimed = 0;
    }
    auto onScreen = [&](const char* tag, const char* key) {
        GameObject* go = GameObject::FindWithTag(tag);
        Camera* cam = Camera::main();
        if (!go || !cam) return;
        const Vector3 s = cam->WorldToScreenPoint(go->transform().position());
        j[key] = {s.x, static_cast<float>(Screen::height) - s.y, go->transform().position().x,
                  go->transform().position().y, go->transform().position().z};
    };
    onScreen("Gloves", "gloves");
    onScreen("Soccer", "ball");
    // The ball's height and side on the goal line's plane: where the gloves must be as it arrives.
    GameObject* ball = GameObject::FindWithTag("Soccer");
    GameObject* gloves = GameObject::FindWithTag("Gloves");
    if (ball && gloves && Camera::main()) {
        Vector3 at = ball->transform().position();
        at.z = gloves->transform().position().z;
        const Vector3 s = Camera::main()->WorldToScreenPoint(at);
        j["ball_on_goal"] = {s.x, static_cast<float>(Screen::height) - s.y};
    }
    // Where the soonest ball in flight will cross the gloves' plane, by its speed and gravity.
    if (gloves && Camera::main()) {
        const float zg = gloves->transform().position().z;
        float soonest = 1e9f;
        for (const auto& go : World::Current().objects()) {
            if (!go->activeInHierarchy() || !go->CompareTag("Soccer")) continue;
            const Rigidbody* body = go->GetComponent<Rigidbody>();
            if (!body || body->isKinematic) continue;
            const Vector3 p = go->transform().position(), v = body->velocity();
            if (v.z > -0.1f || p.z <= zg) continue;
            const float t = (zg - p.z) / v.z;
            if (t >= soonest) continue;
            soonest = t;
            const float g = body->useGravity ? Physics::gravity.y : 0.0f;
            const Vector3 at(p.x + v.x * t, p.y + v.y * t + 0.5f * g * t * t, zg);
            const Vector3 s = Camera::main()->WorldToScreenPoint(at);
            j["ball_cross"] = {s.x, static_cast<float>(Screen::height) - s.y};
        }
    }
    // The Arcade button where it rests once the menu has flown in.
    if (BtnArcade* arcade = FindComponent<BtnArcade>()) {
        GameObject& button = arcade->gameObject();
        if (UIRoot* root = UIRoot::For(button)) {
            const auto* element = button.GetComponent<UIElementControl>();
            const Vector2 at = root->WorldToScreen(element ? element->originalPos() : button.transform().position());
            j["arcade"] = {at.x, static_cast<float>(Screen::height) - at.y};
        }
    }
    RatingPanel* rating = FindComponent<RatingPanel>(false);
    j["rating"] = rating && rating->panel && rating->panel->activeInHierarchy();
    text = j.dump();
    return text.c_str();
}

}  // extern "C"

int main() {
    PageMark("main");
    const std::string lang = Parameter("lang");
    const std::string seed = Parameter("seed");
    const std::string autostart = Parameter("autostart");
    const bool verbose = Parameter("verbose") == "1";

    AppOptions options;
    std::filesystem::path dataDir = "/data/safehands";
    if (auto status = PrepareDataFolder(dataDir)) {
        PageCannotStart("the data folder cannot be made");
        return *status;
    }
    options.dataDir = dataDir;
    options.language = lang;
    if (!seed.empty()) {
        if (auto s = ParseInt(seed)) options.seed = *s;
        else std::fprintf(stderr, "safehands: ?seed= wants a whole number, not '%s'; ignored\n", seed.c_str());
    }
    if (!autostart.empty() && autostart != "arcade" && autostart != "endless" && autostart != "store") {
        std::fprintf(stderr, "safehands: ?autostart= must be arcade, endless or store, not '%s'; ignored\n",
                     autostart.c_str());
    }
    options.headless = false;
    options.width = PageWidth();
    options.height = PageHeight();
    options.consoleLog = verbose;
    options.logFile = false;
    if (PageIsTouch()) options.platform = RuntimePlatform::Android;

    g_page = new Page;
    if (autostart == "arcade" || autostart == "endless" || autostart == "store") g_page->autostart = autostart;
    g_page->app = std::make_unique<App>(options);
    App& app = *g_page->app;
    app.UseRealClock(true);
    PageMark("app");
    CheatMaster::enabled = Parameter("developer") == "1";  // as --developer: F9 grants coins

    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    std::string error;
    if (!app.Get<Window>().Open(windowOptions, error)) {
        PageCannotStart(error.c_str());
        return 1;
    }
    PageMark("window");
    const bool logo = autostart.empty() && SceneManager::IsRegistered("Logo");
    if (logo) {
        // The logo shows before the saved data is opened (tens of milliseconds of code run for the
        // first time), in the language the game last spoke here, or the browser's.
        SetStartupObjectsAfterFirstFrame(true);
        GameSettings::Language guess = GameSettings::DeviceLanguage();
        if (char* seen = PageLanguageSeen()) {
            g_page->languageSeen = seen;
            std::free(seen);
            if (!GameSettings::LanguageOfCode(g_page->languageSeen, guess)) {
                Debug::Log("The language remembered by the page, \"" + g_page->languageSeen +
                           "\", is not one of the game's; the first frame speaks the browser's");
            }
        }
        GameSettings::ApplyToLocalization(guess);
    }
    SceneManager::LoadScene(logo ? "Logo" : "Game");
    // The logo is built before the first frame, so that frame draws it (a scene asked for in a frame
    // is built at its end, after its drawing).
    if (logo) SceneManager::CarryOutPendingLoad(app.world());
    PageMark("scene");
    g_openSound = AudioMixer::deviceBackend.open;
    if (g_openSound) AudioMixer::deviceBackend.open = &HoldSound;
    const double started = emscripten_get_now();
    Frame(nullptr);
    PageMark("first-frame");
    g_page->firstLanguage = LocalizationManager::CurrentLanguageCode();
    g_page->autostartAt = Time::realtimeSinceStartup + 0.8;
    PageFirstFrame(emscripten_get_now() - started);
    emscripten_set_main_loop_arg(&Frame, nullptr, 0, 0);
    return 0;
}
