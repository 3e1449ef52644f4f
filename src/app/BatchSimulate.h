#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/Cli.h"

namespace sh {

// `safehands simulate --runs N [--jobs J] [--per-run] [--run-timeout S]`: N rounds with seeds
// seed..seed+N-1, each in a worker process of its own (this same binary), summed up in one JSON
// summary. Returns nothing when the arguments ask for a single round.
std::optional<int> RunBatchIfAsked(const GlobalOptions& global, const std::vector<std::string>& args);

}  // namespace sh
