// The maker's tool, run as the real command against the loopback server.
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

// Runs the tool through the shell with its error output merged into the normal output, so that a
// test can search one string for any message.
ToolRun Check(const std::filesystem::path& dataDir, const std::string& url) {
    ToolRun r;
    const std::string cmd = std::string(SAFEHANDS_BINARY) + " --data-dir '" + dataDir.string() +
                            "' houseads check '" + url + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int raw = pclose(p);
    // pclose returns a wait status, not the exit code, so it has to be unpacked first. A tool
    // ended by a signal gives -1.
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

}  // namespace
}  // namespace sh
