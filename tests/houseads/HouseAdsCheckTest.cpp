// The maker's tool, run as the real command against the loopback server.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "KVADFixture.h"
#include "platform/localization/AssetPath.h"

namespace sh {
namespace {

// The status stays -1 when the command could not be started or did not exit normally, so it never
// equals an exit code that the tests expect.
struct ToolRun {
    int status = -1;
    std::string out;
};

// `env` goes before the command (VAR=value ...); a run that hangs is stopped after a minute (status 124).
ToolRun Check(const std::filesystem::path& dataDir, const std::string& url, const std::string& env = "") {
    ToolRun r;
    const std::string cmd = env + " timeout 60 " + std::string(SAFEHANDS_BINARY) + " --data-dir '" +
                            dataDir.string() + "' houseads check '" + url + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Returns the file's bytes unchanged, or an empty string if it cannot be opened.
std::string Slurp(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class HouseAdsCheckTest : public test::KVADTest {};

TEST_F(HouseAdsCheckTest, SaysWhetherTheAdvertWouldShowAndWhy) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto data =
        std::filesystem::temp_directory_path() / ("safehands-check-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);

    // A file URL needs the absolute path, because the first part of a relative one would be taken
    // for a host name.
    const ToolRun shipped =
        Check(data, "file://" +
                        std::filesystem::absolute(AssetPath("houseads/KVAD_Tovanix_Android.json")).string());
    EXPECT_EQ(shipped.status, 0) << shipped.out;
    EXPECT_NE(shipped.out.find("ready: yes"), std::string::npos) << shipped.out;
    EXPECT_NE(shipped.out.find("reward: 50"), std::string::npos) << shipped.out;
    EXPECT_NE(shipped.out.find("480x270"), std::string::npos) << shipped.out;

    ServeAdvert();
    // Nothing has been cached in this folder yet, hence the miss. 24x12 is the default picture
    // size of ServeAdvert().
    const ToolRun miss = Check(data, server.Url(kDoc));
    EXPECT_EQ(miss.status, 0) << miss.out;
    EXPECT_NE(miss.out.find("cache: miss"), std::string::npos) << miss.out;
    EXPECT_NE(miss.out.find("24x12"), std::string::npos) << miss.out;
    EXPECT_FALSE(std::filesystem::exists(data / "kvad.png"));  // the tool changes nothing

    // Putting /nothing in front of the document's path gives an address the server has no answer
    // for. The tool then exits with 1, as for an advert that would not show, while the unsupported
    // scheme below gives 2.
    const ToolRun off = Check(data, server.Url("/nothing") + kDoc);
    EXPECT_EQ(off.status, 1) << off.out;
    EXPECT_NE(off.out.find("ready: no"), std::string::npos) << off.out;
    EXPECT_NE(off.out.find("HTTP error 404"), std::string::npos) << off.out;
    EXPECT_EQ(Check(data, "gopher://x/y").status, 2);
    std::filesystem::remove_all(data);
}

// With the game's own data folder, the tool sees the game's cache and its claimed link.
TEST_F(HouseAdsCheckTest, ReadsTheCacheAndTheClaimOfTheGamesDataFolder) {
    ServeAdvert();
    Start();
    ASSERT_TRUE(plugin()->isReadyToShow);
    // The cache file lies directly in the game's data folder, so its parent is the folder to hand
    // to the tool.
    const auto data = cacheFile().parent_path();

    const std::string cache = Slurp(cacheFile());
    // The count is taken after the game's own download. If it is the same after the tool has run,
    // the picture came from the cache.
    const int pictures = server.Count("/ad.png");
    const ToolRun hit = Check(data, server.Url(kDoc));
    EXPECT_EQ(hit.status, 0) << hit.out;
    EXPECT_NE(hit.out.find("cache: hit"), std::string::npos) << hit.out;
    EXPECT_EQ(server.Count("/ad.png"), pictures);
    EXPECT_EQ(Slurp(cacheFile()), cache);

    // This is the default link of ServeAdvert(). Once it is in the history, the same document that
    // gave status 0 above gives 1, even though the game is still running.
    PlayerPrefs::SetString("kvad_hyperlink_history", "https://example.com/a");
    const ToolRun claimed = Check(data, server.Url(kDoc));
    EXPECT_EQ(claimed.status, 1) << claimed.out;
    EXPECT_NE(claimed.out.find("already clicked"), std::string::npos) << claimed.out;
}

// Name, size and modification time of everything under `dir`. A running game's shared-memory index
// (-shm) is left out: every reader of the file marks what it reads there, as SQLite's readers do.
std::string Listing(const std::filesystem::path& dir) {
    std::string out;
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) return "(none)";
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.path().string().ends_with("-shm")) continue;
        out += e.path().string() + " " + std::to_string(e.is_regular_file() ? e.file_size() : 0) + " " +
               std::to_string(e.last_write_time().time_since_epoch().count()) + "\n";
    }
    return out;
}

// The tool reads the game's folder in place: a folder that is not there is not made, and a game's
// folder, the temporary folder and everything else stay as they were.
TEST_F(HouseAdsCheckTest, WritesNothingAnywhere) {
    ServeAdvert();
    const auto tmp = test::MakeTempDir("check-tmp");
    const std::string env = "TMPDIR='" + tmp.string() + "'";
    const auto missing = tmp.parent_path() / (tmp.filename().string() + "-no-data");
    const ToolRun fresh = Check(missing, server.Url(kDoc), env);
    EXPECT_EQ(fresh.status, 0) << fresh.out;
    EXPECT_NE(fresh.out.find("cache: miss"), std::string::npos) << fresh.out;
    EXPECT_FALSE(std::filesystem::exists(missing));

    Start();
    ASSERT_TRUE(plugin()->isReadyToShow);
    const auto data = cacheFile().parent_path();
    const std::string before = Listing(data);
    const ToolRun hit = Check(data, server.Url(kDoc), env);
    EXPECT_EQ(hit.status, 0) << hit.out;
    EXPECT_NE(hit.out.find("cache: hit"), std::string::npos) << hit.out;
    // A new picture: fetched and shown, never cached.
    server.Serve("/ad2.png", test::PngBytes(30, 10, 2), "image/png");
    server.Serve("/two" + std::string(kDoc),
                 R"({"Settings": {"enable": true, "img": ")" + server.Url("/ad2.png") +
                     R"(", "link": "https://example.com/two", "reward_amount": 5}})");
    const ToolRun miss = Check(data, server.Url("/two") + kDoc, env);
    EXPECT_EQ(miss.status, 0) << miss.out;
    EXPECT_NE(miss.out.find("30x10"), std::string::npos) << miss.out;
    EXPECT_EQ(Listing(data), before);

    // With the game closed there is no index either: nothing at all changes.
    Quit();
    const std::string closed = Listing(data);
    EXPECT_EQ(closed.find("-wal"), std::string::npos) << closed;
    const ToolRun after = Check(data, server.Url(kDoc), env);
    EXPECT_EQ(after.status, 0) << after.out;
    EXPECT_NE(after.out.find("cache: hit"), std::string::npos) << after.out;
    EXPECT_EQ(Listing(data), closed);
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.db-shm"));
    EXPECT_EQ(Listing(tmp), "");
    std::filesystem::remove_all(tmp);
}

