#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace sh {

// The files the game keeps in its data folder must be plain files: a FIFO would block the open for
// ever, and a device or a folder is not ours to read or replace. They are looked at before opening.
class DataFile {
  public:
    // True when `path` does not exist yet or is a regular file (a link to one counts). Otherwise
    // false, with why in `why`, and the refusal is noted for the commands to report.
    static bool Usable(const std::filesystem::path& path, std::string& why);

    // "<path> is a FIFO, not a plain file" for each data file refused since the App began.
    static const std::vector<std::string>& refused() { return refused_; }
    static void ResetState() { refused_.clear(); }

  private:
    static inline std::vector<std::string> refused_;
};

}  // namespace sh
