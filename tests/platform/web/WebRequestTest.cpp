#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "TestApp.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/web/LoopbackServer.h"
#include "platform/web/Picture.h"
#include "platform/web/TestPictures.h"
#include "platform/web/WebRequest.h"

namespace sh {
namespace {

using namespace std::chrono_literals;

// Blocks until the request has ended, well or badly. A failure is read from error() on the
// returned request. The defaults are the document limits, with file addresses allowed.
WebRequest Fetch(const std::string& url, WebRequest::Want want = WebRequest::Want::Text,
                 WebLimits limits = WebLimits::Document(), bool allowFile = true) {
    WebRequest r = WebRequest::Get(url, want, limits, allowFile);
    r.Wait();
    return r;
}

TEST(WebRequestTest, GetsTheBodyAndNamesTheGameAndItsVersion) {
    test::LoopbackServer server;
    server.Serve("/doc.json", R"({"a": 1})");
    WebRequest r = Fetch(server.Url("/doc.json"));
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(r.responseCode(), 200);
    EXPECT_EQ(r.text(), R"({"a": 1})");
    // This must stop the test on failure, since seen()[0] below would index an empty list if
    // nothing had arrived.
    ASSERT_EQ(server.Count("/doc.json"), 1);
    EXPECT_EQ(server.seen()[0].userAgent, std::string("SafeHands/") + SAFEHANDS_VERSION + " (Linux)");
}

// Every way a request fails ends in an error text and no body.
TEST(WebRequestTest, FailuresGiveAnErrorAndNoBody) {
    test::LoopbackServer server;
    server.Serve("/missing", "gone", "text/plain", 404);
    server.Serve("/broken", "oops", "text/plain", 500);
    // 300 * 1024 is 307,200 bytes, over the document limit of 262,144 (256 * 1024).
    server.Serve("/big", std::string(300 * 1024, 'x'), "text/plain");
    // This case keeps allowFile true, so it shows that the permission covers the address asked for
    // and not one a redirect leads to.
    server.Redirect("/to-file", "file:///etc/passwd");
    server.Redirect("/loop", "/loop");
    server.Serve("/ok", "fine");
    // These chain as /hop3, /hop2, /hop1, /ok: exactly three redirects before the body.
    server.Redirect("/hop3", "/hop2");
    server.Redirect("/hop2", "/hop1");
    server.Redirect("/hop1", "/ok");
    struct Case {
        std::string url;
        std::string errorHas;
        bool allowFile = true;
    };
    // Only part of each error text is matched. "onnect" and "edirect" leave off the first letter,
    // so they match with or without a capital.
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/x", "onnect"},
        {server.Url("/missing"), "HTTP error 404"},
        {server.Url("/broken"), "HTTP error 500"},
        {server.Url("/big"), "larger than 262144 bytes"},
        {server.Url("/to-file"), "file"},
        {server.Url("/loop"), "edirect"},
        {"ftp://127.0.0.1/x", "ftp"},
        {"file:///etc/hostname", "not allowed", false},
        {"", "no address"},
    };
    for (const Case& c : cases) {
        WebRequest r = Fetch(c.url, WebRequest::Want::Text, WebLimits::Document(), c.allowFile);
        EXPECT_NE(r.error().find(c.errorHas), std::string::npos) << c.url << ": " << r.error();
        EXPECT_EQ(r.text(), "") << c.url;
    }
    // Three redirects are allowed; a fourth is not.
    EXPECT_EQ(Fetch(server.Url("/hop3")).text(), "fine");
    // Puts a fourth redirect in front of the same chain, so only the number of hops differs from
    // the fetch that just succeeded.
    server.Redirect("/hop4", "/hop3");
    EXPECT_NE(Fetch(server.Url("/hop4")).error(), "");
}

// A server whose certificate nobody vouches for is refused.
TEST(WebRequestTest, HttpsChecksTheServersCertificate) {
    const auto dir = test::MakeTempDir("tls");
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // The certificate is self-signed, so no authority vouches for it. -nodes leaves the key
    // unencrypted, so the server can load it without a passphrase.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" + key + "' -out '" +
        cert + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no openssl command to make a certificate";
    // LoopbackServer speaks plain HTTP, so this test runs its own TLS server and repeats the same
    // order: bind, listen on a thread, wait until running.
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/doc.json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secret", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
    WebRequest r = Fetch("https://127.0.0.1:" + std::to_string(port) + "/doc.json");
    EXPECT_NE(r.error().find("certificate"), std::string::npos) << r.error();
    EXPECT_EQ(r.text(), "");
    // listen_after_bind() returns only after stop(), so joining first would wait forever.
    server.stop();
    t.join();
    std::filesystem::remove_all(dir);
}

// The refusal of a redirect to a file is the /to-file case in FailuresGiveAnErrorAndNoBody; this
// is the direct read that must work.
TEST(WebRequestTest, AFileAddressIsReadOnlyWhenItIsTheAddressAsked) {
    const auto dir = test::MakeTempDir("web");
    // The unnamed stream closes at the end of the statement, so the text is in the file before the
    // fetch reads it.
    std::ofstream(dir / "doc.json") << "from a file";
    WebRequest r = Fetch("file://" + (dir / "doc.json").string());
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(r.text(), "from a file");
    std::filesystem::remove_all(dir);
}

// File addresses are read as curl reads them: escapes decoded, query and fragment dropped, the
// local host named or not, the size capped, and curl's own words for what cannot be read.
TEST(WebRequestTest, FileAddressesReadAsCurlReadsThem) {
    const auto dir = test::MakeTempDir("web file");
    std::filesystem::create_directories(dir / "a b");
    std::ofstream(dir / "a b" / "doc.json") << "spaced";
    std::ofstream(dir / "big.txt") << std::string(300 * 1024, 'x');
    std::string escaped;  // the folder's path, percent-encoded as the game writes it
    for (unsigned char c : dir.string()) {
        static const char* hex = "0123456789ABCDEF";
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.')
            escaped.push_back(static_cast<char>(c));
        else
            escaped += {'%', hex[c >> 4], hex[c & 15]};
    }
    struct Case {
        std::string url, text, errorHas;
    };
    const Case cases[] = {
        {"file://" + escaped + "/a%20b/doc.json", "spaced", ""},
        {"file://" + escaped + "/a%20b/doc.json?1234-abcd#top", "spaced", ""},
        {"file://localhost" + escaped + "/a%20b/doc.json", "spaced", ""},
        {"file://LocalHost" + escaped + "/a%20b/doc.json", "spaced", ""},
        {"file://127.0.0.1" + escaped + "/a%20b/doc.json", "spaced", ""},
        {"file://" + escaped + "/a%20b/missing.json", "", "Couldn't open file"},
        {"file://" + escaped + "/a b/doc.json", "", "URL"},
        {"file://example.com" + escaped + "/a%20b/doc.json", "", "URL"},
        {"file://" + escaped + "/a%00b/doc.json", "", "URL"},
        {"file://" + escaped + "/big.txt", "", "larger than 262144 bytes"},
        {"file://" + escaped + "/a%20b", "", "is not a regular file"},
        {"file://" + escaped + "/nowhere/../a%20b/doc.json", "spaced", ""},  // dot segments by spelling
    };
    for (const Case& c : cases) {
        WebRequest r = Fetch(c.url);
        if (c.errorHas.empty())
            EXPECT_EQ(r.error(), "") << c.url;
        else
            EXPECT_NE(r.error().find(c.errorHas), std::string::npos) << c.url << ": " << r.error();
        EXPECT_EQ(r.text(), c.text) << c.url;
        EXPECT_EQ(r.responseCode(), 0) << c.url;
    }
    std::filesystem::remove_all(dir);
}

// A FIFO or a device is refused from what it is, without opening it: opened, a FIFO holds the worker
// until someone writes to it, and every later request (and the exit's join) waits behind it.
TEST(WebRequestTest, ALocalFileThatIsNotARegularFileIsRefusedAtOnce) {
    const auto dir = test::MakeTempDir("fifo");
    const auto fifo = dir / "doc.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const WebRequest::Want want : {WebRequest::Want::Text, WebRequest::Want::Picture}) {
        for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
            WebRequest r = WebRequest::Get("file://" + path, want);
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (!r.isDone() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
            if (!r.isDone()) {
                // Lets a worker caught in open() go, so the other cases can still run.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) ::close(fd);
            }
            ASSERT_TRUE(r.isDone()) << path;
            EXPECT_EQ(r.error(), path + " is not a regular file");
            EXPECT_EQ(r.text(), "");
            if (want == WebRequest::Want::Picture) {
                EXPECT_FALSE(r.pictureDecoded());
            }
        }
    }
    std::filesystem::remove_all(dir);
}

