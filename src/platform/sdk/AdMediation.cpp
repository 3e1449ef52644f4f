/*
 * Simulates an advert network inside the process. Load and show requests move a unit through its
 * states and queue answers with a due time; BeginFrame hands out the answers that are due, then
 * pays the reward, ends a showing and takes input for the advert on screen. The events go out
 * through the Deliver methods, which update the state first, so a handler can load or show again
 * at once. One full-screen or rewarded advert shows at a time, named by shownUnit_, while banners
 * are only flags on their units.
 */
#include "platform/sdk/AdMediation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#include "platform/config/DeploymentSettings.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"

namespace sh {
namespace {

// Sent as the code with both load-failed events.
constexpr int kNoFill = 204;
// Sent as the code with both display-failed events.
constexpr int kNotReady = -24;

const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::FullScreen:
            return "full-screen";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a format is added without a name.
    return "?";
}

uint32_t SeedFor(const App& app) {
    // Apart from the game's stream, but repeatable with the game's seed.
    const auto seed = app.options().seed;
    // Without a seed the clock's tick count stands in, so fills differ from run to run.
    const uint32_t base =
        seed ? static_cast<uint32_t>(*seed)
             : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // The fixed second word makes the result differ from what the base alone would give, while
    // equal bases still give equal seeds.
    std::seed_seq seq{base, 0xAD5EEDu};
    uint32_t out = 0;
    seq.generate(&out, &out + 1);
    return out;
}

}  // namespace

// The struct's initial values go in beside each key with a lower and an upper bound. The three
// flags are not read here: the constructor sets closesByItself and onScreen, and manual stays
// false until someone sets it through settings().
AdMediationSettings AdMediationSettings::FromDeployment() {
    const DeploymentSettings& d = DeploymentSettings::Current();
    AdMediationSettings s;
    s.startupDelay = d.Number("ads.standIn.startupDelay", s.startupDelay, 0.0, 600.0);
    s.loadLatency = d.Number("ads.standIn.loadLatency", s.loadLatency, 0.0, 600.0);
    s.fillRate = d.Number("ads.standIn.fillRate", s.fillRate, 0.0, 1.0);
    s.fullScreenSeconds = d.Number("ads.standIn.fullScreenSeconds", s.fullScreenSeconds, 0.0, 60.0);
    s.videoSeconds = d.Number("ads.standIn.videoSeconds", s.videoSeconds, 0.5, 120.0);
    return s;
}

AdMediation::AdMediation(App& app)
    : app_(app), settings_(AdMediationSettings::FromDeployment()), rng_(SeedFor(app)) {
    // With a window the player has to close the advert, so the default of true holds only for
    // headless runs.
    settings_.closesByItself = app.options().headless;
    // The window and the drawing live with the window's libraries (AdMediationDraw.cpp), which find
    // the window, if there is one, and set window_.
    if (attachOverlay) attachOverlay(*this, true);
    // Has to follow the hook, which is what fills in window_.
    settings_.onScreen = window_ != nullptr;
}

// The renderer's overlay callback holds a reference to this object, so it must be cleared before
// the object goes.
AdMediation::~AdMediation() {
    // The window was there first, so it is still there.
    if (window_ && attachOverlay) attachOverlay(*this, false);
}

AdMediation& AdMediation::Current() {
    return App::Current().Get<AdMediation>();
}

// Due times and shownAt_ both come from this clock, which is what makes comparing them valid.
double AdMediation::Now() const {
    return app_.NowSeconds();
}

void AdMediation::Trace(const std::string& text) const {
    if (verbose_) Debug::Log("[AdMediation] " + text);
}

void AdMediation::SetSdkKey(std::string key) {
    // The key is an account secret: it is kept, never written to the log.
    sdkKey_ = std::move(key);
    // Only the length is traced, and it is read from the member because key has been moved from.
    Trace("account key set (" + std::to_string(sdkKey_.size()) + " characters)");
}

void AdMediation::InitializeSdk() {
    Trace("initialising");
    if (settings_.manual) return;
    // A second call while the answer is still queued is dropped, so the two calls share one
    // notification.
    if (initializing_) return;
    initializing_ = true;
    // A call after start-up is answered without the delay, but still through the queue and not
    // inside the call.
    Post(Now() + (initialized_ ? 0.0 : settings_.startupDelay), Pending::What::Initialized);
}

