#pragma once
#include <string>
#include <vector>

namespace sh {

// Our native share plugin. A desktop has no share sheet, so a share in a window puts the title and
// the text on the clipboard for the player to paste wherever they like; a headless app records it.
class NativeShare {
  public:
    enum class Result { Copied, Recorded, Failed };
    struct Shared {
        std::string title;
        std::string text;
    };

    std::string title;
    std::string text;

    Result Share();

    // Every share of the running App, in order (headless and windowed alike).
    static const std::vector<Shared>& shares() { return shares_; }
    static void ResetState();

  private:
    static inline std::vector<Shared> shares_;
};

}  // namespace sh