// The test never releases the held path, so only the half-second limit can end the wait. The
// server's destructor lets the held handler go afterwards.
TEST(WebRequestTest, AServerThatNeverAnswersIsEndedByTheTimeout) {
    test::LoopbackServer server;
    server.Hold("/slow", "late");
    WebLimits limits;
    limits.totalSeconds = 0.5;
    WebRequest r = Fetch(server.Url("/slow"), WebRequest::Want::Text, limits);
    EXPECT_NE(r.error().find("timed out"), std::string::npos) << r.error();
    EXPECT_EQ(r.text(), "");
}

// A routine that waits on a request, as the game's do.
class Fetcher : public Component {
  public:
    std::string url;
    std::string got;
    bool resumed = false;
    // Start runs in a frame and not inside AddComponent, which is why the tests can set url after
    // adding the component and before Frames(1).
    void Start() override { StartCoroutine(Run()); }
    // The request is a local of the coroutine, so stopping the routine destroys it and thereby
    // cancels it. The fields are written only after co_await, so they stay untouched if the
    // routine is stopped while waiting.
    Routine Run() {
        WebRequest r = WebRequest::Get(url);
        co_await r;
        resumed = true;
        got = r.error().empty() ? r.text() : "error: " + r.error();
    }
};

class WebRequestAppTest : public test::AppTest {};

// Frames keep running while the server holds the answer; the routine resumes once it comes.
TEST_F(WebRequestAppTest, ASlowServerDoesNotHoldUpFrames) {
    test::LoopbackServer server;
    server.Hold("/slow", "at last");
    auto& f = world().CreateObject("Fetcher").AddComponent<Fetcher>();
    f.url = server.Url("/slow");
    Frames(1);
    // Proves that the request has reached the server before frames are counted, so all 200 frames
    // run with the answer outstanding.
    ASSERT_TRUE(server.WaitUntilHolding());
    const long before = Time::frameCount;
    Frames(200);
    EXPECT_EQ(Time::frameCount - before, 200);
    EXPECT_FALSE(f.resumed);
    server.Release();
    // The answer arrives in real time while frames are stepped by hand, so each try sleeps a
    // millisecond. The loop ends as soon as the routine resumes, and after 5000 tries it gives up
    // and lets the checks below fail.
    for (int i = 0; i < 5000 && !f.resumed; ++i) {
        Frames(1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(f.resumed);
    EXPECT_EQ(f.got, "at last");
}

// A request whose routine is stopped is cancelled, even while its server keeps it waiting.
TEST_F(WebRequestAppTest, AStoppedRoutineCancelsItsRequest) {
    test::LoopbackServer server;
    server.Hold("/slow", "never read");
    // InFlight() is a count for the whole program, so the test compares against its starting value
    // instead of zero.
    const int before = WebRequest::InFlight();
    GameObject& go = world().CreateObject("Fetcher");
    auto& f = go.AddComponent<Fetcher>();
    f.url = server.Url("/slow");
    Frames(1);
    ASSERT_TRUE(server.WaitUntilHolding());
    EXPECT_EQ(WebRequest::InFlight(), before + 1);
    f.StopAllCoroutines();
    // Cancelling finishes in the background, so the count is polled. Nothing has called Release(),
    // so the request ends although its server has not answered, and no frames need to run for it.
    for (int i = 0; i < 5000 && WebRequest::InFlight() != before; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(WebRequest::InFlight(), before);
    EXPECT_FALSE(f.resumed);
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(PictureTest, DecodesPngAndJpegAndRefusesTheRestBeforeDecoding) {
    DecodedPicture png = DecodePicture(Bytes(test::PngBytes(40, 20)));
    ASSERT_TRUE(png) << png.error;
    EXPECT_EQ(png.texture->width, 40);
    EXPECT_EQ(png.texture->height, 20);
    DecodedPicture jpeg = DecodePicture(Bytes(test::JpegBytes(16, 8)));
    ASSERT_TRUE(jpeg) << jpeg.error;
    EXPECT_EQ(jpeg.texture->width, 16);

    struct Case {
        std::string bytes;
        std::string errorHas;
    };
    const std::string png40 = test::PngBytes(40, 20);
    const Case bad[] = {
        {"", "empty"},
        {"<html>not a picture</html>", "not a PNG or JPEG"},
        {"GIF89a\x01\x00\x01\x00", "not a PNG or JPEG"},
        {test::PngHeaderClaiming(60000, 60000), "60000x60000 pixels"},
        {test::PngHeaderClaiming(8193, 10), "8193x10 pixels"},
        {test::PngHeaderClaiming(4097, 4096), "4097x4096 pixels"},
        {test::PngHeaderClaiming(8000, 2000), "8000x2000 pixels"},  // fewer pixels than 4096 x 4096
        {test::PngHeaderClaiming(4097, 1), "4097x1 pixels"},
        {png40.substr(0, png40.size() / 2), "does not decode"},
        // A data chunk that claims 2 GiB after a few real bytes: the decoder would set aside the
        // room before finding the bytes missing.
        {test::PngHeaderClaiming(1, 1) + test::Chunk("IDAT", std::string(100, 'x')) +
             std::string("\x7f\xff\xff\x00IDAT", 8) + std::string(16, '\0'),
         "a chunk of 2147483392 bytes runs past the end"},
    };
    for (const Case& c : bad) {
        DecodedPicture p = DecodePicture(Bytes(c.bytes));
        EXPECT_FALSE(p) << c.errorHas;
        EXPECT_NE(p.error.find(c.errorHas), std::string::npos) << p.error;
    }
}

TEST(PictureTest, PngEncodingRoundTripsAndTheNoPictureTextureNeverChanges) {
    DecodedPicture p = DecodePicture(Bytes(test::PngBytes(33, 17, 5)));
    ASSERT_TRUE(p);
    DecodedPicture again = DecodePicture(EncodePNG(*p.texture));
    ASSERT_TRUE(again);
    // PNG is lossless, so the pixels must match exactly; a JPEG could not be compared this way.
    EXPECT_EQ(again.texture->pixels, p.texture->pixels);
    // Encoding must give the same bytes each time, because the next test recognises the "no
    // picture" texture by comparing encodings.
    EXPECT_EQ(EncodePNG(*NoPictureTexture()), EncodePNG(*NoPictureTexture()));
    EXPECT_FALSE(EncodePNG(*NoPictureTexture()).empty());
    EXPECT_NE(EncodePNG(*NoPictureTexture()), EncodePNG(*p.texture));
}

// A PNG's data may unpack to exactly what its header needs, for every colour type, depth and
// interlace method; one byte more and it is refused before the decoder sees it.
TEST(PictureTest, PngDataThatUnpacksToMoreThanItsSizeNeedsIsRefused) {
    const test::PngShape shapes[] = {
        {1, 1, 8, 6, 0},   {64, 64, 8, 6, 0}, {37, 5, 16, 6, 0}, {13, 7, 8, 2, 0},  {9, 4, 16, 2, 1},
        {17, 3, 1, 0, 0},  {11, 9, 2, 0, 1},  {5, 5, 4, 0, 0},   {6, 6, 16, 0, 1},  {3, 10, 1, 3, 0},
        {10, 10, 4, 3, 1}, {33, 2, 8, 3, 1},  {7, 7, 8, 4, 0},   {19, 12, 16, 4, 1}, {1, 1, 8, 6, 1},
        {2, 3, 8, 6, 1},   {5, 1, 1, 0, 1},   {1, 9, 8, 2, 1},   {64, 64, 8, 6, 1},
    };
    for (const test::PngShape& s : shapes) {
        const std::string label = std::to_string(s.w) + "x" + std::to_string(s.h) + " depth " +
                                  std::to_string(s.depth) + " colour " + std::to_string(s.colour) +
                                  " interlace " + std::to_string(s.interlace);
        const uint64_t need = test::PngRowBytes(s);
        DecodedPicture exact = DecodePicture(Bytes(test::PngWithData(s, test::DeflatedZeros(need), 3)));
        ASSERT_TRUE(exact) << label << ": " << exact.error;
        EXPECT_EQ(exact.texture->width, static_cast<int>(s.w)) << label;
        EXPECT_EQ(exact.texture->height, static_cast<int>(s.h)) << label;
        DecodedPicture over = DecodePicture(Bytes(test::PngWithData(s, test::DeflatedZeros(need + 1))));
        EXPECT_FALSE(over) << label;
        EXPECT_NE(over.error.find("data unpacks to more than its size needs"), std::string::npos)
            << label << ": " << over.error;
    }

    // A few KiB that unpack to many MiB, in one data chunk or spread over many, or as the bare
    // deflate a "CgBI" picture carries.
    struct Bomb {
        test::PngShape shape;
        uint64_t unpacked;
        int pieces;
        bool cgbi;
    };
    const Bomb bombs[] = {
        {{1, 1, 8, 6, 0}, 8u << 20, 1, false},
        {{64, 64, 8, 6, 0}, 16u << 20, 1, false},
        {{64, 64, 8, 6, 1}, 16u << 20, 40, false},
        {{1, 1, 8, 6, 0}, 8u << 20, 1, true},
    };
    for (const Bomb& b : bombs) {
        const std::string png = test::PngWithData(b.shape, test::DeflatedZeros(b.unpacked, b.cgbi), b.pieces, b.cgbi);
        EXPECT_LT(png.size(), 20u << 10);
        DecodedPicture p = DecodePicture(Bytes(png));
        EXPECT_FALSE(p) << b.shape.w << (b.cgbi ? " CgBI" : "");
        EXPECT_NE(p.error.find("data unpacks to more than its size needs"), std::string::npos) << p.error;
    }
    // A first data chunk of 64 KiB stored bytes ends just as the counting buffer fills, so zlib asks
    // for more input with nothing left to give: the count must go on into the next chunk.
    {
        const test::PngShape square{128, 128, 8, 6, 0};
        const auto [stored, packed] = test::DeflatedZerosStoredFirst(64u << 10, 8u << 20);
        const size_t flush = 5;  // the empty stored block that ends the stored part
        std::string png = test::PngWithData(square, "");
        png.resize(png.size() - 12);  // its end chunk, which comes again after the data
        png += test::Chunk("IDAT", stored.substr(0, stored.size() - flush)) +
               test::Chunk("IDAT", stored.substr(stored.size() - flush) + packed) + test::Chunk("IEND", "");
        DecodedPicture p = DecodePicture(Bytes(png));
        EXPECT_FALSE(p);
        EXPECT_NE(p.error.find("data unpacks to more than its size needs"), std::string::npos) << p.error;
    }
    const test::PngShape cgbi{8, 3, 8, 6, 0};
    DecodedPicture bare = DecodePicture(
        Bytes(test::PngWithData(cgbi, test::DeflatedZeros(test::PngRowBytes(cgbi), true), 2, true)));
    EXPECT_TRUE(bare) << bare.error;

    // Data that ends short, or is no stream at all, is the decoder's to refuse, as before.
    const test::PngShape square{64, 64, 8, 6, 0};
    const std::string whole = test::DeflatedZeros(test::PngRowBytes(square) + 4096);
    for (const std::string& packed : {test::DeflatedZeros(test::PngRowBytes(square) - 1),
                                      whole.substr(0, 10), std::string(200, 'x')}) {
        DecodedPicture p = DecodePicture(Bytes(test::PngWithData(square, packed)));
        EXPECT_FALSE(p);
        EXPECT_NE(p.error.find("does not decode"), std::string::npos) << p.error;
    }
}

// Picture requests yield the picture, or the one "no picture" texture with the reason.
TEST(PictureTest, APictureRequestYieldsThePictureOrTheNoPictureTexture) {
    test::LoopbackServer server;
    server.Serve("/a.png", test::PngBytes(24, 12), "image/png");
    server.Serve("/a.jpg", test::JpegBytes(10, 6), "image/jpeg");
    // The type says PNG but the body is text, so the bytes decide and not the header the server
    // sends.
    server.Serve("/text.png", "this is text", "image/png");
    server.Serve("/huge.png", test::PngHeaderClaiming(60000, 60000), "image/png");
    const std::vector<uint8_t> none = EncodePNG(*NoPictureTexture());

    // Both requests start before either is waited for, so they can overlap without mixing up their
    // results.
    WebRequest png = WebRequest::GetTexture(server.Url("/a.png"));
    WebRequest jpg = WebRequest::GetTexture(server.Url("/a.jpg"));
    png.Wait();
    jpg.Wait();
    EXPECT_TRUE(png.pictureDecoded());
    EXPECT_EQ(png.texture()->width, 24);
    EXPECT_TRUE(jpg.pictureDecoded());
    EXPECT_EQ(jpg.texture()->height, 6);
    // These are three different failures: bytes that are no picture, a claimed size that is too
    // large, and a path the server does not know (404). Each must give a reason and the same
    // texture.
    for (const char* path : {"/text.png", "/huge.png", "/missing.png"}) {
        WebRequest r = WebRequest::GetTexture(server.Url(path));
        r.Wait();
        EXPECT_FALSE(r.pictureDecoded()) << path;
        EXPECT_NE(r.pictureError(), "") << path;
        EXPECT_EQ(EncodePNG(*r.texture()), none) << path;
    }
}

}  // namespace
}  // namespace sh
