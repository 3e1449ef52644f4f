#pragma once
#include <string>

namespace sh {

// The links the services open and the push service's id: deployment settings ("services.*" in
// deployment.json), each with its value compiled in for a file that lacks it or gets it wrong.
enum class ServiceLink {
    RatingStore,     // this game in the desktop's software centre, for ratings
    ShareStore,      // this game's store page, sent with an invitation
    Facebook,        // the maker's page on Facebook
    Twitter,         // the maker's page on Twitter
    MoreGames,       // the maker's developer page, all its games
    GooglePlayGame,  // another game of the maker
    Grimvale,        // the maker's game Grimvale 3
    AppStore,        // this game in Apple's App Store
    XiaomiForum,     // the phone maker's community forum
};

// Only links that Application::OpenURL opens (http, https, appstream) are taken from the file.
std::string ServiceLinkUrl(ServiceLink link);
const char* ServiceLinkKey(ServiceLink link);
std::string ServiceLinkDefault(ServiceLink link);

// A UUID of 36 characters.
std::string PushApplicationId();

}  // namespace sh
