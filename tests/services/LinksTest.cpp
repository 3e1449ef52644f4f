/*
 * Checks which links the app agrees to open and which link settings it accepts. The first test
 * calls Application::OpenURL directly in an app on its own temporary folder and compares the
 * return value, the list of opened URLs and the error log for each link. The second writes a
 * deployment file, points an environment variable at it and relaunches, then reads the links back
 * through ServiceLinkUrl and through clicks in the game.
 */
#include <fstream>

#include "ScopedEnv.h"
#include "ServicesFixture.h"
#include "platform/sdk/PushNotifications.h"
#include "services/ServiceLinks.h"

namespace sh {
namespace {

TEST(OpenURLTest, OnlyWebAndStoreLinksAreOpened) {
    const auto dir = test::MakeTempDir("openurl");
    App app(test::TestOptions(dir));
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://www.facebook.com/korvanegames", true},
        {"http://example.org/a?b=c", true},
        {"appstream://io.github.safehands.SafeHands?referrer=utm_source%3DratingPanel", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"steam://run/1", false},
        {"/usr/bin/xterm", false},
        {"appstream://", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"appstream://id\n--help", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the refusal logged for one link would count for the next.
        Debug::ClearCapture();
        // The list keeps growing over the cases, so each is measured against the size before it:
        // an opened link adds one entry, a refused one none.
        const size_t before = Application::openedURLs().size();
        EXPECT_EQ(Application::OpenURL(c.url), c.opens) << c.url;
        EXPECT_EQ(Application::openedURLs().size(), before + (c.opens ? 1 : 0)) << c.url;
        bool refused = false;
        for (const LogLine& l : Debug::lines())
            refused = refused || (l.level == LogLevel::Error && l.text.find("Refused to open") == 0);
        EXPECT_EQ(refused, !c.opens) << c.url;
    }
    std::filesystem::remove_all(dir);
}

class LinksTest : public test::ServicesTest {};

TEST_F(LinksTest, BadLinksInTheSettingsAreLoggedAndTheBuiltInOnesUsed) {
    const auto file = dataDir() / "deployment.json";
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // the file before the relaunch.
    std::ofstream(file) << R"({"services": {
        "facebookPage": "not a link",
        "twitterPage": "file:///etc/passwd",
        "ratingStorePage": "steam://run/1",
        "pushAppId": "1234",
        "xiaomiForum": "https://example.org/forum"}})";
    // Set before the relaunch, so that the new app starts with the variable in place.
    test::ScopedEnv env("SAFEHANDS_DEPLOYMENT", file.string());
    Relaunch();
    Debug::ClearCapture();
    EXPECT_EQ(ServiceLinkUrl(ServiceLink::Facebook), ServiceLinkDefault(ServiceLink::Facebook));
    EXPECT_EQ(ServiceLinkUrl(ServiceLink::Twitter), ServiceLinkDefault(ServiceLink::Twitter));
    EXPECT_EQ(ServiceLinkUrl(ServiceLink::RatingStore), ServiceLinkDefault(ServiceLink::RatingStore));
    EXPECT_EQ(ServiceLinkUrl(ServiceLink::XiaomiForum), "https://example.org/forum");
    for (const char* key : {"services.facebookPage", "services.twitterPage", "services.ratingStorePage"}) {
        EXPECT_TRUE(Debug::Contains("deployment settings " + file.string() + ": \"" + key +
                                    "\" has the wrong form; the built-in value is used"))
            << key;
    }

    // In the game: the dialog and the buttons open the built-in pages, the push start its built-in id.
    PlayerPrefs::SetInt("korvane_rating_play_session_count", 2);
    // With two launches stored, this load is the third, which brings up the rating dialog that the
    // next checks use.
    LoadGame();
    EXPECT_EQ(Rating()->url, ServiceLinkDefault(ServiceLink::RatingStore));
    EXPECT_EQ(PushNotifications::applicationId(), "5e0b6a2c-8f3d-4c1e-9a7b-2d4f6e8a0c13");
    // The dialog keeps input from the menus beneath, so it has to go before the services panel can
    // be clicked.
    ClickControl("RatingDialog/Panel/Cancel");
    OpenServicesPanel();
    ClickControl("ServicesPanel/Twitter");
    ClickControl("ServicesPanel/Xiaomi");
    // The whole list is compared in order, so it also shows that the cancel opened nothing.
    EXPECT_EQ(
        (std::vector<std::string>{ServiceLinkDefault(ServiceLink::Twitter), "https://example.org/forum"}),
        Application::openedURLs());
}

}  // namespace
}  // namespace sh
