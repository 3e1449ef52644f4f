#pragma once
#include <string>
#include <string_view>

namespace sh {

// The advert settings of this installation ("ads.*" in the deployment settings).
struct AdSettings {
    std::string sdkKey;
    std::string bannerUnit;
    std::string fullScreenUnit;
    std::string rewardedUnit;
    bool debug = false;

    static AdSettings FromDeployment();
    static bool IsSdkKey(std::string_view text);    // 86 of A-Z a-z 0-9 - _
    static bool IsAdUnitId(std::string_view text);  // 16 lowercase hexadecimal digits
};

}  // namespace sh
