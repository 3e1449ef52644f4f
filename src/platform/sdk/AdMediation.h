#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/Event.h"
#include "platform/render/Rect.h"

namespace sh {

class GLRenderer;
class Window;

// How the stand-in network behaves. Read from the deployment settings ("ads.standIn.*").
struct AdMediationSettings {
    double startupDelay = 1.0;       // seconds from InitializeSdk to the ready notification
    double loadLatency = 0.5;        // seconds a load takes to answer
    double fillRate = 0.9;           // chance that a load gets an advert
    double fullScreenSeconds = 3.0;  // the close control of a full-screen advert wakes after this
    double videoSeconds = 5.0;       // length of a rewarded video
    // Nobody is there to close an advert headless: it closes itself after its length.
    bool closesByItself = true;
    // Tests drive every notification by hand: no load or start-up answers by itself.
    bool manual = false;
    // Drawn over the game (in a window): a shown advert takes the player's input and the game's
    // clock waits beneath it. Tests may turn it on headless.
    bool onScreen = false;

    static AdMediationSettings FromDeployment();
};

enum class AdFormat { Banner, FullScreen, Rewarded };
enum class BannerPosition { BottomCenter, TopCenter };

// What a card of the house network promotes: a localization term and its picture (0 a ball,
// 1 gloves, 2 a kicker).
struct AdPromotion {
    std::string term;
    int art = 0;
};

// A text the stand-in draws, localized and sized to its box (pixels from the top left).
struct AdText {
    Rect box;
    std::string text;
    int pixelSize = 0;
};

struct AdReward {
    std::string label = "coins";
    int amount = 1;
};

// Our stand-in for the ad-mediation service: the calls and notifications the game's adapters use,
// over a simulated network. Notifications are raised on the main thread at the start of a frame (or
// at once by the Deliver* calls of tests). Its fill draws come from a generator of its own, seeded
// from the game's seed, so adverts never move the game's random stream.
class AdMediation : public Subsystem {
  public:
    // Hands the drawing to the window's renderer; set by AdMediationDraw.cpp where there is a window.
    static inline void (*attachOverlay)(AdMediation& ads, bool attach) = nullptr;
    static void AttachOverlay(AdMediation& ads, bool attach);  // defined there

    explicit AdMediation(App& app);
    ~AdMediation() override;
    static AdMediation& Current();

    AdMediationSettings& settings() { return settings_; }

    // Start-up.
    Event<> OnSdkInitializedEvent;
    void SetVerboseLogging(bool on) { verbose_ = on; }
    void SetSdkKey(std::string key);
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }

    // Banners.
    void CreateBanner(const std::string& adUnit, BannerPosition position);
    void ShowBanner(const std::string& adUnit);
    void HideBanner(const std::string& adUnit);
    bool IsBannerVisible(const std::string& adUnit) const;
    bool IsBannerCreated(const std::string& adUnit) const;
    BannerPosition BannerPositionOf(const std::string& adUnit) const;  // as created

    // Full-screen and rewarded units.
    void LoadInterstitial(const std::string& adUnit) { Load(adUnit, AdFormat::FullScreen); }
    bool IsInterstitialReady(const std::string& adUnit) const {
        return IsReady(adUnit, AdFormat::FullScreen);
    }
    void ShowInterstitial(const std::string& adUnit) { Show(adUnit, AdFormat::FullScreen); }
    void LoadRewardedAd(const std::string& adUnit) { Load(adUnit, AdFormat::Rewarded); }
    bool IsRewardedAdReady(const std::string& adUnit) const { return IsReady(adUnit, AdFormat::Rewarded); }
    void ShowRewardedAd(const std::string& adUnit) { Show(adUnit, AdFormat::Rewarded); }

    // Notifications; the first argument is the ad unit.
    Event<const std::string&> OnInterstitialLoadedEvent, OnInterstitialDisplayedEvent,
        OnInterstitialClickedEvent, OnInterstitialHiddenEvent;
    Event<const std::string&, int> OnInterstitialLoadFailedEvent, OnInterstitialAdFailedToDisplayEvent;
    Event<const std::string&> OnRewardedAdLoadedEvent, OnRewardedAdDisplayedEvent, OnRewardedAdClickedEvent,
        OnRewardedAdHiddenEvent;
    Event<const std::string&, int> OnRewardedAdLoadFailedEvent, OnRewardedAdFailedToDisplayEvent;
    Event<const std::string&, const AdReward&> OnRewardedAdReceivedRewardEvent;

    // By hand (tests): raise a notification at once, with the unit's state following it.
    void DeliverSdkInitialized();
    void DeliverLoaded(const std::string& adUnit);
    void DeliverLoadFailed(const std::string& adUnit);
    void DeliverDisplayFailed(const std::string& adUnit);
    void DeliverDisplayed(const std::string& adUnit);
    void DeliverClicked(const std::string& adUnit);
    void DeliverHidden(const std::string& adUnit);
    void DeliverRewardReceived(const std::string& adUnit);

    // What is on screen and what happened, for the game's figures and for tests.
    enum class UnitState { Idle, Loading, Ready, Showing };
    UnitState StateOf(const std::string& adUnit) const;
    int LoadRequests(const std::string& adUnit) const;
    bool showing() const { return !shownUnit_.empty(); }
    AdFormat showingFormat() const;
    bool closeActive() const;    // the shown advert's close control answers
    double SecondsLeft() const;  // of the shown video (0 for other adverts)
    void Close();                // the player's close control (when active)
    int fullScreenShown() const { return fullScreenShown_; }
    int videosShown() const { return videosShown_; }

    // What the cards may promote now; asked at every showing, so an item the player has bought is not
    // promoted. Unset or empty, the card thanks the player instead.
    std::function<std::vector<AdPromotion>()> promotions;
    const AdPromotion& shownPromotion() const { return shownPromotion_; }
    // The texts drawn now over a screen of this size (defined with the drawing, where fonts are).
    std::vector<AdText> Texts(int width, int height) const;

    // Where the player sees them, in pixels from the top left of a screen of this size.
    static Rect BannerRect(int width, int height);
    Rect BannerRectOf(const std::string& adUnit, int width, int height) const;  // at its position
    static Rect CardRect(int width, int height);
    static Rect CloseRect(int width, int height);

    void BeginFrame() override;

  private:
    struct Unit {
        AdFormat format = AdFormat::FullScreen;
        UnitState state = UnitState::Idle;
        double due = 0.0;  // when a load answers
        bool fills = false;
        int loads = 0;
        // Banners.
        bool created = false;
        bool visible = false;
        BannerPosition position = BannerPosition::BottomCenter;
    };
    struct Pending {
        double due;
        uint64_t seq;
        enum class What { Initialized, LoadAnswer, Displayed, DisplayFailed } what;
        std::string unit;
    };

    double Now() const;
    void Load(const std::string& adUnit, AdFormat format);
    bool IsReady(const std::string& adUnit, AdFormat format) const;
    void Show(const std::string& adUnit, AdFormat format);
    void Post(double due, Pending::What what, std::string unit = {});
    void RunDue();
    void Answer(const Pending& p);
    void Finish(bool rewardFirst);
    void Raise(AdFormat format, const char* which, const std::string& unit);
    void TakeInput();
    void Draw(GLRenderer& gl, int width, int height);
    void Trace(const std::string& text) const;
    int FittedSize(const std::string& text, float room, int wanted) const;

    App& app_;
    Window* window_ = nullptr;
    AdMediationSettings settings_;
    std::mt19937 rng_;
    std::map<std::string, Unit> units_;
    std::vector<Pending> pending_;
    uint64_t seq_ = 0;
    bool verbose_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    std::string sdkKey_;
    // The advert on screen.
    std::string shownUnit_;
    double shownAt_ = 0.0;
    bool rewardGiven_ = false;
    bool frozen_ = false;
    float timeScaleBefore_ = 1.0f;
    int fullScreenShown_ = 0;
    int videosShown_ = 0;
    AdPromotion shownPromotion_;
    mutable std::map<std::pair<std::string, int>, int> fittedSizes_;  // (text, room) to pixel size
};

}  // namespace sh
