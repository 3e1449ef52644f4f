#include <iostream>

#include "app/Commands.h"

namespace sh {

int RunPlay(const GlobalOptions& options, std::vector<std::string> args) {
    std::cerr << "The window is not built yet; use `safehands simulate`\n";
    return 1;
}

}  // namespace sh