// Nothing is answered here: even an answer due now waits for the next RunDue, so callers are not
// called back from within their own request. The sequence number keeps equal due times in posting
// order.
void AdMediation::Post(double due, Pending::What what, std::string unit) {
    pending_.push_back({due, seq_++, what, std::move(unit)});
}

void AdMediation::BeginFrame() {
    // Comes first so that a queued Displayed reaches the game before the reward or the close of
    // the same advert.
    RunDue();
    if (showing()) {
        const double elapsed = Now() - shownAt_;
        if (showingFormat() == AdFormat::Rewarded && !rewardGiven_ && elapsed >= settings_.videoSeconds) {
            // Set before the event and cleared by the next Show, so this branch pays once per
            // showing.
            rewardGiven_ = true;
            DeliverRewardReceived(shownUnit_);
        }
        // Asked again because a reward handler may have closed the advert. With a 5 second video
        // that closes itself, the reward and the close fall in the same frame, reward first.
        if (showing() && settings_.closesByItself && !settings_.manual) {
            const double length =
                showingFormat() == AdFormat::Rewarded ? settings_.videoSeconds : settings_.fullScreenSeconds;
            if (elapsed >= length) DeliverHidden(shownUnit_);
        }
    }
    if (!settings_.onScreen) return;
    // Input comes before the clock check, so an advert closed in this frame also releases the
    // clock in this frame.
    if (showing()) TakeInput();
    // As on a phone, the game waits beneath an advert: its clock stands still until the close.
    if (showing()) {
        // Checked in each frame of a showing: a scale the game sets meanwhile is saved and zeroed
        // again, while the 0 set here is not saved as the value to restore.
        if (Time::timeScale != 0.0f) {
            timeScaleBefore_ = Time::timeScale;
            Time::timeScale = 0.0f;
        }
        frozen_ = true;
    } else if (frozen_) {
        // Done once per freeze, so later changes of the scale by the game are left alone.
        Time::timeScale = timeScaleBefore_;
        frozen_ = false;
    }
}

void AdMediation::RunDue() {
    if (pending_.empty()) return;
    const double now = Now();
    // Due answers are moved out before the first is delivered, because handlers may call Load or
    // Show, which add to pending_ and would invalidate the iterators. What they add waits for the
    // next frame.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Entries are stored in posting order, not by time. If one due at 1.5 was posted before one
    // due at 1.2 and both are overdue, the one due at 1.2 is still answered first.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (const Pending& p : due) Answer(p);
}

// The unit's state is judged when the answer falls due, not when it was posted, since it may have
// changed in between.
void AdMediation::Answer(const Pending& p) {
    switch (p.what) {
        case Pending::What::Initialized:
            // Cleared before the event, so a handler may call InitializeSdk again.
            initializing_ = false;
            DeliverSdkInitialized();
            break;
        case Pending::What::LoadAnswer: {
            auto it = units_.find(p.unit);
            if (it == units_.end()) break;
            // The answer to a repeated Load of a unit that already holds an advert; fills is not
            // consulted.
            if (it->second.state == UnitState::Ready) {
                DeliverLoaded(p.unit);
                break;
            }
            // The unit has moved on since the request, for instance through a notification raised
            // by hand, so the late answer is dropped.
            if (it->second.state != UnitState::Loading) break;
            if (it->second.fills)
                DeliverLoaded(p.unit);
            else
                DeliverLoadFailed(p.unit);
            break;
        }
        case Pending::What::Displayed:
            DeliverDisplayed(p.unit);
            break;
        case Pending::What::DisplayFailed:
            DeliverDisplayFailed(p.unit);
            break;
    }
}

// ---- banners --------------------------------------------------------------------------------------

void AdMediation::CreateBanner(const std::string& adUnit, BannerPosition position) {
    // Creating the same unit again reuses its entry: it is hidden and takes the new position,
    // while its load state and count stay.
    Unit& u = units_[adUnit];
    u.format = AdFormat::Banner;
    u.created = true;
    u.visible = false;  // a new banner waits to be shown
    u.position = position;
    Trace("banner " + adUnit + " created");
}

