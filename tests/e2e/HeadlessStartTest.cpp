// What a headless start costs: no window, GL or sound libraries, and no fsync on a scratch save.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <string>

#include "TestApp.h"
#include "platform/prefs/SqliteFile.h"

namespace {

TEST(HeadlessStartTest, AHeadlessRunLoadsNoWindowGlOrSoundLibraries) {
    // The loader lists every library it maps.
    const std::string cmd =
        std::string("LD_DEBUG=libs ") + SAFEHANDS_BINARY + " simulate --seconds 0.02 2>&1 >/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    ASSERT_NE(out.find("libsqlite3"), std::string::npos) << "no loader output to look at";
    for (const char* lib : {"libSDL2", "libepoxy", "libGL", "libX11", "libasound", "libpulse", "libwayland"})
        EXPECT_EQ(out.find(lib), std::string::npos) << lib << " was loaded";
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
