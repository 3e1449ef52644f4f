/*
 * Checks how settings are looked up in a JSON file by dotted key, and when a built-in value takes
 * their place. The tests write a small file into a temporary directory, build the settings from
 * its path, and compare both the values returned and the lines logged. The log capture is shared
 * state, so it is cleared just before the step whose lines are counted. The last tests go through
 * a running app and through the address check on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestApp.h"
#include "platform/config/DeploymentSettings.h"
#include "platform/engine/Debug.h"

namespace sh {
namespace {
namespace fs = std::filesystem;

class DeploymentSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test::MakeTempDir("deploy"); }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary, so it is flushed and closed at the end of its statement; the text
    // is on disk before the path is returned.
    fs::path Write(const std::string& text) {
        const fs::path file = dir_ / "deployment.json";
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    fs::path dir_;
};

TEST_F(DeploymentSettingsTest, NestedKeysAreReadAndWrongFormsFallBackWithOneLineEach) {
    const fs::path file = Write(R"({"ads": {"key": "abc", "unit": "XYZ", "fill": 0.5, "debug": true,
                                             "latency": 99, "delay": "2"}, "link": "https://example.org/x"})");
    DeploymentSettings settings(file);
    ASSERT_TRUE(settings.loaded());
    // Cleared after loading, so the counts below cover the look-ups alone.
    Debug::ClearCapture();
    EXPECT_EQ(settings.String("ads.key", "def"), "abc");
    EXPECT_EQ(settings.String("ads.missing", "def"), "def");
    EXPECT_EQ(settings.String("link", "def", DeploymentSettings::IsWebAddress), "https://example.org/x");
    // Accepts a text with no character outside the set. "XYZ" fails at its first letter, so the
    // default "0123" comes back; an empty text would pass.
    auto lowerHex = [](std::string_view t) { return t.find_first_not_of("0123456789abcdef") == t.npos; };
    EXPECT_EQ(settings.String("ads.unit", "0123", lowerHex), "0123");
    // Asked a second time on purpose: the count of 1 below shows that repeating a failed look-up
    // adds no second line.
    EXPECT_EQ(settings.String("ads.unit", "0123", lowerHex), "0123");
    EXPECT_DOUBLE_EQ(settings.Number("ads.fill", 1.0, 0.0, 1.0), 0.5);
    // The file holds 99, outside 0 to 10, and the result is the default 1.0, not the nearest
    // bound.
    EXPECT_DOUBLE_EQ(settings.Number("ads.latency", 1.0, 0.0, 10.0), 1.0);
    // "2" in quotes is a text and is not converted, so the default 3.0 is returned.
    EXPECT_DOUBLE_EQ(settings.Number("ads.delay", 3.0, 0.0, 10.0), 3.0);
    EXPECT_TRUE(settings.Bool("ads.debug", false));
    // The same key served as a text above; whether a value has the wrong form depends on the type
    // asked for.
    EXPECT_FALSE(settings.Bool("ads.key", false));
    EXPECT_EQ(settings.String("ads", "def"), "def");

    const std::string prefix = "deployment settings " + file.string() + ": ";
    EXPECT_EQ(Debug::Count(prefix + "\"ads.unit\" has the wrong form; the built-in value is used"), 1);
    EXPECT_EQ(Debug::Count(prefix + "\"ads.latency\" is out of range; the built-in value is used"), 1);
    EXPECT_EQ(Debug::Count(prefix + "\"ads.delay\" is not a number; the built-in value is used"), 1);
    EXPECT_EQ(Debug::Count(prefix + "\"ads.key\" is not true or false; the built-in value is used"), 1);
    EXPECT_EQ(Debug::Count(prefix + "\"ads\" is not a text; the built-in value is used"), 1);
}

// A section of the wrong type hides every key below it: one line names the section.
TEST_F(DeploymentSettingsTest, ASectionOfTheWrongTypeIsLoggedOnce) {
    const fs::path file = Write(R"({"ads": 5, "houseads": {"standIn": "fast"}})");
    DeploymentSettings settings(file);
    Debug::ClearCapture();
    // "ads" is the number 5, so this look-up and the next both stop at that section, yet they
    // share one line.
    EXPECT_EQ(settings.String("ads.sdkKey", "def"), "def");
    EXPECT_DOUBLE_EQ(settings.Number("ads.fill", 1.0, 0.0, 1.0), 1.0);
    // Here the walk gets through "houseads" and stops at "standIn", which is a text; the line
    // names the path as far as the part that blocks it.
    EXPECT_DOUBLE_EQ(settings.Number("houseads.standIn.delay", 2.0, 0.0, 10.0), 2.0);
    EXPECT_EQ(settings.String("services.link", "def"), "def");  // simply missing: no line

    const std::string prefix = "deployment settings " + file.string() + ": ";
    const std::string tail = " is not a section (a JSON object); the built-in value is used";
    EXPECT_EQ(Debug::Count(prefix + "\"ads\"" + tail), 1);
    EXPECT_EQ(Debug::Count(prefix + "\"houseads.standIn\"" + tail), 1);
    // The total rules out extra lines, including one for the missing "services.link".
    EXPECT_EQ(Debug::lines().size(), 2u);
}

TEST_F(DeploymentSettingsTest, AFileThatCannotServeGivesTheBuiltInValues) {
    struct Case {
        const char* what;
        fs::path file;
        const char* line;
    };
    fs::create_directories(dir_ / "folder.json");
    const Case cases[] = {
        {"missing", dir_ / "none.json", ": not found; the built-in settings are used"},
        {"not JSON", Write("{\"link\": "), ": not a JSON object; the built-in settings are used"},
        {"an array", Write("[1, 2]"), ": not a JSON object; the built-in settings are used"},
        {"a folder", dir_ / "folder.json", ": not a regular file; the built-in settings are used"},
    };
    for (const Case& c : cases) {
        // Cleared before the constructor this time, because the line looked for comes from loading
        // the file.
        Debug::ClearCapture();
        DeploymentSettings settings(c.file);
        EXPECT_FALSE(settings.loaded()) << c.what;
        EXPECT_EQ(settings.String("link", "https://default.example/"), "https://default.example/") << c.what;
        EXPECT_TRUE(Debug::Contains("deployment settings " + c.file.string() + c.line)) << c.what;
    }
}

TEST_F(DeploymentSettingsTest, TheRunningAppReadsTheFileItsOptionsName) {
    AppOptions options = test::TestOptions(dir_);
    options.deploymentFile = Write(R"({"link": "http://127.0.0.1:8080/a"})");
    App app(options);
    // Current() is asked while the app is alive; the app was given the file through its options.
    EXPECT_EQ(DeploymentSettings::Current().String("link", "x"), "http://127.0.0.1:8080/a");
}

TEST(DeploymentSettingsForms, WebAddresses) {
    // One character after the slashes is enough for a host, and a port, path or query may follow.
    for (const char* good : {"http://a", "https://example.org/x?y=1", "http://127.0.0.1:8080/KVAD.json"}) {
        EXPECT_TRUE(DeploymentSettings::IsWebAddress(good)) << good;
    }
    // Besides other schemes, these cover an empty host with and without a path, a space inside,
    // and a scheme in capitals, since the match is case-sensitive.
    for (const char* bad : {"", "ftp://a", "file:///etc/passwd", "https://", "http:///x", "javascript:alert(1)",
                            "https://a b", "HTTP://a"}) {
        EXPECT_FALSE(DeploymentSettings::IsWebAddress(bad)) << bad;
    }
}

}  // namespace
}  // namespace sh
