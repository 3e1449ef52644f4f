/*
 * Maps each link to its settings key and compiled-in address through one table, and reads the
 * configured values. ServiceLinkUrl and PushApplicationId both give the settings a key, a fallback
 * and a check for the configured text.
 */
#include "services/ServiceLinks.h"

#include <cctype>

#include "platform/config/DeploymentSettings.h"
#include "platform/engine/Application.h"

namespace sh {
namespace {

struct LinkRow {
    ServiceLink link;
    const char* key;
    const char* fallback;
};

// Rows are found by their link value, so their order is free except for the first, which also
// answers for a value without a row. A new ServiceLink needs a row here, or it would silently get
// the rating page.
constexpr LinkRow kLinks[] = {
    {ServiceLink::RatingStore, "services.ratingStorePage",
     "appstream://io.github.safehands.SafeHands?referrer=utm_source%3DratingPanel"},
    {ServiceLink::ShareStore, "services.shareStorePage",
     "https://play.google.com/store/apps/details?id=com.korvanegames.safehands"},
    {ServiceLink::Facebook, "services.facebookPage", "https://www.facebook.com/korvanegames"},
    {ServiceLink::Twitter, "services.twitterPage", "https://twitter.com/korvanegames"},
    {ServiceLink::MoreGames, "services.moreGamesPage",
     "https://play.google.com/store/apps/developer?id=Korvane+Games"},
    {ServiceLink::GooglePlayGame, "services.googlePlayGamePage",
     "https://play.google.com/store/apps/details?id=com.korvanegames.penaltyhero"},
    {ServiceLink::Grimvale, "services.grimvalePage",
     "https://play.google.com/store/apps/details?id=com.korvanegames.grimvale3"},
    {ServiceLink::AppStore, "services.appStorePage", "https://apps.apple.com/app/safe-hands/id1460000000"},
    {ServiceLink::XiaomiForum, "services.xiaomiForum", "https://c.mi.com/global/"},
};

const LinkRow& Row(ServiceLink link) {
    for (const LinkRow& row : kLinks) {
        if (row.link == link) return row;
    }
    return kLinks[0];
}

// Accepts 32 hex digits of either case in groups of 8, 4, 4, 4 and 12, with dashes at indices 8,
// 13, 18 and 23.
bool IsUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast is needed because isxdigit is undefined for negative values, which a plain char
        // can hold.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

const char* ServiceLinkKey(ServiceLink link) {
    return Row(link).key;
}

// Gives the compiled-in address without consulting the settings.
std::string ServiceLinkDefault(ServiceLink link) {
    return Row(link).fallback;
}

std::string ServiceLinkUrl(ServiceLink link) {
    const LinkRow& row = Row(link);
    return DeploymentSettings::Current().String(
        row.key, row.fallback, [](std::string_view url) { return Application::IsOpenableURL(url); });
}

std::string PushApplicationId() {
    return DeploymentSettings::Current().String("services.pushAppId", "5e0b6a2c-8f3d-4c1e-9a7b-2d4f6e8a0c13",
                                                IsUuid);
}

}  // namespace sh
