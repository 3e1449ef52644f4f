/*
 * Turns the text of an advert document into a KVADDocument and resolves the addresses found in it.
 * Read checks size, then nesting, then syntax, then the kind of each required part, and returns at
 * the first check that fails. Status starts as Bad, so a failing check only has to set the error,
 * while Ignored and Ok are set explicitly. Nothing here throws on malformed JSON or does any
 * fetching; the caller gets plain values.
 */
#include "houseads/KVADDocument.h"

#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

namespace sh {
namespace {

using nlohmann::json;

// JSON nested deeper than any real document is refused before it is parsed.
bool TooDeep(std::string_view text, int maxDepth) {
    // Counts open brackets without building anything. Brackets inside strings are text and must
    // not count, hence the tracking of quotes.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and an escaped backslash does not escape what follows it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 32, the 33rd bracket open at once is refused.
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// "any value is taken in its text form": a string as it is, anything else as its JSON text.
std::string TextForm(const json& v) {
    return v.is_string() ? v.get<std::string>() : v.dump();
}

bool IsSchemeChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool HasScheme(const std::string& a) {
    // What stands before the first colon must start with a letter and hold only scheme characters.
    // A slash is not one, so "pics/a:b.png" stays relative, while "a:b.png" counts as having a
    // scheme.
    const size_t colon = a.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(a[0]))) return false;
    for (size_t i = 0; i < colon; ++i) {
        if (!IsSchemeChar(a[i])) return false;
    }
    return true;
}

}  // namespace

bool IsFileAddress(std::string_view a) {
    return a.rfind("file://", 0) == 0;
}

int32_t ParseRewardAmount(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // from_chars accepts a minus but no plus, so "+50" needs its sign removed to give 50.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return 0;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "50.5" stops at the point and gives 0, and a value beyond 32
    // bits reports an error and gives 0 as well.
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

std::string ResolveAddress(const std::string& base, const std::string& address) {
    if (address.empty() || HasScheme(address)) return address;
    // The query and fragment go first, since a slash inside them would mislead the search for the
    // last folder below.
    std::string b = base.substr(0, base.find_first_of("?#"));
    const size_t schemeEnd = b.find("://");
    if (schemeEnd == std::string::npos) return address;
    // Starts after "://" so that its slashes are not taken for the start of the path.
    const size_t pathStart = b.find('/', schemeEnd + 3);
    if (address.front() == '/') {
        return (pathStart == std::string::npos ? b : b.substr(0, pathStart)) + address;
    }
    if (pathStart == std::string::npos) return b + "/" + address;
    // Keeps everything up to the last slash: for a document at host/ads/doc.json, "a.png" becomes
    // host/ads/a.png.
    return b.substr(0, b.rfind('/') + 1) + address;
}

KVADDocument KVADDocument::Read(std::string_view text) {
    KVADDocument d;
    if (text.size() > kMaxBytes) {
        d.error = "the document is larger than " + std::to_string(kMaxBytes) + " bytes";
        return d;
    }
    if (TooDeep(text, kMaxDepth)) {
        d.error = "the document is nested more than " + std::to_string(kMaxDepth) + " levels deep";
        return d;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value,
    // tested next.
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        d.error = "the document is not JSON";
        return d;
    }
    if (!root.is_object()) {
        d.error = "the document's top level is not an object";
        return d;
    }
    const auto settings = root.find("Settings");
    if (settings == root.end()) {
        d.status = Status::Ignored;
        return d;
    }
    if (!settings->is_object()) {
        d.error = "\"Settings\" is not an object";
        return d;
    }
    const auto enable = settings->find("enable");
    const auto img = settings->find("img");
    // Presence is tested before kind, so a document with a wrong "enable" and no "img" is Ignored,
    // not Bad.
    if (enable == settings->end() || img == settings->end()) {
        d.status = Status::Ignored;
        return d;
    }
    if (!enable->is_boolean()) {
        d.error = "\"enable\" is not true or false";
        return d;
    }
    d.img = TextForm(*img);
    // An absent optional part stays unset, which lets the caller tell it from an empty one and
    // keep its own value.
    if (auto it = settings->find("link"); it != settings->end()) d.link = TextForm(*it);
    if (auto it = settings->find("invalid_image"); it != settings->end()) d.invalidImage = TextForm(*it);
    // A number is read through its text form too, so 50 and "50" agree and 50.5 gives 0.
    if (auto it = settings->find("reward_amount"); it != settings->end())
        d.rewardAmount = ParseRewardAmount(TextForm(*it));
    d.enable = enable->get<bool>();
    d.status = Status::Ok;
    return d;
}

}  // namespace sh
