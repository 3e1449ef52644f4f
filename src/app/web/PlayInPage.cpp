// `play` in the headless commands of the browser build: the game itself runs in the page.
#include <cstdio>

#include "app/Commands.h"

namespace sh {

int RunPlay(const GlobalOptions&, std::vector<std::string>) {
    std::fprintf(stderr, "safehands: play runs in a browser here: serve the site (scripts/web --serve) and open it\n");
    return 1;
}

}  // namespace sh
