/*
 * Fills AdSettings from the current deployment settings, with a built-in default for each value.
 * The two format checks are handed to the lookups of the texts they describe, so the rules for a
 * key and for a unit id each stand in one place.
 */
#include "ads/AdSettings.h"

#include "platform/config/DeploymentSettings.h"

namespace sh {
namespace {
// The stand-in network's own account and units; a real deployment sets its own in the file.
constexpr std::string_view kDefaultKey =
    "sh-standin-00000000000000000000000000000000000000000000000000000000000000000000000000x";
constexpr std::string_view kDefaultBanner = "5afe0000000000b1";
constexpr std::string_view kDefaultFullScreen = "5afe0000000000f5";
constexpr std::string_view kDefaultRewarded = "5afe0000000000e7";
// Ties the default key to the length IsSdkKey demands; its characters are not checked here.
static_assert(kDefaultKey.size() == 86);
}  // namespace

bool AdSettings::IsSdkKey(std::string_view text) {
    if (text.size() != 86) return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Capital letters fail: 00000000000000af is accepted, 00000000000000AF is not.
bool AdSettings::IsAdUnitId(std::string_view text) {
    if (text.size() != 16) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

AdSettings AdSettings::FromDeployment() {
    const DeploymentSettings& d = DeploymentSettings::Current();
    AdSettings s;
    s.sdkKey = d.String("ads.sdkKey", kDefaultKey, &IsSdkKey);
    s.bannerUnit = d.String("ads.bannerUnit", kDefaultBanner, &IsAdUnitId);
    s.fullScreenUnit = d.String("ads.fullScreenUnit", kDefaultFullScreen, &IsAdUnitId);
    s.rewardedUnit = d.String("ads.rewardedUnit", kDefaultRewarded, &IsAdUnitId);
    s.debug = d.Bool("ads.debug", false);
    return s;
}

}  // namespace sh
