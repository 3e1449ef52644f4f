// Seeded random mutations of real documents and pictures through the document reader and the
// picture decoder: a bounded number of inputs per run, so it runs with every test (and under the
// sanitizers in their build). Nothing may crash, and what is accepted must keep its promises.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "houseads/KVADDocument.h"
#include "platform/web/Picture.h"
#include "platform/web/TestPictures.h"

namespace sh {
namespace {

class Mutator {
  public:
    explicit Mutator(uint32_t seed) : gen_(seed) {}

    std::string Mutate(std::string s, const std::vector<std::string>& tokens) {
        const int steps = 1 + Pick(4);
        for (int i = 0; i < steps; ++i) {
            const size_t at = s.empty() ? 0 : static_cast<size_t>(Pick(static_cast<int>(s.size())));
            switch (Pick(7)) {
                case 0:  // flip a bit
                    if (!s.empty()) s[at] = static_cast<char>(s[at] ^ (1 << Pick(8)));
                    break;
                case 1:  // a random byte
                    if (!s.empty()) s[at] = static_cast<char>(Pick(256));
                    break;
                case 2:  // drop a run
                    if (!s.empty()) s.erase(at, static_cast<size_t>(1 + Pick(16)));
                    break;
                case 3:  // a token of the format
                    if (!tokens.empty()) s.insert(at, tokens[static_cast<size_t>(Pick(static_cast<int>(tokens.size())))]);
                    break;
                case 4:  // repeat a run
                    if (!s.empty()) s.insert(at, s.substr(at, static_cast<size_t>(1 + Pick(32))));
                    break;
                case 5:  // cut the end
                    s.resize(at);
                    break;
                case 6:  // a big number in four bytes (picture sizes)
                    if (s.size() >= at + 4) {
                        for (int k = 0; k < 4; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>(Pick(256));
                    }
                    break;
            }
        }
        return s;
    }
    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(gen_); }

  private:
    std::mt19937 gen_;
};

TEST(HouseAdsFuzzTest, TheDocumentReaderTakesAnyText) {
    const std::vector<std::string> seeds = {
        R"({"Settings": {"enable": true, "img": "a.png", "link": "https://x/y", "invalid_image": "b.png", "reward_amount": 50}})",
        R"({"Settings": {"enable": false, "img": 12, "reward_amount": "50"}})",
        R"({"Settings": {"enable": true, "img": {"deep": [1, 2, {"x": null}]}, "link": ["a"]}})",
        R"([{"Settings": "x"}, 1, "two", null])",
        R"({"Settings": {"enable": true, "img": "\u00e9\ud83d\ude00", "reward_amount": -2147483648}})",
    };
    const std::vector<std::string> tokens = {"{", "}", "[", "]", "\"", ",", ":", "\\", "\\u", "\"Settings\"",
                                             "\"enable\"", "\"img\"", "true", "false", "null", "1e999", "-",
                                             "99999999999999999999", std::string(40, '['), "\xff\xfe", "\0"};
    Mutator m(20261224);
    int ok = 0, bad = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string input = m.Mutate(seeds[static_cast<size_t>(i) % seeds.size()], tokens);
        const KVADDocument d = KVADDocument::Read(input);
        if (d.status == KVADDocument::Status::Bad) {
            ASSERT_FALSE(d.error.empty()) << input;
            ++bad;
        } else if (d.status == KVADDocument::Status::Ok) {
            ++ok;
        }
    }
    // The mutations reach both sides of the reader.
    EXPECT_GT(ok, 100);
    EXPECT_GT(bad, 100);
    // A document nested far deeper than the reader's stack may go.
    EXPECT_EQ(KVADDocument::Read(std::string(200000, '[')).status, KVADDocument::Status::Bad);
}

TEST(HouseAdsFuzzTest, ThePictureDecoderTakesAnyBytes) {
    const std::vector<std::string> seeds = {test::PngBytes(16, 9, 3), test::JpegBytes(12, 12),
                                            test::PngHeaderClaiming(64, 64)};
    const std::vector<std::string> tokens = {"IHDR", "IDAT", "IEND", "PLTE", "\xff\xd8\xff", "\xff\xc0",
                                             "\xff\xda", std::string("\x00\x00\xff\xff", 4)};
    Mutator m(7);
    int decoded = 0;
    for (int i = 0; i < 6000; ++i) {
        const std::string input = m.Mutate(seeds[static_cast<size_t>(i) % seeds.size()], tokens);
        const DecodedPicture p = DecodePicture(std::vector<uint8_t>(input.begin(), input.end()));
        if (!p) {
            ASSERT_FALSE(p.error.empty());
            continue;
        }
        ++decoded;
        ASSERT_LE(static_cast<int64_t>(p.texture->width) * p.texture->height, PictureLimits::kMaxPixels);
        ASSERT_EQ(p.texture->pixels.size(), static_cast<size_t>(p.texture->width) * p.texture->height * 4);
        ASSERT_FALSE(EncodePNG(*p.texture).empty());
    }
    EXPECT_GT(decoded, 50);
}

}  // namespace
}  // namespace sh
