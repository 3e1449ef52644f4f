/*
 * Builds the services part of the interface under the shared UI root: a panel of sharing and store
 * buttons, a rating dialog, a notice for the share code, and a button in the main menu that opens
 * the panel. BuildServicesWithObjects runs the steps in order and returns the pieces;
 * BuildServices does the same and drops them. The panel, the dialog's inner panel and the notice
 * all start inactive and are shown later. Click handlers keep a Handle to their target and test it
 * first, so a click does nothing once the target is gone. ServicesRows keeps the panel's column
 * closed up while it is active.
 */
#include "scenes/ServicesScene.h"

#include <cmath>
#include <string>

#include "menus/PanelControl.h"
#include "menus/UIElementControl.h"
#include "platform/render/Texture.h"
#include "platform/ui/UIBoxCollider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILocalize.h"
#include "platform/ui/UISprite.h"
#include "platform/ui/UISpriteAtlas.h"
#include "scenes/ButtonArt.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneParts.h"
#include "services/NativeShareImpl.h"
#include "services/Notification.h"
#include "services/RatingPanel.h"
#include "services/ServicesBackKey.h"
#include "services/Sharing.h"
#include "services/SocialButtons.h"

namespace sh {
namespace {

// ---- layout (UI units: 720 span the screen height, origin at the centre, y up) ----------------
// Both dialogs are one column no wider than 400 units, so they fit a 16:9 desktop as well as a
// 9:16 phone held upright (405 units across).
constexpr int kPanelDepth = 120;   // above the menus and their overlays
constexpr int kRatingDepth = 140;  // above everything, the notice included
// The sprites and captions placed here use 120 to 123 for the panel, 130 and 131 for the notice
// and 140 to 146 for the dialog. A new layer has to stay inside its own band.
constexpr int kNoticeDepth = 130;
// Width of the row buttons and the default width of a text; on a 390-unit card it leaves 25 units
// at each side.
constexpr float kColumn = 340.0f;

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
const Color kCard{0.08f, 0.12f, 0.3f, 1.0f};
const Color kBlue{0.16f, 0.52f, 0.95f, 1.0f};
const Color kGreen{0.2f, 0.7f, 0.35f, 1.0f};
const Color kGrey{0.4f, 0.42f, 0.48f, 1.0f};
const Color kFacebook{0.23f, 0.35f, 0.6f, 1.0f};
const Color kTwitter{0.11f, 0.63f, 0.95f, 1.0f};
const Color kWarm{0.95f, 0.55f, 0.15f, 1.0f};
const char* kStarSprite = "Services/Star";

UISprite& Sprite(GameObject& go, Vector2 size, const Color& color, int depth,
                 UISpriteKind kind = UISpriteKind::Rounded) {
    auto& s = go.AddComponent<UISprite>();
    s.kind = kind;
    s.width = size.x;
    s.height = size.y;
    s.color = color;
    s.depth = depth;
    s.cornerRadius = 16.0f;
    return s;
}

UILabel& Text(World& world, GameObject& parent, const std::string& name, Vector3 pos, const std::string& term,
              int fontSize, int depth, float width = kColumn) {
    GameObject& go = Node(world, parent, name, pos);
    UILabel& l = ShadowLabel(go, fontSize, kWhite, depth, width);
    // An empty term adds no UILocalize, which leaves the text to whoever holds the label, as with
    // the share notice.
    if (!term.empty()) go.AddComponent<UILocalize>().key = term;
    return l;
}

// A control of the UI toolkit: clicked through the UI camera.
GameObject& MenuButton(World& world, GameObject& parent, const std::string& name, Vector3 pos, Vector2 size,
                       const Color& color, const std::string& term, int depth) {
    GameObject& go = Node(world, parent, name, pos);
    Sprite(go, size, color, depth);
    go.AddComponent<UIBoxCollider>();
    // The menus' look: darker under the pointer, never paler, so the caption stays readable.
    auto& button = go.AddComponent<UIButton>();
    // Only the colour is scaled and alpha is kept: a green of 0.7 becomes 0.574 under the pointer
    // and 0.455 when pressed.
    button.hover = Color(Vector3(color) * 0.82f, color.a);
    button.pressed = Color(Vector3(color) * 0.65f, color.a);
    DressButton(world, go, size, color, depth);
    Text(world, go, "Caption", {0.0f, 0.0f, 0.0f}, term, 28, depth + 1, size.x - 16.0f);
    return go;
}

// A control of the rating dialog, which sends its own clicks.
RatingButton& DialogButton(World& world, GameObject& parent, const std::string& name, Vector3 pos,
                           Vector2 size, const Color& color, const std::string& term) {
    // Unlike MenuButton, this adds neither UIBoxCollider nor UIButton. The caller sets onClick on
    // the RatingButton it gets back.
    GameObject& go = Node(world, parent, name, pos);
    Sprite(go, size, color, kRatingDepth + 2);
    if (!term.empty())
        Text(world, go, "Caption", {0.0f, 0.0f, 0.0f}, term, 28, kRatingDepth + 3, size.x - 12.0f);
    return go.AddComponent<RatingButton>();
}

// A white five-pointed star, tinted by the sprite's colour.
TextureRef DrawStar() {
    constexpr int kSize = 96;
    // The ten corners of the star, worked out once for every sample below.
    constexpr float kPi = 3.14159265f;
    // Even corners are the tips at radius 0.48, odd ones the notches at 0.2, 36 degrees apart. The
    // sine is subtracted because y grows downward here: corner 0 lies at (0.5, 0.05) and the
    // lowest tips at about y 0.92, so the star stays inside the unit square.
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        const float r = (i % 2 == 0) ? 0.48f : 0.2f;
        const float a = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        px[i] = 0.5f + r * std::cos(a);
        py[i] = 0.53f - r * std::sin(a);
    }
    // Even-odd test against the corners, one sample row at a time: a row's edge crossings are worked
    // out once for its 384 samples (the same sums as testing each sample against each edge).
    constexpr int kSamples = 4;  // 4x4 samples per pixel, for soft edges
    auto sampleAt = [](int pixel, int sample) {
        // Middle of a quarter-pixel step, scaled to 0..1: pixel 0, sample 0 gives 0.125 / 96. The
        // 4 here has to match kSamples.
        return (static_cast<float>(pixel) + (static_cast<float>(sample) + 0.5f) / 4.0f) / kSize;
    };
    // Ten edges cross a row at most once each, so ten slots are enough.
    struct Row {
        float cross[10];
        int count = 0;
    };
    std::vector<Row> rows(static_cast<size_t>(kSize) * kSamples);
    for (int y = 0; y < kSize; ++y) {
        for (int sy = 0; sy < kSamples; ++sy) {
            const float fy = sampleAt(y, sy);
            Row& row = rows[static_cast<size_t>(y) * kSamples + sy];
            // j trails i by one and starts at 9, so the edge that closes the outline, from corner
            // 9 to corner 0, is tested too.
            for (int i = 0, j = 9; i < 10; j = i++) {
                // True only when the edge's ends lie on different sides of the row. That skips
                // level edges, which would divide by zero below, and counts a corner lying exactly
                // on the row consistently for the two edges that share it.
                if ((py[i] > fy) != (py[j] > fy))
                    row.cross[row.count++] = (px[j] - px[i]) * (fy - py[i]) / (py[j] - py[i]) + px[i];
            }
        }
    }
    // The x of each sample column, shared by all rows.
    std::vector<float> columns(static_cast<size_t>(kSize) * kSamples);
    for (int x = 0; x < kSize; ++x)
        for (int sx = 0; sx < kSamples; ++sx)
            columns[static_cast<size_t>(x) * kSamples + sx] = sampleAt(x, sx);
    // The function captures rows and columns by reference, so it may only run before DrawStar
    // returns.
    return Texture::Generate(kStarSprite, kSize, kSize, [&](int x, int y) {
        int hits = 0;
        const float* fx = &columns[static_cast<size_t>(x) * kSamples];
        for (int sy = 0; sy < kSamples; ++sy) {
            const Row& row = rows[static_cast<size_t>(y) * kSamples + sy];
            for (int sx = 0; sx < kSamples; ++sx) {
                bool in = false;
                // Each crossing to the right of the sample flips the answer, so their order does
                // not matter. With crossings at 0.4 and 0.6, a sample at 0.5 flips once and is
                // inside; one at 0.3 flips twice and is outside.
                for (int k = 0; k < row.count; ++k) in ^= fx[sx] < row.cross[k];
                hits += in;
            }
        }
        // Coverage becomes alpha: 8 of the 16 samples inside give 0.5. The 16 is kSamples squared.
        return Color(1.0f, 1.0f, 1.0f, static_cast<float>(hits) / 16.0f);
    });
}

// Drawn when first shown: a headless round never draws it.
void RegisterStar() {
    // A picture already registered under this name is kept when the scene is built again.
    if (!UISpriteAtlas::Has(kStarSprite)) UISpriteAtlas::SetPicture(kStarSprite, &DrawStar);
}

// RatingPanel sits on the outer object, which is left active; only the child Panel is switched
// off, so the component is not disabled along with what it shows.
Handle<RatingPanel> BuildRatingDialog(World& world, GameObject& uiRoot) {
    RegisterStar();
    GameObject& dialog = Node(world, uiRoot, "RatingDialog", {0.0f, 0.0f, 0.0f});
    auto& rating = dialog.AddComponent<RatingPanel>();
    GameObject& panel = Node(world, dialog, "Panel", {0.0f, 0.0f, 0.0f});
    // Far larger than the 720-unit screen height, so the shade still reaches both sides of a very
    // wide window.
    Sprite(Node(world, panel, "Shade", {0.0f, 0.0f, 0.0f}), {4000.0f, 2000.0f}, kShade, kRatingDepth,
           UISpriteKind::Solid);
    Sprite(Node(world, panel, "Card", {0.0f, 0.0f, 0.0f}), {390.0f, 420.0f}, kCard, kRatingDepth + 1);
    Text(world, panel, "Title", {0.0f, 160.0f, 0.0f}, "Rating/Title", 40, kRatingDepth + 2, 360.0f);
    Text(world, panel, "Message", {0.0f, 105.0f, 0.0f}, "Rating/Message", 26, kRatingDepth + 2, 360.0f);

    GameObject& stars = Node(world, panel, "Stars", {0.0f, 30.0f, 0.0f});
    // Centres run from -136 to 136 in steps of 68, which leaves 4 units between the 64-unit stars.
    // Their buttons get no onClick here; RatingPanel receives the whole group below.
    for (int i = 0; i < 5; ++i) {
        GameObject& star = Node(world, stars, "Star" + std::to_string(i + 1),
                                {-136.0f + 68.0f * static_cast<float>(i), 0.0f, 0.0f});
        UISprite& image =
            Sprite(star, {64.0f, 64.0f}, rating.colorOff, kRatingDepth + 2, UISpriteKind::Texture);
        image.spriteName = kStarSprite;
        star.AddComponent<RatingButton>();
    }

    Handle<RatingPanel> self(&rating);
    RatingButton& submit =
        DialogButton(world, panel, "Submit", {0.0f, -60.0f, 0.0f}, {300.0f, 64.0f}, kGreen, "Rating/Submit");
    submit.onClick = [self] {
        if (self) self->SubmitButtonClick();
    };
    DialogButton(world, panel, "Cancel", {0.0f, -140.0f, 0.0f}, {300.0f, 56.0f}, kGrey, "Rating/Cancel")
        .onClick = [self] {
        if (self) self->CancelButtonClick();
    };

    // After five stars: thanks over the controls, until the dialog closes a second later.
    GameObject& thanks = Node(world, panel, "ThankYou", {0.0f, -100.0f, 0.0f});
    // Covers y -175 to -25, and so both Submit (-92 to -28) and Cancel (-168 to -112). Its depth
    // is one above their captions.
    Sprite(thanks, {340.0f, 150.0f}, kCard, kRatingDepth + 4);
    Text(world, thanks, "Thanks", {0.0f, 35.0f, 0.0f}, "Rating/Thank You", 34, kRatingDepth + 5, 320.0f);
    GameObject& ok = Node(world, thanks, "Okay", {0.0f, -30.0f, 0.0f});
    Sprite(ok, {160.0f, 56.0f}, kBlue, kRatingDepth + 5);
    Text(world, ok, "Caption", {0.0f, 0.0f, 0.0f}, "Rating/OK", 28, kRatingDepth + 6, 150.0f);
    ok.AddComponent<RatingButton>().onClick = [self] {
        if (self) self->OkayThankYouClick();
    };
    thanks.SetActive(false);

    panel.AddComponent<ServicesBackKey>().closeOnBackKey = false;
    rating.panel = &panel;
    rating.buttonGroup = &stars;
    rating.submitButton = &submit;
    rating.thankYou = &thanks;
    panel.SetActive(false);
    return self;
}

GameObject& BuildServicesPanel(World& world, GameObject& uiRoot) {
    GameObject& overlay = Node(world, uiRoot, "ServicesPanel", {0.0f, 0.0f, 0.0f});
    Handle<GameObject> overlayHandle(&overlay);
    // Shared by the shade and the Close button. It only deactivates the panel, so the More button
    // can show the same object again.
    auto close = [overlayHandle] {
        if (overlayHandle) overlayHandle->SetActive(false);
    };
    // The shade takes the clicks around the card, so the menu beneath stays still; a click there closes.
    GameObject& shade = Node(world, overlay, "Shade", {0.0f, 0.0f, 0.0f});
    Sprite(shade, {4000.0f, 2000.0f}, kShade, kPanelDepth, UISpriteKind::Solid);
    shade.AddComponent<UIBoxCollider>();
    shade.AddComponent<UIClickAction>().onClick = close;
    GameObject& card = Node(world, overlay, "Card", {0.0f, 0.0f, 0.0f});
    Sprite(card, {390.0f, 680.0f}, kCard, kPanelDepth + 1);
    card.AddComponent<UIBoxCollider>();  // a click between the buttons is not a click on the shade
    Text(world, overlay, "Title", {0.0f, 300.0f, 0.0f}, "Services/Title", 36, kPanelDepth + 2);

    const Vector2 size(kColumn, 52.0f);
    // The rows are first placed with the same top and step that LateUpdate uses, so nothing moves
    // on the first frame if every row is shown.
    auto& rows = overlay.AddComponent<ServicesRows>();
    rows.top = 240.0f;
    rows.step = 60.0f;
    float y = rows.top;
    // Each call takes the current y and moves it down a step, so the order of the calls is the
    // order on screen: eight rows from 240 to -180, clear of Close at -250. The object is returned
    // so that the caller can add the component for that button.
    auto row = [&](const std::string& name, const Color& color, const std::string& term) -> GameObject& {
        GameObject& go =
            MenuButton(world, overlay, name, {0.0f, y, 0.0f}, size, color, term, kPanelDepth + 2);
        rows.rows.push_back(&go);
        y -= rows.step;
        return go;
    };
    row("Share", kGreen, "Services/Share").AddComponent<BtnShare>();
    row("Facebook", kFacebook, "Services/Facebook").AddComponent<BtnFacebookLike>();
    row("Twitter", kTwitter, "Services/Twitter").AddComponent<BtnTwitter>();
    row("MoreGames", kBlue, "Services/More Games").AddComponent<BtnMoreGame>();
    row("GooglePlay", kBlue, "Services/Google Play").AddComponent<BtnGooglePlay>();
    row("Grimvale", kWarm, "Services/Grimvale").AddComponent<BtnGrimvale>();
    row("AppStore", kBlue, "Services/App Store").AddComponent<BtnAppStore>();
    row("Xiaomi", kWarm, "Services/Xiaomi").AddComponent<BtnXiaomi>();
    MenuButton(world, overlay, "Close", {0.0f, -250.0f, 0.0f}, {200.0f, 52.0f}, kGrey, "Menu/Close",
               kPanelDepth + 2)
        .AddComponent<UIClickAction>()
        .onClick = close;
    overlay.AddComponent<ServicesBackKey>();
    overlay.SetActive(false);
    return overlay;
}

// The main menu's way into the panel, flying with the menu's other buttons.
GameObject* AddMoreButton(World& world, GameObject& uiRoot, GameObject& servicesPanel) {
    // If the menus, the main menu or its PanelControl are not there, no button is made and the
    // result is null, which moreButton then carries to the caller.
    Transform* menus = uiRoot.transform().Find("Menus");
    Transform* main = menus ? menus->Find("MainMenu") : nullptr;
    PanelControl* panel = main ? main->gameObject().GetComponent<PanelControl>() : nullptr;
    if (!panel) return nullptr;
    // Depth 60 keeps the button beneath the services panel's shade at 120.
    GameObject& more = MenuButton(world, main->gameObject(), "More", {0.0f, -262.0f, 0.0f}, {230.0f, 60.0f},
                                  kGreen, "Services/More", 60);
    Handle<GameObject> target(&servicesPanel);
    more.AddComponent<UIClickAction>().onClick = [target] {
        if (target) target->SetActive(true);
    };
    auto& fly = more.AddComponent<UIElementControl>();
    fly.moveStyle = UIMoveStyle::FlyInOut;
    fly.direction = UIMoveDirection::Down;
    fly.showTime = 0.45f;
    fly.showDelayTime = 0.24f;
    fly.hideDelayTime = 0.0f;
    // The panel's list has to include the new element for it to move with the others.
    panel->elements.push_back(&fly);
    return &more;
}

}  // namespace

// Restacks the rows from the top and leaves no gap for a missing one: with Facebook hidden,
// Twitter moves from 120 up to 180.
void ServicesRows::LateUpdate() {
    float y = top;
    for (const Handle<GameObject>& row : rows) {
        GameObject* go = row.get();
        // Skipped rows do not advance y, which is what closes the gap. The null test comes first
        // because a row may have been destroyed.
        if (!go || !go->activeSelf() || go->isDestroying()) continue;
        Vector3 p = go->transform().localPosition();
        // An exact comparison works because y comes from the same subtractions every frame; a row
        // already in place is not written again.
        if (p.y != y) {
            p.y = y;
            go->transform().SetLocalPosition(p);
        }
        y -= step;
    }
}

ServicesSceneObjects BuildServicesWithObjects(World& world, GameSceneRefs& refs) {
    // Everything is created between BeginBuild and EndBuild, so a return added in between would
    // leave the build open.
    world.BeginBuild();
    GameObject& uiRoot = EnsureUiRoot(world, refs);
    ServicesSceneObjects out;

    // The notice and its label are handed to NativeShareImpl below; the label starts with no
    // localisation key.
    GameObject& notice = Node(world, uiRoot, "ShareCopied", {0.0f, -300.0f, 0.0f});
    Sprite(notice, {380.0f, 56.0f}, kCard, kNoticeDepth);
    UILabel& noticeText = Text(world, notice, "Text", {0.0f, 0.0f, 0.0f}, "", 24, kNoticeDepth + 1, 360.0f);
    notice.SetActive(false);

    GameObject& services = world.CreateObject("Services");
    services.AddComponent<Notification>();
    services.AddComponent<OneSignalPushNotification>();
    auto& share = services.AddComponent<NativeShareImpl>();
    share.copiedNotice = &notice;
    share.copiedLabel = &noticeText;
    services.AddComponent<Sharing>();

    GameObject& panel = BuildServicesPanel(world, uiRoot);
    // Needs the finished panel, since the button's click holds a handle to it.
    out.moreButton = AddMoreButton(world, uiRoot, panel);
    out.rating = BuildRatingDialog(world, uiRoot);
    world.EndBuild();
    out.services = &services;
    out.servicesPanel = &panel;
    // Despite its name, this field gets the whole notice object, not the UILabel inside it.
    out.copiedLabel = &notice;
    return out;
}

void BuildServices(World& world, GameSceneRefs& refs) {
    BuildServicesWithObjects(world, refs);
}

}  // namespace sh