void AdMediation::ShowBanner(const std::string& adUnit) {
    auto it = units_.find(adUnit);
    if (it == units_.end() || !it->second.created) {
        Trace("banner " + adUnit + " shown before it was created");
        return;
    }
    it->second.visible = true;
}

void AdMediation::HideBanner(const std::string& adUnit) {
    auto it = units_.find(adUnit);
    // An unknown unit is ignored and gets no entry.
    if (it != units_.end()) it->second.visible = false;
}

bool AdMediation::IsBannerVisible(const std::string& adUnit) const {
    auto it = units_.find(adUnit);
    return it != units_.end() && it->second.created && it->second.visible;
}

BannerPosition AdMediation::BannerPositionOf(const std::string& adUnit) const {
    auto it = units_.find(adUnit);
    return it == units_.end() ? BannerPosition::BottomCenter : it->second.position;
}

bool AdMediation::IsBannerCreated(const std::string& adUnit) const {
    auto it = units_.find(adUnit);
    return it != units_.end() && it->second.created;
}

// ---- full-screen and rewarded -------------------------------------------------------------------

void AdMediation::Load(const std::string& adUnit, AdFormat format) {
    Unit& u = units_[adUnit];
    u.format = format;
    // Counted before the early returns, so LoadRequests gives the calls made and not the answers
    // received.
    ++u.loads;
    // While a load is under way, the answer already queued serves this call too.
    if (u.state == UnitState::Loading || u.state == UnitState::Showing) return;
    if (u.state == UnitState::Ready) {
        // Already has one, which stays ready: answer again that it is loaded.
        if (!settings_.manual) Post(Now(), Pending::What::LoadAnswer, adUnit);
        return;
    }
    u.state = UnitState::Loading;
    if (settings_.manual) return;
    // Drawn at the request and not at the answer, so with a fixed seed the outcome follows the
    // order of loads and not their timing. A rate of 1 fills each load, a rate of 0 none.
    u.fills = std::bernoulli_distribution(settings_.fillRate)(rng_);
    // A load asked for before the start-up answers once the network is up.
    double start = Now();
    if (!initialized_) {
        double initAt = start + settings_.startupDelay;
        // A queued start-up answer gives the real time; otherwise a full startupDelay from now is
        // assumed. With the default delays, InitializeSdk at 9.5 and Load at 10.0 give 10.5 for
        // the start-up and 11.0 for the load's answer. Without InitializeSdk the load answers at
        // 11.5.
        for (const Pending& p : pending_) {
            if (p.what == Pending::What::Initialized) initAt = p.due;
        }
        start = std::max(start, initAt);
    }
    Post(start + settings_.loadLatency, Pending::What::LoadAnswer, adUnit);
    Trace(std::string(FormatName(format)) + " " + adUnit + " loading");
}

bool AdMediation::IsReady(const std::string& adUnit, AdFormat format) const {
    auto it = units_.find(adUnit);
    // The format has to match as well, so a loaded rewarded unit is not reported as a ready
    // full-screen one.
    return it != units_.end() && it->second.format == format && it->second.state == UnitState::Ready;
}

void AdMediation::Show(const std::string& adUnit, AdFormat format) {
    auto it = units_.find(adUnit);
    const bool ready =
        it != units_.end() && it->second.format == format && it->second.state == UnitState::Ready;
    if (!ready || showing()) {
        if (!settings_.manual) Post(Now(), Pending::What::DisplayFailed, adUnit);
        return;
    }
    // The unit counts as showing from here on, although the Displayed notification follows only
    // with the next RunDue.
    it->second.state = UnitState::Showing;
    shownUnit_ = adUnit;
    shownAt_ = Now();
    rewardGiven_ = false;
    std::vector<AdPromotion> offered = promotions ? promotions() : std::vector<AdPromotion>{};
    // Guarantees at least one entry, which the remainder below needs.
    if (offered.empty()) offered.push_back({"Ads/Promo Thanks", 0});
    // Takes turns through the offers by the number of adverts shown before this one: with two
    // offers and three earlier showings, 3 % 2 picks the second. The counters rise only
    // afterwards, so the first showing gets the first offer.
    shownPromotion_ = offered[static_cast<size_t>(fullScreenShown_ + videosShown_) % offered.size()];
    if (format == AdFormat::FullScreen)
        ++fullScreenShown_;
    else
        ++videosShown_;
    Trace(std::string(FormatName(format)) + " " + adUnit + " shown");
    if (!settings_.manual) Post(Now(), Pending::What::Displayed, adUnit);
}

AdMediation::UnitState AdMediation::StateOf(const std::string& adUnit) const {
    auto it = units_.find(adUnit);
    return it == units_.end() ? UnitState::Idle : it->second.state;
}

int AdMediation::LoadRequests(const std::string& adUnit) const {
    auto it = units_.find(adUnit);
    return it == units_.end() ? 0 : it->second.loads;
}

// Meaningful only while an advert is shown; the callers check showing() first.
AdFormat AdMediation::showingFormat() const {
    auto it = units_.find(shownUnit_);
    return it == units_.end() ? AdFormat::FullScreen : it->second.format;
}

bool AdMediation::closeActive() const {
    if (!showing()) return false;
    // A video can be closed from its first moment. Closing it after 3 of 5 seconds ends the
    // showing before BeginFrame reaches the reward.
    if (showingFormat() == AdFormat::Rewarded) return true;
    return Now() - shownAt_ >= settings_.fullScreenSeconds;
}

double AdMediation::SecondsLeft() const {
    if (!showing() || showingFormat() != AdFormat::Rewarded) return 0.0;
    // Held at 0 because the card can stay open after the video's end.
    return std::max(0.0, settings_.videoSeconds - (Now() - shownAt_));
}

void AdMediation::Close() {
    if (!closeActive()) return;
    DeliverHidden(shownUnit_);
}

// ---- notifications ------------------------------------------------------------------------------

void AdMediation::Raise(AdFormat format, const char* which, const std::string& unit) {
    // Only writes the trace; each Deliver method invokes its own event afterwards.
    Trace(std::string(FormatName(format)) + " " + unit + ": " + which);
}

void AdMediation::DeliverSdkInitialized() {
    // Set before the event, so a load requested by a handler waits only for loadLatency.
    initialized_ = true;
    Trace("ready");
    OnSdkInitializedEvent.Invoke();
}

void AdMediation::DeliverLoaded(const std::string& adUnit) {
    Unit& u = units_[adUnit];
    // Ready before the event, so a handler can show the advert straight away.
    u.state = UnitState::Ready;
    Raise(u.format, "loaded", adUnit);
    if (u.format == AdFormat::Rewarded)
        OnRewardedAdLoadedEvent.Invoke(adUnit);
    else
        OnInterstitialLoadedEvent.Invoke(adUnit);
}

void AdMediation::DeliverLoadFailed(const std::string& adUnit) {
    Unit& u = units_[adUnit];
    // Back to Idle before the event, so a handler can start another load.
    u.state = UnitState::Idle;
    Raise(u.format, "load failed", adUnit);
    if (u.format == AdFormat::Rewarded)
        OnRewardedAdLoadFailedEvent.Invoke(adUnit, kNoFill);
    else
        OnInterstitialLoadFailedEvent.Invoke(adUnit, kNoFill);
}

void AdMediation::DeliverDisplayFailed(const std::string& unitRef) {
    const std::string adUnit = unitRef;  // may be the shown unit, cleared below
    Unit& u = units_[adUnit];
    if (shownUnit_ == adUnit) shownUnit_.clear();
    // A unit still loading is left alone, so that its queued answer is accepted later. A ready one
    // loses its advert and has to be loaded again.
    if (u.state == UnitState::Showing || u.state == UnitState::Ready) u.state = UnitState::Idle;
    Raise(u.format, "display failed", adUnit);
    if (u.format == AdFormat::Rewarded)
        OnRewardedAdFailedToDisplayEvent.Invoke(adUnit, kNotReady);
    else
        OnInterstitialAdFailedToDisplayEvent.Invoke(adUnit, kNotReady);
}

void AdMediation::DeliverDisplayed(const std::string& adUnit) {
    Unit& u = units_[adUnit];
    Raise(u.format, "displayed", adUnit);
    if (u.format == AdFormat::Rewarded)
        OnRewardedAdDisplayedEvent.Invoke(adUnit);
    else
        OnInterstitialDisplayedEvent.Invoke(adUnit);
}

