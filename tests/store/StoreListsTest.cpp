// The item lists on a desktop and a phone screen: every product can be reached and tapped, and the
// wheel, a drag and a finger scroll them without buying or selecting by accident.
#include "StoreFixture.h"
#include "platform/sdk/AdMediation.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UISprite.h"
#include "store/ProductManager.h"

namespace sh::test {
namespace {

using StoreListsTest = StoreTest;

// Walks the objects of the world without asking whether they are active, so the products of the
// hidden tab are included. Fetch the list again after each opening of the store, as it points into
// the current scene.
std::vector<GameProduct*> AllProducts() {
    std::vector<GameProduct*> out;
    for (const auto& go : World::Current().objects())
        if (auto* pm = go->GetComponent<ProductManager>())
            for (const auto& p : pm->products) out.push_back(p.get());
    return out;
}

TEST_F(StoreListsTest, EveryProductFitsAndCanBeTappedOnDesktopAndPhoneScreens) {
    struct Screen {
        int w, h;
        int columns;
    };
    for (const Screen s : {Screen{1920, 1080, 5}, Screen{1080, 1920, 5}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // Set before the store opens, so that the layout is built for this size.
        sh::Screen::width = s.w;
        sh::Screen::height = s.h;
        OpenStore(0);
        EXPECT_EQ(Scroll().columns(), s.columns);
        const std::vector<GameProduct*> products = AllProducts();
        // 37 products in all. Without the count, a product missing from the lists would simply be
        // skipped by the loop below.
        ASSERT_EQ(products.size(), 20u + 7u + 5u + 3u + 2u);
        const UIRoot* root = UIRoot::For(*Object("Lists"));
        // UI positions are measured from the middle of the screen, so half the visible width is
        // the edge on either side.
        const float halfW = root->visibleRect().width * 0.5f;
        for (GameProduct* p : products) {
            SCOPED_TRACE(p->name);
            const bool glovesTab = p->kind == ProductKind::Glove || p->kind == ProductKind::Player;
            Click(glovesTab ? "ItemGloves" : "ItemSoccer");
            Tap(p->name);
            EXPECT_EQ(StoreManager::SelectedProduct(), p);
            // Inside the screen's width, and inside the list's view once scrolled to.
            const Vector2 ui = root->ScreenToUI(ScreenPos(p->gameObject()));
            EXPECT_LT(std::abs(ui.x) + 60.0f, halfW);
            EXPECT_GE(ui.y, Scroll().view.y);
            EXPECT_LE(ui.y, Scroll().view.yMax());
        }
    }
    // The screen size is static and outlives the test, so the usual one is put back for the tests
    // that follow.
    sh::Screen::width = 1920;
    sh::Screen::height = 1080;
}

// At the end of the list the last price stands clear of the advert banner along the bottom edge.
TEST_F(StoreListsTest, TheBannerLeavesTheLastPriceOfTheListInView) {
    for (const auto& [w, h] :
         {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{720, 1280}, std::pair{900, 700}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        sh::Screen::width = w;
        sh::Screen::height = h;
        OpenStore(0);
        Scroll().ScrollTo(Scroll().maxOffset());
        // Lets the scrolled positions settle before the label's corners are read.
        Frames(2);
        const UILabel* price = EntryLabel("RemoveAD", "Price");
        ASSERT_NE(price, nullptr);
        ASSERT_TRUE(price->gameObject().activeInHierarchy()) << size;
        Vector3 corners[4];
        price->WorldCorners(corners);
        float bottom = 1e9f;
        for (const Vector3& c : corners)
            bottom = std::min(bottom, UIRoot::For(*Object("Lists"))->WorldToScreen(c).y);
        const Rect banner = AdMediation::BannerRect(w, h);  // from the top
        // The banner counts down from the top, while the label's screen height counts up from the
        // bottom. On a screen 720 high, a banner starting at 620 has its top edge at 100, and the
        // lowest corner of the price must be at 100 or more.
        const float bannerTop = static_cast<float>(h) - banner.y;
        EXPECT_GE(bottom, bannerTop) << size << ": the banner covers the price of the removal of adverts";
    }
    sh::Screen::width = 1920;
    sh::Screen::height = 1080;
}

TEST_F(StoreListsTest, WheelAndDragScrollAndADragSelectsNothing) {
    OpenStore(0);
    StoreScrollView& scroll = Scroll();
    // With a list that fits its view nothing could scroll, and the checks below would mean
    // nothing.
    ASSERT_GT(scroll.maxOffset(), 0.0f);
    const UIRoot* root = UIRoot::For(*Object("Lists"));
    const Vector2 mid = root->UIToScreen(
        Vector2(scroll.view.x + scroll.view.width * 0.5f, scroll.view.y + scroll.view.height * 0.5f));
    Input::MoveMouse(mid.x, mid.y);
    Input::ScrollMouse(-2.0f);  // toward the player: further down the list
    Frames(1);
    EXPECT_FLOAT_EQ(scroll.offset(), 2.0f * scroll.wheelStep);
    // Far more than the two steps scrolled so far, so the offset has to stop at 0 instead of going
    // negative.
    Input::ScrollMouse(100.0f);
    Frames(1);
    EXPECT_EQ(scroll.offset(), 0.0f);  // not above the top

    // Press on an entry, drag it up by 150 pixels, let go there.
    Input::SetMouseButton(0, true);
    Frames(1);
    // Moved in five steps of 30 pixels with a frame for each, so the drag is seen as a movement
    // and not as one jump.
    for (int i = 1; i <= 5; ++i) {
        Input::MoveMouse(mid.x, mid.y + 30.0f * static_cast<float>(i));
        Frames(1);
    }
    Input::SetMouseButton(0, false);
    Frames(1);
    // The drag began at offset 0, so the offset is the drag itself turned from pixels into UI
    // units: at a factor of 0.5, 150 pixels would be 75 units.
    EXPECT_NEAR(scroll.offset(), 150.0f * root->pixelSizeAdjustment(), 0.5f);
    EXPECT_EQ(StoreManager::SelectedProduct(), nullptr);
    // A plain tap still selects.
    ClickAt(Vector2(mid.x, mid.y + 150.0f));
    EXPECT_NE(StoreManager::SelectedProduct(), nullptr);
}

// Scrolled anywhere, on either tab and any screen shape, nothing of the list that is still seen
// reaches up to the tab buttons above it.
TEST_F(StoreListsTest, TheListNeverDrawsOverTheTabs) {
    for (const Vector2 size :
         {Vector2(1280, 720), Vector2(720, 1280), Vector2(1920, 1080), Vector2(1000, 1000)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        sh::Screen::width = static_cast<int>(size.x);
        sh::Screen::height = static_cast<int>(size.y);
        OpenStore(0);
        const UIRoot* root = UIRoot::For(*Object("Lists"));
        // World height divided by the root's scale gives UI units, the same as the sprite and
        // label heights added to it.
        auto uiY = [&](const GameObject& go) { return go.transform().position().y / root->worldScale(); };
        for (const char* tab : {"ItemSoccer", "ItemGloves"}) {
            SCOPED_TRACE(tab);
            Click(tab);
            float tabsBottom = 1e9f;
            for (const char* name : {"ItemSoccer", "ItemGloves"}) {
                const GameObject& go = *Object(name);
                // The tabs have a scale of their own on their parent, so half their height is
                // scaled before it is taken off.
                const float half =
                    go.GetComponent<UISprite>()->height * 0.5f * Object("Tabs")->transform().localScale().y;
                tabsBottom = std::min(tabsBottom, uiY(go) - half);
            }
            StoreScrollView& scroll = Scroll();
            ASSERT_GT(scroll.maxOffset(), 0.0f);
            int seenAtTop = 0;
            // Goes up to one step past the end, so the end is covered even if it is no multiple of
            // 4: with a maximum of 10 the offsets are 0, 4, 8 and 12.
            for (float offset = 0.0f; offset <= scroll.maxOffset() + 4.0f; offset += 4.0f) {
                scroll.ScrollTo(offset);
                Frames(1);
                for (const Handle<GameObject>& section : scroll.sections) {
                    if (!section->activeInHierarchy()) continue;
                    for (Transform* child : section->transform().children()) {
                        const GameObject& go = child->gameObject();
                        const auto* panel = go.GetComponent<UIPanel>();
                        // An entry faded out completely may lie behind the tabs, as nothing of it
                        // is seen. One with any alpha left has to stay below them.
                        if (!panel || panel->alpha <= 0.0f) continue;
                        const auto* sprite = go.GetComponent<UISprite>();
                        const auto* label = go.GetComponent<UILabel>();
                        const float half = (sprite ? sprite->height : label ? label->height : 0.0f) * 0.5f;
                        const float topEdge = uiY(go) + half;
                        EXPECT_LE(topEdge, tabsBottom) << go.name << " at offset " << offset;
                        // Adds 1 for each visible entry whose top lies within 20 units of the
                        // view's upper edge or above it. If all were hidden early, the check above
                        // would never be put to the test.
                        seenAtTop += topEdge > scroll.view.yMax() - 20.0f;
                    }
                }
            }
            EXPECT_GT(seenAtTop, 0);  // entries did reach the top of the view while shown
        }
    }
    sh::Screen::width = 1920;
    sh::Screen::height = 1080;
}

TEST(StoreTouchTest, AFingerScrollsTheListOnATouchScreen) {
    const auto dir = MakeTempDir("storetouch");
    {
        // The app lives in a block of its own, so it has shut down before its folder is removed at
        // the end.
        AppOptions o = TestOptions(dir);
        o.platform = RuntimePlatform::Android;
        App app(o);
        SceneManager::LoadScene("Store");
        app.RunFrames(3);
        StoreScrollView* scroll = nullptr;
        for (const auto& go : World::Current().objects())
            if (auto* s = go->GetComponent<StoreScrollView>()) scroll = s;
        ASSERT_NE(scroll, nullptr);
        const UIRoot* root = UIRoot::For(scroll->gameObject());
        const Vector2 mid = root->UIToScreen(
            Vector2(scroll->view.x + scroll->view.width * 0.5f, scroll->view.y + scroll->view.height * 0.5f));
        // The finger keeps the id 3 from press to release, which makes the touches one gesture.
        Input::SetTouches({Touch{3, mid, TouchPhase::Began}});
        app.RunFrames(1);
        for (int i = 1; i <= 4; ++i) {
            Input::SetTouches(
                {Touch{3, mid + Vector2(0.0f, 50.0f * static_cast<float>(i)), TouchPhase::Moved}});
            app.RunFrames(1);
        }
        // Lifted where the last move left it, so the whole drag is 4 times 50, or 200 pixels.
        Input::SetTouches({Touch{3, mid + Vector2(0.0f, 200.0f), TouchPhase::Ended}});
        app.RunFrames(1);
        Input::ClearTouches();
        app.RunFrames(1);
        EXPECT_NEAR(scroll->offset(), 200.0f * root->pixelSizeAdjustment(), 0.5f);
        EXPECT_EQ(StoreManager::SelectedProduct(), nullptr);
        // A tap with a finger still selects.
        Input::SetTouches({Touch{4, mid, TouchPhase::Began}});
        // A new finger that goes down and up on one spot: with no movement between, it counts as a
        // tap.
        app.RunFrames(1);
        Input::SetTouches({Touch{4, mid, TouchPhase::Ended}});
        app.RunFrames(1);
        Input::ClearTouches();
        app.RunFrames(1);
        EXPECT_NE(StoreManager::SelectedProduct(), nullptr);
    }
    // With an error code given, a folder that cannot be removed does not throw and fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace sh::test
