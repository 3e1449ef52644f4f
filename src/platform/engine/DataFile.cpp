/*
 * Decides from a path's file type whether it can serve as a data file, and words the reason when
 * it cannot. Usable gives that reason to its caller and adds it to refused_, which ResetState
 * clears.
 */
#include "platform/engine/DataFile.h"

#include <algorithm>
#include <system_error>

#include "platform/engine/Statics.h"

namespace sh {
namespace fs = std::filesystem;

namespace {
const char* KindName(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a plain file";
    }
}
}  // namespace

bool DataFile::Usable(const fs::path& path, std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);  // follows links: what an open would reach
    // Tested before ec, because a missing path can set an error too and still counts as usable.
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular) return true;
    if (ec && status.type() == fs::file_type::none) {
        why = "cannot look at " + path.string() + ": " + ec.message();
    } else {
        why = path.string() + " is " + KindName(status.type()) + ", not a plain file";
    }
    // Repeated checks of one bad path give the same text, so it is listed once.
    if (std::find(refused_.begin(), refused_.end(), why) == refused_.end()) refused_.push_back(why);
    return false;
}

SH_REGISTER_STATICS(&DataFile::ResetState);

}  // namespace sh