void AdMediation::DeliverClicked(const std::string& adUnit) {
    Unit& u = units_[adUnit];
    Raise(u.format, "clicked", adUnit);
    if (u.format == AdFormat::Rewarded)
        OnRewardedAdClickedEvent.Invoke(adUnit);
    else
        OnInterstitialClickedEvent.Invoke(adUnit);
}

void AdMediation::DeliverHidden(const std::string& unitRef) {
    const std::string adUnit = unitRef;  // may be the shown unit, cleared below
    Unit& u = units_[adUnit];
    // Cleared only if this unit is the one on screen, and before the event, so showing() is
    // already false for a handler that wants to show the next advert.
    if (shownUnit_ == adUnit) shownUnit_.clear();
    if (u.state == UnitState::Showing) u.state = UnitState::Idle;
    Raise(u.format, "hidden", adUnit);
    if (u.format == AdFormat::Rewarded)
        OnRewardedAdHiddenEvent.Invoke(adUnit);
    else
        OnInterstitialHiddenEvent.Invoke(adUnit);
}

void AdMediation::DeliverRewardReceived(const std::string& adUnit) {
    Raise(AdFormat::Rewarded, "reward received", adUnit);
    OnRewardedAdReceivedRewardEvent.Invoke(adUnit, AdReward{});
}

// ---- on screen ------------------------------------------------------------------------------------

Rect AdMediation::BannerRect(int width, int height) {
    // Thin enough to stay under the lowest the gloves go (a little above the goal line, which is the
    // bottom edge of the view).
    const float h = std::round(static_cast<float>(height) * 0.04f);
    // On a 1280 by 720 screen h is 28.8 rounded to 29, and w is the smaller of 640 and 348, so the
    // banner starts at x 466 and y 691.
    const float w = std::min(static_cast<float>(width) * 0.5f, h * 12.0f);
    return Rect((static_cast<float>(width) - w) * 0.5f, static_cast<float>(height) - h, w, h);
}

Rect AdMediation::BannerRectOf(const std::string& adUnit, int width, int height) const {
    Rect b = BannerRect(width, height);
    if (BannerPositionOf(adUnit) == BannerPosition::TopCenter) b.y = 0.0f;
    return b;
}

Rect AdMediation::CardRect(int width, int height) {
    const float h = static_cast<float>(height) * 0.72f;
    // The height limits the width on a wide screen and the screen's width on an upright one: 1280
    // by 720 gives about 674 wide, 720 by 1280 about 619.
    const float w = std::min(static_cast<float>(width) * 0.86f, h * 1.3f);
    return Rect((static_cast<float>(width) - w) * 0.5f, (static_cast<float>(height) - h) * 0.5f, w, h);
}

Rect AdMediation::CloseRect(int width, int height) {
    const Rect card = CardRect(width, height);
    // The floor of 36 pixels keeps the control large enough to hit on small screens. The offsets
    // below leave a quarter of its side free to the card's top and right edges.
    const float s = std::max(36.0f, card.height * 0.11f);
    return Rect(card.xMax() - s * 1.25f, card.y + s * 0.25f, s, s);
}

void AdMediation::TakeInput() {
    const int w = Screen::width, h = Screen::height;
    if (closeActive()) {
        const Vector3 m = Input::mousePosition();  // origin at the bottom left
        const bool clicked =
            Input::GetMouseButtonDown(0) && CloseRect(w, h).Contains(m.x, static_cast<float>(h) - m.y);
        bool touched = false;
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch& t = Input::GetTouch(i);
            // Only a touch that begins on the control counts, so a finger already down when the
            // control wakes does not close the advert.
            if (t.phase == TouchPhase::Began &&
                CloseRect(w, h).Contains(t.position.x, static_cast<float>(h) - t.position.y))
                touched = true;
        }
        if (clicked || touched || Input::GetKeyDown(KeyCode::Escape)) Close();
    }
    // Called whether or not the control is awake, and last, after the control has read this
    // frame's input.
    Input::TakeFrame();
}

}  // namespace sh
