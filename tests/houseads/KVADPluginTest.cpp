/*
 * Drives the advert plugin through whole game launches against the fixture's loopback server and
 * judges each one by the requests counted, the log, the PlayerPrefs keys and the bytes of the
 * cache file. A test serves pictures and a document, calls Start(), which returns once fetching
 * has ended, and then inspects the plugin. A second Start() keeps the data folder, which is how
 * caching is tested, while NewDevice() replaces it. Neither resets the server's request counts, so
 * the looping tests that check requests take a count first and compare against it. The last two
 * tests launch no game and check the picture comparison directly.
 */
#include <regex>

#include "KVADFixture.h"
#include "ScopedEnv.h"
#include "platform/engine/GameObject.h"
#include "platform/localization/AssetPath.h"
#include "platform/ui/CanvasImage.h"
#include "platform/web/Picture.h"

namespace sh {
namespace {

using test::KVADTest;

// The cache file and the test pictures arrive as strings, while the decoder takes a byte vector.
// Comparing decoded pixels lets a picture match its cached copy even when the two encodings
// differ. A failed decode tests false and carries an error, so a result that may fail is checked
// before its texture is read.
DecodedPicture DecodeFile(const std::string& bytes) {
    return DecodePicture(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(KVADTest, AFreshStartFetchesTheDocumentTheReferenceAndThePictureAndIsReady) {
    ServeAdvert();
    Start();
    // An assertion rather than an expectation: the checks below read the sprite and the cache,
    // which mean nothing if the launch failed. The logged errors are printed to show why.
    ASSERT_TRUE(plugin()->isReadyToShow) << ErrorsText();
    EXPECT_TRUE(KVADPlugin::dlsuccess);
    EXPECT_EQ(server.Count(kDoc), 1);
    EXPECT_EQ(server.Count("/bogus.png"), 1);
    EXPECT_EQ(server.Count("/ad.png"), 1);
    // The document is asked for with a fresh GUID, so no cache on the way answers an old one.
    const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    // regex_match has to cover the whole query, so a GUID with anything before or after it fails.
    // Entry 0 is the document because the launch can ask for nothing else until it has read it.
    EXPECT_TRUE(std::regex_match(server.seen()[0].query, guid)) << server.seen()[0].query;

    EXPECT_EQ(plugin()->GetRewardAmount(), 50);
    EXPECT_EQ(plugin()->hyperlink, "https://example.com/a");
    // The document says only "ad.png"; the saved key is the full address, so the name was resolved
    // against the address of the document.
    EXPECT_EQ(PlayerPrefs::GetString("kvadurl"), server.Url("/ad.png"));
    EXPECT_EQ(PlayerPrefs::GetInt("kvadw"), 24);
    EXPECT_EQ(PlayerPrefs::GetInt("kvadh"), 12);
    EXPECT_EQ(PlayerPrefs::GetString("kvadurlstore"), "https://example.com/a");
    const DecodedPicture cached = DecodeFile(CacheBytes());
    ASSERT_TRUE(cached) << cached.error;
    EXPECT_EQ(cached.texture->pixels, DecodeFile(test::PngBytes(24, 12, 1)).texture->pixels);

    const SpriteRef& sprite = plugin()->adImage->sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite, KVADPlugin::imagestore);
    // A freshly downloaded picture gets a centred pivot and 100 pixels per unit. One taken from
    // the cache gets other values, as the next test shows, so these two lines also tell which path
    // built the sprite.
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
    EXPECT_EQ(Errors(), 0) << ErrorsText();
    EXPECT_TRUE(Logged("KVAD Json downloaded"));
    EXPECT_TRUE(Logged("KVAD BogusTexture downloaded."));
    EXPECT_TRUE(Logged("KVAD AD downloaded and is ready to be shown."));
}

TEST_F(KVADTest, TheNextStartTakesThePictureFromTheCacheWithoutAskingForIt) {
    ServeAdvert();
    Start();
    const std::string firstQuery = server.seen()[0].query;
    // Same data folder, new App: the picture file and the keys of the first launch are still
    // there. The document is fetched again on the second launch, since it says which advert is
    // current; only the picture request is saved.
    Start();
    ASSERT_TRUE(plugin()->isReadyToShow) << ErrorsText();
    EXPECT_EQ(server.Count(kDoc), 2);
    EXPECT_EQ(server.Count("/ad.png"), 1);  // no picture request the second time
    EXPECT_NE(server.seen()[2].query, firstQuery);
    EXPECT_TRUE(plugin()->pictureFromCache());
    const SpriteRef& sprite = plugin()->adImage->sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->width, 24);
    EXPECT_EQ(sprite->rect.height, 12.0f);
    // The cache path puts the pivot at the middle of the bottom edge and uses 1 pixel per unit,
    // unlike the download path's centre and 100.
    EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.0f));
    EXPECT_EQ(sprite->pixelsPerUnit, 1.0f);
}

