// What a headless start costs: no window, GL, sound or web libraries, and no fsync on a scratch save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    ASSERT_NE(out.find("libBulletDynamics"), std::string::npos) << "no loader output to look at";
    // curl (and the TLS libraries behind it) waits for the first web request; the shipped advert is a file.
    for (const char* lib : {"libSDL2", "libepoxy", "libGL", "libX11", "libasound", "libpulse", "libwayland",
                            "libcurl", "libssl"})
        EXPECT_EQ(out.find(lib), std::string::npos) << lib << " was loaded";
}

// No one can open the house advert in a simulation: its document and picture are left alone, so
// their decode can neither cost a short round nor finish at a different moment from run to run.
TEST(HeadlessStartTest, ASimulationFetchesNoHouseAdvert) {
    const auto data = sh::test::MakeTempDir("sim advert");
    const std::string out = RunListingLibraries("simulate --seconds 3 --data-dir '" + data.string() + "'");
    ASSERT_NE(out.find("\"play_seconds\""), std::string::npos) << out;
    std::ifstream log(data / "safehands.log");
    const std::string lines((std::istreambuf_iterator<char>(log)), {});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.find("KVAD"), std::string::npos) << lines;
    EXPECT_FALSE(std::filesystem::exists(data / "kvad.png"));
    std::filesystem::remove_all(data);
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

std::string Pragma(const sh::SqliteFile& f, const std::string& name) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(f.handle(), ("PRAGMA " + name).c_str(), -1, &st, nullptr);
    std::string value = "(none)";
    if (sqlite3_step(st) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return value;
}

// A scratch save is thrown away with its folder: no fsync, no WAL or shared-memory files beside it,
// and no locking between statements, since only this run opens it. The player's save keeps all three.
TEST(HeadlessStartTest, OnlyTheScratchFolderSkipsFsyncAndSharedJournals) {
    const auto scratch = sh::test::MakeTempDir("scratch");
    const auto real = sh::test::MakeTempDir("real");
    sh::SqliteFile::SetScratchFolder(scratch);
    {
        sh::SqliteFile thrownAway(scratch / "prefs.db", "Test", "CREATE TABLE IF NOT EXISTS t(x)");
        sh::SqliteFile kept(real / "prefs.db", "Test", "CREATE TABLE IF NOT EXISTS t(x)");
        ASSERT_TRUE(thrownAway.isOpen() && kept.isOpen());
        EXPECT_EQ(Pragma(thrownAway, "synchronous"), "0");  // OFF
        EXPECT_EQ(Pragma(kept, "synchronous"), "1");        // NORMAL
        EXPECT_EQ(Pragma(thrownAway, "journal_mode"), "memory");
        EXPECT_EQ(Pragma(kept, "journal_mode"), "wal");
        EXPECT_EQ(Pragma(thrownAway, "locking_mode"), "exclusive");
        EXPECT_EQ(Pragma(kept, "locking_mode"), "normal");
        ASSERT_EQ(sqlite3_exec(thrownAway.handle(), "INSERT INTO t VALUES (42)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        EXPECT_FALSE(std::filesystem::exists(scratch / "prefs.db-wal"));
        EXPECT_FALSE(std::filesystem::exists(scratch / "prefs.db-shm"));
    }
    {
        // What the run wrote is in the file itself, for anything that opens it again.
        sh::SqliteFile again(scratch / "prefs.db", "Test", "CREATE TABLE IF NOT EXISTS t(x)");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(again.handle(), "SELECT x FROM t", -1, &st, nullptr);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 42);
        sqlite3_finalize(st);
    }
    sh::SqliteFile::SetScratchFolder({});
    std::filesystem::remove_all(scratch);
    std::filesystem::remove_all(real);
}

}  // namespace
