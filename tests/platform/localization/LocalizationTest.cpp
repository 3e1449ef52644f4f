/*
 * Checks how texts are looked up by term and language: which language codes are accepted, what
 * stands in for a missing text, how parameters are filled in, and what a damaged or unreadable
 * file leaves behind. Most tests use a running app with either the shipped terms or a small CSV
 * given to UseTerms(), choose a language and read texts back. Failed loads are recognised by the
 * error lines captured by Debug. The CSV reader and the search for asset files are also tested by
 * themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "TestApp.h"
#include "platform/engine/Debug.h"
#include "platform/localization/AssetPath.h"
#include "platform/localization/Csv.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/prefs/PlayerPrefs.h"

#include "ScopedEnv.h"

namespace sh {
namespace {

using test::ScopedEnv;

using L = LocalizationManager;

class LocalizationTest : public test::AppTest {
  protected:
    // Takes the place of the shipped terms, it does not add to them; the name only stands for a
    // file and nothing is read from disk.
    void UseTerms(std::string_view csv) { L::LoadTermsFromText(csv, "fixture.csv"); }
    // Looks through all captured lines, so a test that tries several bad inputs clears the capture
    // before each, or an earlier error would satisfy a later check.
    bool LoggedErrorContaining(std::string_view part) {
        for (const LogLine& line : Debug::lines()) {
            if (line.level == LogLevel::Error && line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

TEST(LocalizationCodes, SpellingsOfTheThreeLanguages) {
    // Upper or lower case, "-" or "_", a region and an encoding make no difference, and some
    // language names are known too. Codes outside the three languages give an empty string; "kor"
    // shows that beginning like a known code is not enough.
    const std::pair<const char*, const char*> cases[] = {{"en", "en"},
                                                         {"en-US", "en"},
                                                         {"EN_gb.UTF-8", "en"},
                                                         {"zh", "zh-CN"},
                                                         {"zh-CN", "zh-CN"},
                                                         {"zh_CN.UTF-8", "zh-CN"},
                                                         {"zh-Hans", "zh-CN"},
                                                         {"简体中文", "zh-CN"},
                                                         {"ko", "ko"},
                                                         {"ko-KR", "ko"},
                                                         {"ko_KR.UTF-8", "ko"},
                                                         {"한국의", "ko"},
                                                         {"Korean", "ko"},
                                                         {"de", ""},
                                                         {"", ""},
                                                         {"kor", ""}};
    for (auto [code, expected] : cases) EXPECT_EQ(L::NormalizeCode(code), expected) << code;
}

TEST_F(LocalizationTest, ShippedTermsTranslateInEachLanguage) {
    struct Case {
        const char* code;
        const char* notEnough;
        const char* owned;
    };
    const Case cases[] = {{"en", "Not enough coins!", "Owned"},
                          {"zh-CN", "金币不足！", "已拥有"},
                          {"ko", "코인이 부족합니다!", "보유 중"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(L::SetCurrentLanguageCode(c.code));
        EXPECT_EQ(L::GetTranslation("NotEnough"), c.notEnough);
        // The empty language argument means the current language.
        EXPECT_EQ(L::GetTranslation("Owned", true, 0, true, false, {}, true), c.owned);
    }
    // A quoted field with a comma survives the trip through the file.
    L::SetCurrentLanguageCode("en");
    EXPECT_EQ(L::GetTranslation("Notification/Message0"), "Come on, the game will start now!");
}

TEST_F(LocalizationTest, ShippedTermsAreCompleteAndKeepTheirMarkers) {
    // Every term has all three texts, and a text the code fills in keeps its markers in every language.
    std::ifstream in(AssetPath(L::kTermsFile));
    ASSERT_TRUE(in) << AssetPath(L::kTermsFile);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto rows = ReadCsv(text, &error);
    ASSERT_EQ(error, "");
    // The columns are found in this order below, and a file without this header is refused as a
    // whole.
    ASSERT_EQ(rows.at(0), (CsvRow{"Key", "English", "Chinese", "Korean"}));
    for (size_t r = 1; r < rows.size(); ++r) {
        // Has to stop the test on failure, because the loop below reads columns 1 to 3 without
        // checking again.
        ASSERT_EQ(rows[r].size(), 4u) << rows[r][0];
        for (size_t c = 1; c < 4; ++c) EXPECT_FALSE(rows[r][c].empty()) << rows[r][0] << " column " << c;
    }
    // Pairs each term with the markers its text must contain. An empty list still requires that
    // the term exists in all three languages.
    const std::pair<const char*, std::vector<const char*>> needed[] = {
        {"NotEnough", {}},
        {"Owned", {}},
        {"Max Life", {"{0}"}},
        {"IAPIntro/Max Life Max", {}},
        {"IAPIntro/Max Life Increase", {"{0}", "{1}"}},
        {"Sharing/Title", {}},
        {"Sharing/Message", {}},
        {"Great Save", {}},
        {"Not Bad", {}},
        {"IAPIntro/RemoveAD", {}}};
    for (const auto& [term, markers] : needed) {
        for (const char* code : {"en", "zh-CN", "ko"}) {
            ASSERT_TRUE(L::HasTranslation(term, code)) << term << " in " << code;
            // Asks for the language by argument, so the current one needn't be switched for each
            // lookup.
            std::string translated = L::GetTranslation(term, true, 0, true, false, code, true);
            for (const char* m : markers)
                EXPECT_NE(translated.find(m), std::string::npos) << term << " " << code;
        }
    }
}

TEST_F(LocalizationTest, MissingTextsFallBackToEnglishThenToTheTerm) {
    // The rows cover a full set of texts, English alone, none at all, and a line that stops after
    // English. An empty field counts as missing, not as a text that happens to be empty.
    UseTerms(
        "Key,English,Chinese,Korean\n"
        "Full,Full,全,전체\n"
        "EnglishOnly,Only English,,\n"
        "Nothing,,,\n"
        "Short,Short text\n");
    L::SetCurrentLanguageCode("ko");
    EXPECT_EQ(L::GetTranslation("Full"), "전체");
    EXPECT_EQ(L::GetTranslation("EnglishOnly"), "Only English");
    EXPECT_EQ(L::GetTranslation("Short"), "Short text");  // a row with fewer fields
    EXPECT_EQ(L::GetTranslation("Nothing"), "Nothing");
    EXPECT_EQ(L::GetTranslation("Unknown/Term"), "Unknown/Term");
    EXPECT_EQ(L::GetTranslation("Full", true, 0, true, false, "zh", true), "全");  // override for one lookup
    // The lookup with "zh" above must not have changed the current language.
    EXPECT_EQ(L::CurrentLanguageCode(), "ko");
}

TEST_F(LocalizationTest, ParametersAreFilledOnlyWhenAsked) {
    UseTerms(
        "Key,English,Chinese,Korean\n"
        "Welcome,\"Hello, {[NAME]}!\",\"你好，{[NAME]}！\",\n"
        "Keeper,goalie,守门员,골키퍼\n");
    // The value is itself the name of a term, so it can be translated before it is filled in.
    L::SetParameterValue("NAME", "Keeper");
    L::SetCurrentLanguageCode("zh-CN");
    // Filling in is off by default, so the marker comes through untouched.
    EXPECT_EQ(L::GetTranslation("Welcome"), "你好，{[NAME]}！");
    // Here the value Keeper is looked up as a term in the current language and gives 守门员.
    EXPECT_EQ(L::GetTranslation("Welcome", true, 0, true, true, {}, true), "你好，守门员！");
    // With the last argument false the value goes in as it was set: Keeper, not goalie, the
    // English text of that term.
    EXPECT_EQ(L::GetTranslation("Welcome", true, 0, true, true, "en", false), "Hello, Keeper!");
}

// The package saves nothing of its own: the game's settings keep the one saved language.
TEST_F(LocalizationTest, AChosenLanguageHoldsForTheRunAndSavesNothing) {
    ASSERT_TRUE(L::SetCurrentLanguageCode("ko-KR"));
    EXPECT_FALSE(L::SetCurrentLanguageCode("de"));  // refused, logged, nothing changes
    EXPECT_TRUE(LoggedErrorContaining("\"de\""));
    EXPECT_EQ(L::CurrentLanguageCode(), "ko");
    EXPECT_EQ(L::GetTranslation("Menu/Store"), "상점");
    // Checked after a successful choice, since that is when a saved key would appear.
    EXPECT_FALSE(PlayerPrefs::HasKey("I18nLanguage"));
}

TEST(LocalizationStart, FollowsTheSystemUntilALanguageIsSet) {
    auto dir = test::MakeTempDir("i18n");
    for (const char* system : {"zh_CN.UTF-8", "ko", "de_DE"}) {
        auto options = test::TestOptions(dir);
        options.language = system;
        // A new app for each system language, gone at the end of the pass. With de_DE last, a
        // leftover Korean from the pass before would show, as English is wanted there.
        App app(options);
        const std::string want = std::string(system) == "de_DE" ? "en" : L::NormalizeCode(system);
        EXPECT_EQ(L::CurrentLanguageCode(), want) << system;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(LocalizationTest, BadFilesLogAnErrorAndLeaveTermsUntranslated) {
    struct Case {
        const char* name;
        // A std::string and not a plain pointer, because the binary case has NUL bytes inside and
        // is given its length of 6.
        std::string csv;
        const char* error;
        const char* greeting;  // what "Hi" reads in Chinese afterwards
    };
    const Case cases[] = {
        {"no header", "Hi,Hello,你好,안녕\n", "does not start with the header", "Hi"},
        {"empty", "", "does not start with the header", "Hi"},
        {"open quote", "Key,English,Chinese,Korean\nHi,Hello,你好,\nBye,\"Bye,再见,\n",
         "unterminated quoted field on line 3", "你好"},
        {"text after quote", "Key,English,Chinese,Korean\nHi,Hello,你好,\nX,\"a\"b,,\n",
         "text after a closing quote", "你好"},
        {"binary", std::string("\0\xff\xfe,\"\0", 6), "does not start with the header", "Hi"},
    };
    L::SetCurrentLanguageCode("zh-CN");
    for (const Case& c : cases) {
        Debug::ClearCapture();
        UseTerms(c.csv);
        EXPECT_TRUE(LoggedErrorContaining(c.error)) << c.name;
        EXPECT_EQ(L::GetTranslation("Hi"), c.greeting) << c.name;
    }

    Debug::ClearCapture();
    EXPECT_FALSE(L::LoadTerms(dataDir() / "missing.csv"));
    EXPECT_TRUE(LoggedErrorContaining("cannot read"));
    // A failed load doesn't bring back the shipped terms, so even this one reads as its own name.
    EXPECT_EQ(L::GetTranslation("NotEnough"), "NotEnough");
}

TEST_F(LocalizationTest, OnlyRegularFilesOfBoundedSizeAreReadAndABadLineGoesAlone) {
    const auto fifo = dataDir() / "fifo.csv", big = dataDir() / "big.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // nobody writes to it: reading it would wait forever
    // The header's 27 bytes come on top of the full limit, so the file is just too large. The
    // stream is a temporary and closes at the end of the line, before the file is read.
    std::ofstream(big) << "Key,English,Chinese,Korean\n" << std::string(kMaxAssetBytes, 'x');
    for (const auto& [path, why] : {std::pair{fifo, "not a regular file"}, std::pair{big, "larger than"}}) {
        Debug::ClearCapture();
        EXPECT_FALSE(L::LoadTerms(path));
        EXPECT_TRUE(LoggedErrorContaining(why)) << path;
    }

    // A 2 MB label and a quote left open: each leaves out its own line and no other.
    L::SetCurrentLanguageCode("zh-CN");
    Debug::ClearCapture();
    UseTerms("Key,English,Chinese,Korean\nHi,Hello,你好,\nHuge,x," + std::string(2 << 20, 'y') +
             ",\nOpen,\"Open,开,\nBye,Bye,再见,\n");
    EXPECT_TRUE(LoggedErrorContaining("longer than 4096 bytes on line 3"));
    EXPECT_TRUE(LoggedErrorContaining("unterminated quoted field on line 4"));
    EXPECT_EQ(L::GetTranslation("Hi"), "你好");
    EXPECT_EQ(L::GetTranslation("Bye"), "再见");
    EXPECT_EQ(L::GetTranslation("Huge"), "Huge");
    EXPECT_EQ(L::GetTranslation("Open"), "Open");
}

TEST(Csv, QuotingLineEndingsAndByteOrderMark) {
    std::string error;
    // In one text: a byte order mark that must not end up in the first key, a comma and doubled
    // quotes inside quotes, an empty line that gives no row, a line break kept inside a quoted
    // field, and two empty fields at the end. Both kinds of line ending occur, and four rows
    // remain.
    auto rows = ReadCsv(
        "\xEF\xBB\xBFKey,Text\r\n\"a,b\",\"say \"\"hi\"\"\"\r\n\r\nmulti,\"line1\nline2\"\nlast,,\n", &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (CsvRow{"Key", "Text"}));
    EXPECT_EQ(rows[1], (CsvRow{"a,b", "say \"hi\""}));
    EXPECT_EQ(rows[2], (CsvRow{"multi", "line1\nline2"}));
    EXPECT_EQ(rows[3], (CsvRow{"last", "", ""}));
    EXPECT_EQ(ReadCsv("x,y").at(0), (CsvRow{"x", "y"}));  // no final line break
}

TEST(AssetPathTest, EnvironmentFolderComesFirstThenTheSourceTree) {
    auto dir = test::MakeTempDir("assets");
    std::filesystem::create_directories(dir / "houseads");
    std::ofstream(dir / "houseads" / "doc.json") << "{}";
    // The folder holds only doc.json, so the search has to go on to the next place for terms.csv.
    ScopedEnv assets("SAFEHANDS_ASSETS", dir.string());
    EXPECT_EQ(AssetPath("houseads/doc.json"), dir / "houseads" / "doc.json");
    // Then beside the executable: the build folder links the source tree's assets.
    EXPECT_TRUE(std::filesystem::equivalent(
        AssetPath("i18n/terms.csv"), std::filesystem::path(SAFEHANDS_SOURCE_DIR) / "assets/i18n/terms.csv"));
    // A file found nowhere still gives a path, the one in the environment's folder, and not an
    // empty one.
    EXPECT_EQ(AssetPath("nowhere.txt"), dir / "nowhere.txt");  // named in error lines
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh
