// What a headless start costs: no window, GL, sound or web libraries, and no fsync on a scratch save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TestApp.h"
#include "platform/localization/AssetPath.h"
#include "platform/prefs/SqliteFile.h"

namespace {

// The command's output and the loader's list of every library it maps.
std::string RunListingLibraries(const std::string& args) {
    const std::string cmd = std::string("LD_DEBUG=libs ") + SAFEHANDS_BINARY + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

TEST(HeadlessStartTest, AHeadlessRunLoadsNoWindowGlOrSoundLibraries) {
    const std::string out = RunListingLibraries("simulate --seconds 0.02");
    ASSERT_NE(out.find("libsqlite3"), std::string::npos) << "no loader output to look at";
    // curl (and the TLS libraries behind it) waits for the first web request; the shipped advert is a file.
    for (const char* lib : {"libSDL2", "libepoxy", "libGL", "libX11", "libasound", "libpulse", "libwayland",
                            "libcurl", "libssl"})
        EXPECT_EQ(out.find(lib), std::string::npos) << lib << " was loaded";
}

// The shipped advert's whole chain (document, picture, cache) reads files without curl.
TEST(HeadlessStartTest, TheShippedAdvertIsFetchedWithoutLoadingCurl) {
    const auto data = sh::test::MakeTempDir("headless advert");
    const std::string doc =
        std::filesystem::absolute(sh::AssetPath("houseads/KVAD_Tovanix_Android.json")).string();
    const std::string out =
        RunListingLibraries("--data-dir '" + data.string() + "' houseads check 'file://" + doc + "'");
    EXPECT_NE(out.find("ready: yes"), std::string::npos) << out;
    EXPECT_NE(out.find("480x270"), std::string::npos) << out;
    EXPECT_EQ(out.find("libcurl"), std::string::npos) << "curl was loaded";
    std::filesystem::remove_all(data);
}

int Synchronous(const sh::SqliteFile& f) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(f.handle(), "PRAGMA synchronous", -1, &st, nullptr);
    const int value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return value;
}

TEST(HeadlessStartTest, OnlyTheScratchFolderSkipsFsync) {
    const auto scratch = sh::test::MakeTempDir("scratch");
    const auto real = sh::test::MakeTempDir("real");
    sh::SqliteFile::SetScratchFolder(scratch);
    {
        sh::SqliteFile thrownAway(scratch / "prefs.db", "Test", "CREATE TABLE IF NOT EXISTS t(x)");
        sh::SqliteFile kept(real / "prefs.db", "Test", "CREATE TABLE IF NOT EXISTS t(x)");
        ASSERT_TRUE(thrownAway.isOpen() && kept.isOpen());
        EXPECT_EQ(Synchronous(thrownAway), 0);  // OFF
        EXPECT_EQ(Synchronous(kept), 1);        // NORMAL
    }
    sh::SqliteFile::SetScratchFolder({});
    std::filesystem::remove_all(scratch);
    std::filesystem::remove_all(real);
}

}  // namespace