TEST_F(KVADTest, ANewImgReplacesTheCacheAndItsKeys) {
    ServeAdvert();
    Start();
    server.Serve("/ad2.png", test::PngBytes(40, 30, 2), "image/png");
    // This document names the picture by full address and has no "invalid_image": the reference is
    // optional, and the advert still becomes ready without it.
    ServeDoc(R"({"enable": true, "img": ")" + server.Url("/ad2.png") +
             R"(", "link": "https://example.com/a"})");
    Start();
    ASSERT_TRUE(plugin()->isReadyToShow) << ErrorsText();
    EXPECT_EQ(server.Count("/ad2.png"), 1);
    // Address, width and height have to change together with the file. If the old 24 stayed beside
    // a picture 40 wide, the next launch would reject the cache, as the 999 case in
    // ADamagedCacheFileIsDownloadedAgain shows.
    EXPECT_EQ(PlayerPrefs::GetString("kvadurl"), server.Url("/ad2.png"));
    EXPECT_EQ(PlayerPrefs::GetInt("kvadw"), 40);
    EXPECT_EQ(PlayerPrefs::GetInt("kvadh"), 30);
    const DecodedPicture cached = DecodeFile(CacheBytes());
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached.texture->width, 40);
}

// A PNG advert is cached as it came; any other picture is cached as its PNG encoding. Either way the
// next start shows the same pixels from the cache.
TEST_F(KVADTest, TheCacheHoldsAPngOfTheAcceptedPicture) {
    const std::string jpeg = test::JpegBytes(20, 10);
    const std::string png = test::PngBytes(24, 12, 1);
    for (const auto& [path, bytes] : {std::pair{"/ad.jpg", jpeg}, std::pair{"/ad.png", png}}) {
        // Each format starts on an empty device, so the second pass cannot be answered from the
        // first one's cache.
        NewDevice();
        server.Serve("/bogus.png", test::PngBytes(8, 8, 99), "image/png");
        server.Serve(path, bytes, path == std::string("/ad.png") ? "image/png" : "image/jpeg");
        ServeDoc(R"({"enable": true, "img": ")" + server.Url(path) +
                 R"(", "link": "https://example.com/a"})");
        Start();
        ASSERT_TRUE(plugin()->isReadyToShow) << path << ErrorsText();
        const std::string cache = CacheBytes();
        // rfind with position 0 can match only at the start, so this is a "starts with" test for
        // the 8-byte PNG signature. It holds for the JPEG advert too.
        EXPECT_EQ(cache.rfind("\x89PNG\r\n\x1a\n", 0), 0u) << path;
        if (bytes == png) {
            EXPECT_EQ(cache, png);
        }
        const DecodedPicture cached = DecodeFile(cache);
        ASSERT_TRUE(cached) << path;
        // Decoding the JPEG gives fixed pixels and PNG stores them without loss, so equality is
        // exact here and needs no tolerance.
        EXPECT_EQ(cached.texture->pixels, DecodeFile(bytes).texture->pixels) << path;
        Start();
        ASSERT_TRUE(plugin()->pictureFromCache()) << path << ErrorsText();
        EXPECT_EQ(plugin()->adImage->sprite()->texture->pixels, DecodeFile(bytes).texture->pixels) << path;
    }
}

TEST_F(KVADTest, APictureEqualToTheReferenceIsRefusedAndTheOldCacheStays) {
    ServeAdvert();
    Start();
    const std::string before = CacheBytes();
    server.Serve("/same.png", test::PngBytes(8, 8, 99), "image/png");  // the reference's pixels
    // The picture has its own address but the same size and seed as the reference, so the refusal
    // must come from the content and not from the name.
    ServeDoc(
        R"({"enable": true, "img": "same.png", "invalid_image": "bogus.png", "link": "https://example.com/b"})");
    Start();
    EXPECT_TRUE(Logged("Invalid image file detected, exiting."));
    EXPECT_FALSE(plugin()->isReadyToShow);
    EXPECT_FALSE(KVADPlugin::dlsuccess);
    // The refusal comes before anything of the picture is written. The old file and its keys
    // therefore still describe each other, and a later document naming /ad.png could use them.
    EXPECT_EQ(CacheBytes(), before);
    EXPECT_EQ(PlayerPrefs::GetString("kvadurl"), server.Url("/ad.png"));
    EXPECT_EQ(PlayerPrefs::GetInt("kvadw"), 24);
}

// Documents without what the advert needs are ignored quietly; nothing beyond them is fetched.
TEST_F(KVADTest, DocumentsThatLackWhatTheAdvertNeedsOrTurnItOffFetchNothingMore) {
    // In order: no "Settings", no "img", no "enable", and "enable" set to false. A missing
    // "enable" counts as off.
    const char* documents[] = {
        R"({"Other": {"enable": true, "img": "ad.png"}})",
        R"({"Settings": {"enable": true, "link": "https://example.com/a"}})",
        R"({"Settings": {"img": "ad.png", "link": "https://example.com/a"}})",
        R"({"Settings": {"enable": false, "img": "ad.png", "link": "https://example.com/a"}})",
    };
    for (const char* doc : documents) {
        NewDevice();
        server.Serve(kDoc, doc);
        // The server lives for the whole test and keeps counting through the loop. One more than
        // this number means the document alone was requested, with no reference and no picture.
        const int before = server.Total();
        Start();
        EXPECT_EQ(server.Total(), before + 1) << doc;
        EXPECT_FALSE(plugin()->isReadyToShow) << doc;
        EXPECT_TRUE(Logged("KVAD Json downloaded")) << doc;
        EXPECT_FALSE(Logged("KVAD BogusTexture downloaded.")) << doc;
        // A missing member is no error, whereas one of the wrong type is, as the "/enable" and
        // "/settings" cases of BadAnswersAreLoggedAndLeaveNothingBehind show.
        EXPECT_EQ(Errors(), 0) << doc << ErrorsText();
        EXPECT_FALSE(PlayerPrefs::HasKey("kvadurlstore")) << doc;
    }
}

// A reward below 0 would take coins with every click: it pays nothing, and one line names it.
TEST_F(KVADTest, TheRewardIsANumberOrDigitsAndAnythingElseGivesNothing) {
    // Spaces around the digits are accepted, a fraction is not rounded but gives 0, and
    // 99999999999 does not fit a 32-bit int and gives 0 without an error. -2147483648 does fit, so
    // it is refused for its sign and not for its size.
    const std::pair<const char*, int> cases[] = {
        {"50", 50}, {"\"50\"", 50},         {"\"abc\"", 0}, {"\" 7 \"", 7},
        {"50.5", 0}, {"\"99999999999\"", 0}, {"-3", 0},     {"\"-2147483648\"", 0}};
    for (const auto& [value, expected] : cases) {
        NewDevice();
        // The advert is switched off here, so the reward has to be read whether or not the advert
        // will be shown, and no picture needs serving.
        ServeDoc(
            std::string(
                R"({"enable": false, "img": "ad.png", "link": "https://example.com/a", "reward_amount": )") +
            value + "}");
        Start();
        EXPECT_EQ(plugin()->GetRewardAmount(), expected) << value;
        const bool negative = std::string_view(value).find('-') != std::string_view::npos;
        EXPECT_EQ(Errors(), negative ? 1 : 0) << value << ErrorsText();
        if (negative) {
            // Strips the JSON quotes to get the number as the log prints it. For "-2147483648" in
            // quotes, the first is skipped by substr(1) and the rest is cut at the closing one; -3
            // has none, find gives npos and the whole text stays.
            const std::string number = std::string(value).substr(value[0] == '"' ? 1 : 0);
            EXPECT_NE(ErrorsText().find("\"reward_amount\" is " + number.substr(0, number.find('"'))),
                      std::string::npos)
                << ErrorsText();
        }
    }
}

TEST_F(KVADTest, TheLastClickedLinkKeepsTheAdvertOff) {
    ServeAdvert("https://example.com/A");
    struct Case {
        const char* history;
        bool ready;
    };
    for (const Case& c :
         {Case{"https://example.com/A", false}, Case{"https://example.com/B", true}, Case{"", true}}) {
        NewDevice();
        // The history has to be in place before the plugin is made, so it is written in the
        // callback, once the App of this launch exists. An empty history blocks nothing as long as
        // the document has a usable link.
        Start("", [&] { PlayerPrefs::SetString("kvad_hyperlink_history", c.history); });
        EXPECT_EQ(plugin()->isReadyToShow, c.ready) << c.history;
        EXPECT_EQ(Logged("Player already clicked on this ad for reward before, disabling kvad."), !c.ready);
    }
    // Without a link (or with one the link opener would refuse) the empty link equals an empty
    // history: an advert is never ready with a link that cannot open.
    for (const char* link : {"", "javascript:alert(1)", "file:///etc/passwd", "intent://x", "HTTPS://example.com/x",
                             "https://example.com/a b", "https://example.com/x\\n", "https:///nohost"}) {
        NewDevice();
        // The first, empty entry leaves the "link" member out altogether. In the entry ending in
        // \\n, the JSON text holds an escape, so the parsed link ends in a real line break.
        ServeDoc(std::string(R"({"enable": true, "img": "ad.png")") +
                 (*link ? R"(, "link": ")" + std::string(link) + "\"" : "") + "}");
        Start();
        EXPECT_FALSE(plugin()->isReadyToShow) << link;
        EXPECT_TRUE(Logged("Player already clicked on this ad for reward before, disabling kvad.")) << link;
        // A refused link is replaced by the empty string and not kept for display. On a new device
        // the history is empty as well, so the two compare equal and the "already clicked" path
        // turns the advert off.
        EXPECT_EQ(plugin()->hyperlink, "") << link;
    }
}

// Each bad answer ends in a logged error, the advert not ready and nothing saved.
TEST_F(KVADTest, BadAnswersAreLoggedAndLeaveNothingBehind) {
    server.Serve("/bogus.png", test::PngBytes(8, 8, 99), "image/png");
    server.Serve("/text.png", "<html>hello</html>", "image/png");
    // 60000 x 60000 is 3.6 billion pixels, over 14 GB at 4 bytes each. The claim has to be refused
    // from the header, before memory is taken for the pixels.
    server.Serve("/huge.png", test::PngHeaderClaiming(60000, 60000), "image/png");
    server.Redirect("/to-file.png", "file:///etc/passwd");
    server.Serve("/500/KVAD_Tovanix_Android.json", "oops", "text/plain", 500);
    server.Hold("/slow/KVAD_Tovanix_Android.json", "{}");
    server.Serve("/big/KVAD_Tovanix_Android.json",
                 R"({"Settings": {"x": ")" + std::string(300 * 1024, 'x') + "\"}}");
    server.Serve("/notjson/KVAD_Tovanix_Android.json", "<html>Settings</html>");
    server.Serve("/array/KVAD_Tovanix_Android.json", R"([{"Settings": {}}])");
    server.Serve("/settings/KVAD_Tovanix_Android.json", R"({"Settings": [true, "ad.png"]})");
    server.Serve("/enable/KVAD_Tovanix_Android.json", R"({"Settings": {"enable": "true", "img": "ad.png"}})");
    // Well-formed JSON, but 5000 arrays deep: a parser that recurses without a limit could exhaust
    // the stack, so the depth itself must be reported as the error.
    server.Serve("/deep/KVAD_Tovanix_Android.json",
                 R"({"Settings": )" + std::string(5000, '[') + std::string(5000, ']') + "}");
    // Publishes a document at its own path in which the link, the switch and the reference are all
    // good, so the picture address is the only thing that can fail. It returns the address of that
    // document for Start().
    auto picture = [&](const std::string& name, const std::string& img) {
        const std::string path = "/" + name + kDoc;
        server.Serve(path, R"({"Settings": {"enable": true, "img": ")" + img + R"(", "invalid_image": ")" +
                               server.Url("/bogus.png") + R"(", "link": "https://example.com/a"}})");
        return server.Url(path);
    };
    struct Case {
        std::string url;
        std::string errorHas;
    };
    // Each entry pairs a document address with a piece of the error it must log. "onnect" leaves
    // off the first letter so that either capitalisation matches. The "/404" address fails simply
    // because nothing is served there.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(test::ClosedPort()) + kDoc, "onnect"},
        {server.Url("/404") + kDoc, "HTTP error 404"},
        {server.Url("/500") + kDoc, "HTTP error 500"},
        {server.Url("/slow") + kDoc, "timed out"},
        {server.Url("/big") + kDoc, "larger than"},
        {server.Url("/notjson") + kDoc, "not JSON"},
        {server.Url("/array") + kDoc, "top level is not an object"},
        {server.Url("/settings") + kDoc, "\"Settings\" is not an object"},
        {server.Url("/enable") + kDoc, "\"enable\" is not true or false"},
        {server.Url("/deep") + kDoc, "nested"},
        {picture("p404", server.Url("/nothing.png")), "HTTP error 404"},
        {picture("ptext", server.Url("/text.png")), "not a PNG or JPEG"},
        {picture("phuge", server.Url("/huge.png")), "60000x60000"},
        {picture("pfile", server.Url("/to-file.png")), "file"},
        {picture("plocal", "file:///etc/passwd"), "file address is not allowed"},
    };
    for (const Case& c : cases) {
        NewDevice();
        // The timeout drops from the fixture's 5 seconds to 1, so the "/slow" case, whose answer
        // is held back, ends soon.
        Start(c.url, {}, 1.0);
        EXPECT_FALSE(plugin()->isReadyToShow) << c.url;
        EXPECT_FALSE(KVADPlugin::dlsuccess) << c.url;
        EXPECT_NE(ErrorsText().find("KVADPlugin Error: "), std::string::npos) << c.url;
        EXPECT_NE(ErrorsText().find(c.errorHas), std::string::npos) << c.url << "\n" << ErrorsText();
        // In the picture cases the document was good and had a valid link, yet neither the link
        // nor the picture address may be saved: the keys wait until the picture is accepted.
        EXPECT_FALSE(PlayerPrefs::HasKey("kvadurl")) << c.url;
        EXPECT_FALSE(PlayerPrefs::HasKey("kvadurlstore")) << c.url;
        EXPECT_FALSE(std::filesystem::exists(cacheFile())) << c.url;
    }
}

