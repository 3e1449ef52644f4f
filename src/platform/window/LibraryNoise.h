#pragma once
#include <string>

namespace sh {

// While it lives, whatever the C libraries print on stderr (ALSA's failed device probes, Wayland's
// "XDG_RUNTIME_DIR is invalid or not set", Mesa's driver notes) goes to the game's log instead of
// the player's console, one log line each, named after `source`. Only for the short spans in which
// SDL starts a subsystem on the main thread: the game's own messages come after.
class LibraryNoise {
  public:
    explicit LibraryNoise(std::string source);
    ~LibraryNoise();
    LibraryNoise(const LibraryNoise&) = delete;
    LibraryNoise& operator=(const LibraryNoise&) = delete;

  private:
    std::string source_;
    int saved_ = -1;  // the real stderr
    int file_ = -1;   // what was printed meanwhile
};

}  // namespace sh