// A FIFO where the document, the picture or the saved values should be gets a clear error at once.
TEST_F(HouseAdsCheckTest, AFifoIsRefusedWithoutWaitingOnIt) {
    const auto dir = test::MakeTempDir("check-fifo");
    std::filesystem::create_directories(dir / "doc" / "data");
    ASSERT_EQ(::mkfifo(((dir / "doc").string() + kDoc).c_str(), 0600), 0);
    std::ofstream(dir / "pic.png", std::ios::binary) << test::PngBytes(8, 8, 99);
    ASSERT_EQ(::mkfifo((dir / "ad.png").c_str(), 0600), 0);
    std::ofstream(dir.string() + kDoc) << R"({"Settings": {"enable": true, "img": "ad.png", "invalid_image": "pic.png",)"
                              << R"( "link": "https://example.com/a"}})";
    std::filesystem::create_directories(dir / "fifo-data");
    ASSERT_EQ(::mkfifo((dir / "fifo-data" / "prefs.db").c_str(), 0600), 0);
    const std::string shipped =
        "file://" + std::filesystem::absolute(AssetPath("houseads/KVAD_Tovanix_Android.json")).string();
    struct Case {
        std::filesystem::path data;
        std::string url, says;
    };
    const Case cases[] = {
        {dir / "data", "file://" + (dir / "doc").string() + kDoc, (dir / "doc").string() + kDoc},
        {dir / "data", "file://" + dir.string() + kDoc, (dir / "ad.png").string()},
        {dir / "fifo-data", shipped, (dir / "fifo-data" / "prefs.db").string()},
    };
    for (const Case& c : cases) {
        const ToolRun r = Check(c.data, c.url);
        EXPECT_EQ(r.status, 1) << c.url << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says + " is not a regular file"), std::string::npos) << r.out;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sh
