/*
 * Starts an App on a deployment file written for the occasion and checks what
 * AdSettings::FromDeployment makes of it. That call takes no path: the App started with the file
 * is the link between the two, so a SettingsRun has to exist before the settings are read. The
 * cases cover a complete file, single bad values, and a file that is absent or not JSON.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TestApp.h"
#include "ads/AD.h"
#include "ads/AdSettings.h"
#include "ads/MaxAdImpl.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/AdMediation.h"
#include "scenes/AdsScene.h"

namespace sh {
namespace {

// 86 characters is a length that is accepted; the bad cases below use 85 and 87.
const std::string kKey(86, 'k');
const std::string kDefaultUnit = "5afe0000000000f5";

// An app whose deployment settings file holds `text`.
struct SettingsRun {
    explicit SettingsRun(const std::string& text) : dir(test::MakeTempDir("adsettings")) {
        file = dir / "deployment.json";
        // The stream is a temporary, so the text is flushed and closed at the end of this
        // statement, before the App starts.
        std::ofstream(file) << text;
        AppOptions o = test::TestOptions(dir);
        o.deploymentFile = file;
        app = std::make_unique<App>(o);
    }
    ~SettingsRun() {
        // The body of a destructor runs before the members are destroyed, so the App is ended by
        // hand here; otherwise its folder would be removed while it still runs.
        app.reset();
        std::filesystem::remove_all(dir);
    }
    int Lines(const std::string& key) const {
        int n = 0;
        for (const LogLine& l : Debug::lines()) {
            // A line counts when it is an error that holds both the path of this run's file and
            // the key in quotes.
            n += l.level == LogLevel::Error && l.text.find(file.string()) != std::string::npos &&
                 l.text.find("\"" + key + "\"") != std::string::npos;
        }
        return n;
    }
    std::filesystem::path dir, file;
    std::unique_ptr<App> app;
};

TEST(AdSettingsTest, TheFileGivesTheKeyUnitsAndModesAndTheNetworkItsBehaviour) {
    SettingsRun run(R"({"ads": {"sdkKey": ")" + kKey + R"(", "bannerUnit": "0123456789abcdef",
        "fullScreenUnit": "fedcba9876543210", "rewardedUnit": "00000000000000aa", "debug": true,
        "standIn": {"startupDelay": 4, "loadLatency": 2, "fillRate": 0.25}}})");
    const AdSettings s = AdSettings::FromDeployment();
    EXPECT_EQ(s.sdkKey, kKey);
    EXPECT_EQ(s.bannerUnit, "0123456789abcdef");
    EXPECT_EQ(s.fullScreenUnit, "fedcba9876543210");
    EXPECT_EQ(s.rewardedUnit, "00000000000000aa");
    EXPECT_TRUE(s.debug);
    const AdMediationSettings& m = AdMediation::Current().settings();
    EXPECT_DOUBLE_EQ(m.startupDelay, 4.0);
    EXPECT_DOUBLE_EQ(m.loadLatency, 2.0);
    EXPECT_DOUBLE_EQ(m.fillRate, 0.25);
    // The manager built for the scene takes the debug mode; the key is never written to the log.
    GameObject& go = BuildAdManager(run.app->world());
    EXPECT_TRUE(go.GetComponent<AD>()->isDebugAdOn);
    EXPECT_EQ(go.GetComponent<MaxAdImpl>()->SDK_APP_KEY, kKey);
    for (const LogLine& l : Debug::lines()) EXPECT_EQ(l.text.find(kKey), std::string::npos) << l.text;
}

TEST(AdSettingsTest, ValuesOfTheWrongFormAreLoggedOnceNamingFileAndKeyAndTheDefaultServes) {
    const struct {
        const char* key;
        std::string value;
    } cases[] = {
        {"fullScreenUnit", "\"5AFE0000000000F5\""},  // upper case
        {"fullScreenUnit", "\"5afe0000000000f\""},   // 15 digits
        {"fullScreenUnit", "\"5afe0000000000g5\""},     {"fullScreenUnit", "42"},
        {"sdkKey", "\"" + std::string(85, 'k') + "\""}, {"sdkKey", "\"" + std::string(85, 'k') + "+\""},
        {"sdkKey", "\"" + std::string(87, 'k') + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        SettingsRun run(std::string(R"({"ads": {")") + c.key + "\": " + c.value + "}}");
        // Lines logged while the App started are dropped, so the count below covers the two reads
        // that follow.
        Debug::ClearCapture();
        const AdSettings s = AdSettings::FromDeployment();
        AdSettings::FromDeployment();  // read again: still one line
        EXPECT_EQ(run.Lines(std::string("ads.") + c.key), 1);
        // The default key is not spelled out here, so its form is checked. The bad keys are one
        // character short, one too long, or 86 long with a "+" at the end.
        if (std::string(c.key) == "sdkKey")
            EXPECT_TRUE(AdSettings::IsSdkKey(s.sdkKey));
        else
            EXPECT_EQ(s.fullScreenUnit, kDefaultUnit);
    }
}

TEST(AdSettingsTest, AFileThatIsMissingOrNotJsonGivesTheDefaults) {
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing" : "not JSON");
        SettingsRun run("{ads: nope");
        // The constructor has already written the file and started an App, so the missing case
        // deletes the file and starts a second App on the same path, after the first has ended.
        if (missing) {
            std::filesystem::remove(run.file);
            run.app.reset();
            AppOptions o = test::TestOptions(run.dir);
            o.deploymentFile = run.file;
            run.app = std::make_unique<App>(o);
        }
        const AdSettings s = AdSettings::FromDeployment();
        EXPECT_EQ(s.fullScreenUnit, kDefaultUnit);
        EXPECT_TRUE(AdSettings::IsSdkKey(s.sdkKey));
        EXPECT_FALSE(s.debug);
        EXPECT_DOUBLE_EQ(AdMediation::Current().settings().fillRate, 0.9);
    }
}

}  // namespace
}  // namespace sh
