/*
 * Lists, reads and changes saved values from the command line. A change is parsed into a request
 * before the data folder is touched, then takes the folder lock, and only then is the App built
 * that provides the store. Listing and reading go through the static PlayerPrefs interface and
 * take no lock, while a change is written to the store directly so that its outcome can be
 * checked. Problems with the data files override the command's own exit status at the end.
 */
#include <iostream>
#include <optional>
#include <variant>

#include "app/Commands.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PrefsStore.h"

namespace sh {
namespace {

constexpr const char* kPrefsUsage =
    "Usage: safehands [global flags] prefs list\n"
    "       safehands [global flags] prefs get KEY\n"
    "       safehands [global flags] prefs set KEY VALUE [--float|--string]\n"
    "VALUE is a whole number unless --float or --string says otherwise.\n";

// Entries comes from static state, so the App must already exist when this runs; the same holds
// for Get.
int List(const std::vector<std::string>& args) {
    if (!args.empty()) return UsageError("prefs list takes no arguments");
    for (const PlayerPrefs::Entry& entry : PlayerPrefs::Entries()) {
        std::cout << entry.key << ' ' << PlayerPrefs::TypeName(entry.type) << ' ' << entry.value << '\n';
    }
    return 0;
}

// Scans for an exact key match and prints the bare value, so the output can be used in a script. A
// missing key leaves standard output empty and gives status 1.
int Get(const std::vector<std::string>& args) {
    if (args.size() != 1) return UsageError("prefs get needs exactly one KEY");
    for (const PlayerPrefs::Entry& entry : PlayerPrefs::Entries()) {
        if (entry.key != args[0]) continue;
        std::cout << entry.value << '\n';
        return 0;
    }
    std::cerr << "safehands: no saved value for \"" << args[0] << "\"\n";
    return 1;
}

// The alternative held by the variant is also the type the value is saved as; nothing else records
// it.
struct SetRequest {
    std::string key;
    std::variant<int, float, std::string> value;
};

std::optional<int> ParseSet(const std::vector<std::string>& args, SetRequest& out) {
    PlayerPrefs::Type type = PlayerPrefs::Type::Int;
    std::vector<std::string> positional;
    bool flagsDone = false;
    for (const std::string& arg : args) {
        if (!flagsDone && arg == "--") {
            flagsDone = true;
        } else if (!flagsDone && arg == "--float") {
            type = PlayerPrefs::Type::Float;
        } else if (!flagsDone && arg == "--string") {
            type = PlayerPrefs::Type::String;
        } else if (!flagsDone && arg == "--int") {
            type = PlayerPrefs::Type::Int;
        } else if (!flagsDone && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            // Only a double dash makes a flag, so a negative number such as -5 falls through and
            // is taken as a value.
            return UsageError("unknown flag \"" + arg + "\" for prefs set");
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2) return UsageError("prefs set needs a KEY and a VALUE");
    out.key = positional[0];
    const std::string& text = positional[1];
    if (out.key.empty()) return UsageError("prefs set needs a KEY that is not empty");

    // Conversion waits until all arguments are read, because the type flag may come after the
    // value.
    switch (type) {
        case PlayerPrefs::Type::Int: {
            const std::optional<int> value = ParseInt(text);
            if (!value) {
                return UsageError("\"" + text +
                                  "\" is not a whole number (use --float or --string for other values)");
            }
            out.value = *value;
            break;
        }
        case PlayerPrefs::Type::Float: {
            const std::optional<float> value = ParseFloat(text);
            if (!value) return UsageError("\"" + text + "\" is not a number");
            out.value = *value;
            break;
        }
        case PlayerPrefs::Type::String:
            out.value = text;
            break;
    }
    return std::nullopt;
}

// Waits as long as a game would let a purchase wait, then gives up and says so.
constexpr int kLockWaitMs = 2000;

// Success needs two things: no write left pending, and the new value found on disk. Either one
// failing gives status 1 with its own message.
int Set(PrefsStore& store, const SetRequest& request) {
    store.SetBusyTimeout(kLockWaitMs);
    if (const int* i = std::get_if<int>(&request.value)) {
        store.SetInt(request.key, *i);
    } else if (const float* f = std::get_if<float>(&request.value)) {
        store.SetFloat(request.key, *f);
    } else {
        store.SetString(request.key, std::get<std::string>(request.value));
    }
    if (store.pendingCount() == 0) {
        // SQLite may call a write done that something in the file quietly dropped (a trigger).
        if (store.OnDisk(request.key)) return 0;
        std::cerr << "safehands: could not save " << request.key << " in " << store.file().string()
                  << ": the file took the write but does not hold the new value (a trigger or rule in it "
                     "ignores the change)\n";
        return 1;
    }
    std::cerr << "safehands: could not save " << request.key << " in " << store.file().string() << ": "
              << store.lastWriteError() << "\n";
    // Nothing may land after the failure was reported.
    store.DiscardPending();
    return 1;
}

}  // namespace

int RunPrefs(const GlobalOptions& options, std::vector<std::string> args) {
    if (args.empty()) return UsageError("prefs needs list, get or set");
    const std::string action = args.front();
    args.erase(args.begin());
    if (action == "--help" || action == "help") {
        std::cout << kPrefsUsage;
        return 0;
    }
    if (action != "list" && action != "get" && action != "set") {
        return UsageError("unknown prefs command \"" + action + "\" (list, get or set)");
    }

    // Parsed first, so a mistyped command ends before the data folder is prepared or locked.
    SetRequest request;
    if (action == "set") {
        if (auto status = ParseSet(args, request)) return *status;
    }
    std::filesystem::path dataDir = options.dataDir;
    if (auto status = PrepareDataFolder(dataDir)) return *status;
    // Reading is safe next to a running game; a change would be written over by it.
    std::optional<DataFolderLock> lock;
    // The lock is declared before the App, so it is destroyed after it and stays held until the
    // store has closed.
    if (action == "set") {
        lock.emplace(dataDir);
        if (lock->heldElsewhere()) {
            std::cerr << "safehands: " << lock->error()
                      << "; close it before changing saved values, or it will write over them\n";
            return 1;
        }
    }

    AppOptions appOptions = options.HeadlessAppOptions();
    appOptions.dataDir = dataDir;
    App app(appOptions);
    PrefsStore& store = app.Get<PrefsStore>();
    // The console log is off here, so say it ourselves when a damaged file had to go.
    if (!store.movedAsideTo().empty()) {
        std::cerr << "safehands: " << store.file().string() << " was damaged; it was moved to "
                  << store.movedAsideTo().string() << " and the saved values start empty\n";
    }
    // A store that did not open gets its own message only when no file was refused.
    const int refused = ReportRefusedDataFiles();
    if (!store.persistent() && refused == 0) {
        std::cerr << "safehands: cannot open " << store.file().string() << ": " << store.openError()
                  << "; the saved values could not be read\n";
    }
    int status = 0;
    if (action == "list") {
        status = List(args);
    } else if (action == "get") {
        status = Get(args);
    } else {
        status = Set(store, request);
    }
    // The condition covers both tests, so a get that printed a value still exits with 1 if a file
    // was refused or the store is not persistent.
    return refused > 0 || !store.persistent() ? 1 : status;
}

}  // namespace sh