// Without a reference (so the reference is the same "no picture"), an answer that is no picture is
// said not to decode, not taken for the reference.
TEST_F(KVADTest, AnAnswerThatIsNoPictureIsSaidNotToDecode) {
    server.Serve("/text.png", "not a picture", "image/png");
    // The first 60 bytes still hold the PNG signature and the 25-byte header chunk, so the file is
    // recognised as a PNG and fails only when its pixels are decoded. That gives the second
    // message and not the first.
    server.Serve("/cut.png", test::PngBytes(40, 20).substr(0, 60), "image/png");
    for (const auto& [img, why] : {std::pair{"text.png", "is not a PNG or JPEG"}, {"cut.png", "does not decode"}}) {
        NewDevice();
        ServeDoc(std::string(R"({"enable": true, "img": ")") + img + R"(", "link": "https://example.com/a"})");
        Start();
        EXPECT_FALSE(Logged("Invalid image file detected, exiting.")) << img;
        EXPECT_NE(plugin()->outcome().find(std::string("the picture cannot be used: the ")), std::string::npos)
            << plugin()->outcome();
        EXPECT_NE(plugin()->outcome().find(why), std::string::npos) << plugin()->outcome();
        EXPECT_EQ(Errors(), 1) << ErrorsText();
        EXPECT_FALSE(plugin()->isReadyToShow);
        EXPECT_FALSE(std::filesystem::exists(cacheFile()));
    }
}

TEST_F(KVADTest, ADamagedCacheFileIsDownloadedAgain) {
    // Four ways to spoil a cache: a file cut in half, one that is no picture, one whose header
    // claims an enormous size, and an intact file whose saved width no longer agrees with it. The
    // last shows that the keys are checked against the decoded picture.
    const std::function<void(const std::filesystem::path&)> damage[] = {
        [](const std::filesystem::path& f) {
            std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
        },
        [](const std::filesystem::path& f) {
            std::ofstream(f, std::ios::binary | std::ios::trunc) << "junk junk";
        },
        [](const std::filesystem::path& f) {
            std::ofstream(f, std::ios::binary | std::ios::trunc) << test::PngHeaderClaiming(60000, 60000);
        },
        [](const std::filesystem::path&) { PlayerPrefs::SetInt("kvadw", 999); },
    };
    for (const auto& spoil : damage) {
        NewDevice();
        ServeAdvert();
        const int pictures = server.Count("/ad.png");
        Start();
        ASSERT_TRUE(plugin()->isReadyToShow);
        // The damage is done between the two launches' plugins: the first App has closed its
        // files, and the new one is up, so the PlayerPrefs case writes to the store the plugin
        // will read.
        Start("", [&] { spoil(cacheFile()); });
        EXPECT_TRUE(plugin()->isReadyToShow) << ErrorsText();
        EXPECT_FALSE(plugin()->pictureFromCache());
        // One request from the first launch and one to replace the spoiled cache. A cache that was
        // wrongly accepted would leave this at one more than before.
        EXPECT_EQ(server.Count("/ad.png"), pictures + 2);
        EXPECT_NE(ErrorsText().find("cannot be used"), std::string::npos) << ErrorsText();
        ASSERT_TRUE(DecodeFile(CacheBytes()));
        // The new download rewrites the file and its keys, so even the false width 999 is back to
        // 24 and the following launch can use the cache.
        EXPECT_EQ(PlayerPrefs::GetInt("kvadw"), 24);
    }
}

// Once ready, a plugin made again in the same run shows the stored advert and fetches nothing.
TEST_F(KVADTest, TheReadyAdvertOutlivesThePluginForTheRestOfTheRun) {
    ServeAdvert();
    Start();
    ASSERT_TRUE(plugin()->isReadyToShow);
    const SpriteRef stored = KVADPlugin::imagestore;
    GameSceneRefs refs;
    KVADPlugin& duplicate = BuildHouseAds(app().world(), refs);  // a scene load builds another
    // The handle turns false once its object is destroyed, so it can be tested after the frames
    // below. The plain reference may not be used any more by then.
    Handle<KVADPlugin> dup(&duplicate);
    app().RunFrames(2);
    EXPECT_FALSE(dup);  // the first one stays the only one
    EXPECT_EQ(KVADPlugin::Instance(), plugin());

    // With the first plugin gone, the next one built becomes the instance. It must take its
    // picture and link from what the run has stored, so the document count stays at 1.
    Destroy(&plugin()->gameObject());
    app().RunFrames(1);
    KVADPlugin& again = BuildHouseAds(app().world(), refs);
    app().RunFrames(5);
    EXPECT_EQ(server.Count(kDoc), 1);
    EXPECT_EQ(again.adImage->sprite(), stored);
    EXPECT_EQ(again.hyperlink, "https://example.com/a");
    EXPECT_EQ(KVADPlugin::Instance(), &again);
}

// The address is a deployment setting; left empty or of the wrong form, the shipped advert is used.
TEST_F(KVADTest, TheDocumentAddressComesFromTheSettingsWithTheShippedAdvertAsDefault) {
    // The first address has an accepted scheme but another file name; the second has the right
    // file name but an ftp scheme. Each is enough to fall back to the shipped advert.
    for (const char* setting : {"https://ads.example.com/other.json", "ftp://x/KVAD_Tovanix_Android.json"}) {
        NewDevice();
        Start(setting);
        // The shipped document is itself read through a file address, while a served document that
        // names a file address for its picture is refused, as the "plocal" case shows.
        EXPECT_EQ(plugin()->jsonURL.rfind("file://", 0), 0u) << setting;
        EXPECT_TRUE(plugin()->jsonURL.ends_with(kDoc)) << setting;
        // The rejected setting is logged by name as an error, yet the launch goes on and the
        // advert becomes ready, so an error in the log does not by itself mean there is no advert.
        EXPECT_NE(ErrorsText().find("houseads.documentUrl"), std::string::npos) << ErrorsText();
        EXPECT_TRUE(plugin()->isReadyToShow) << setting << ErrorsText();
        EXPECT_EQ(plugin()->GetRewardAmount(), 50);
    }
    NewDevice();
    ServeAdvert();
    Start(server.Url(kDoc));
    EXPECT_EQ(plugin()->jsonURL, server.Url(kDoc));
    EXPECT_EQ(server.Count(kDoc), 1);
}

TEST_F(KVADTest, TheShippedAdvertIsFoundInAFolderWithSpacesInItsName) {
    const auto assets = test::MakeTempDir("kvad assets") / "my assets";
    std::filesystem::create_directories(assets);
    // Copied before SAFEHANDS_ASSETS is changed, while AssetPath still answers with the real
    // folder. Without the recursive option, copy takes the files directly inside "houseads" but no
    // subfolders.
    std::filesystem::copy(AssetPath("houseads"), assets / "houseads");
    test::ScopedEnv env("SAFEHANDS_ASSETS", assets.string());
    Start(kShipped);
    // The space must appear as %20 in the address and be turned back into a space when the file is
    // opened; isReadyToShow below proves the second half.
    EXPECT_NE(plugin()->jsonURL.find("my%20assets"), std::string::npos) << plugin()->jsonURL;
    EXPECT_TRUE(plugin()->isReadyToShow) << ErrorsText();
    std::filesystem::remove_all(assets.parent_path());
}

// The advert's reference check compares pixels; it must answer as walking the two PNG encodings would.
TEST(PictureTest, EncodesLikeAgreesWithComparingThePngEncodings) {
    auto make = [](int w, int h, std::vector<uint8_t> rgba) {
        return std::make_shared<const Texture>("t", w, h, std::move(rgba));
    };
    std::vector<uint8_t> px(4 * 4 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> onePixelOff = px;
    // Byte 37 is the green value of pixel 9 (37 / 4 = 9, remainder 1). Flipping its lowest bit
    // makes the smallest possible difference, which the comparison still has to notice.
    onePixelOff[37] ^= 1;
    std::vector<uint8_t> longer = px;  // bytes past width x height x 4 are never encoded
    longer.insert(longer.end(), {1, 2, 3, 4});
    const TextureRef a = make(4, 4, px);
    const TextureRef pictures[] = {
        a,
        make(4, 4, px),
        make(4, 4, onePixelOff),
        make(2, 8, px),  // the same bytes in another shape
        make(4, 4, longer),
        make(4, 3, std::vector<uint8_t>(px.begin(), px.begin() + 48)),
        make(0, 0, {}),
        make(4, 4, std::vector<uint8_t>(10)),  // too few pixels: encodes to nothing
        NoPictureTexture(),
    };
    for (size_t i = 0; i < std::size(pictures); ++i) {
        // Both orders of every pair are tried, 9 x 9 = 81, because the answer depends on the
        // order: a left picture that encodes to nothing equals any right one, but not the other
        // way round.
        for (size_t j = 0; j < std::size(pictures); ++j) {
            const bool walked = KVADPlugin::ByteArrayIsSame(EncodePNG(*pictures[i]), EncodePNG(*pictures[j]));
            EXPECT_EQ(EncodesLike(*pictures[i], *pictures[j]), walked) << i << " against " << j;
        }
    }
    // Fixed answers beside the table: if EncodesLike and the walk over the encodings were wrong in
    // the same way, the loop would still pass, and these would not.
    EXPECT_TRUE(EncodesLike(*a, *make(4, 4, px)));
    EXPECT_FALSE(EncodesLike(*a, *make(2, 8, px)));
    EXPECT_TRUE(EncodesLike(*make(0, 0, {}), *a));
}

TEST(ByteArrayIsSameTest, WalksTheLeftArrayOnly) {
    using B = std::vector<uint8_t>;
    struct Case {
        B lhs, rhs;
        bool same;
    };
    // A right array with extra bytes still counts as the same, while a left one that is longer
    // does not: {1, 2} against {1, 2, 3} is true, and swapped it is false. An empty left array has
    // nothing to compare and equals anything.
    const Case cases[] = {{{1, 2}, {1, 2}, true},
                          {{1, 2}, {1, 2, 3}, true},
                          {{1, 2, 3}, {1, 2}, false},
                          {{}, {7, 8}, true},
                          {{}, {}, true},
                          {{1, 2}, {1, 3}, false},
                          {{1}, {}, false}};
    for (const Case& c : cases) EXPECT_EQ(KVADPlugin::ByteArrayIsSame(c.lhs, c.rhs), c.same);
}

}  // namespace
}  // namespace sh
