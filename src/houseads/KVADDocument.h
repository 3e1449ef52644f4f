#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sh {

// The house-advert document as the plugin reads it: only "Settings" counts, and within it "enable"
// and "img" are required, "link", "invalid_image" and "reward_amount" optional.
struct KVADDocument {
    enum class Status {
        Ok,       // the values below are filled in
        Ignored,  // no "Settings", or it lacks "enable" or "img": nothing is taken
        Bad,      // not JSON, or a part of the wrong kind: `error` says what
    };
    Status status = Status::Bad;
    std::string error;
    bool enable = false;
    std::string img;
    std::optional<std::string> link;
    std::optional<std::string> invalidImage;
    std::optional<int32_t> rewardAmount;

    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxBytes = 256 * 1024;
    static KVADDocument Read(std::string_view text);
};

// "50", " 50 ", "-3" as a 32-bit signed number; anything else (letters, fractions, overflow) gives 0.
// The plugin pays nothing for a number below 0.
int32_t ParseRewardAmount(std::string_view text);

// An address from the document, resolved against the document's own address when it is relative
// ("advert.png" next to the document, "/pics/a.png" on the same host).
std::string ResolveAddress(const std::string& base, const std::string& address);

bool IsFileAddress(std::string_view address);  // file://

}  // namespace sh
