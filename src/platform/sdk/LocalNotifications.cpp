/*
 * Keeps the reminder schedule in a SQLite table, or in memory_ when the file cannot be opened, and
 * optionally has a worker create a session timer for each reminder. Send records the reminder
 * first, then hands it to the worker and notes the ticket in handed_. ApplyAnswers, run at each
 * frame, matches the worker's answers to those tickets and stores the timer's unit name with the
 * reminder. CancelAll needs those names, from the table and from handed_, to stop the timers, so
 * it collects them before it erases anything.
 */
#include "platform/sdk/LocalNotifications.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Statics.h"
#include "platform/sdk/LocalNotificationsTimers.h"

namespace sh {
namespace {

// An existing table is left as it is, whatever its columns, which is why Prepare checks the shape
// afterwards. A change here also needs the column list in ExtraRequiredColumn and the statements
// in Prepare.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notifications ("
    " id INTEGER PRIMARY KEY, due INTEGER NOT NULL, delay INTEGER NOT NULL, title TEXT NOT NULL,"
    " message TEXT NOT NULL, ticker TEXT NOT NULL, sound INTEGER NOT NULL, vibrate INTEGER NOT NULL,"
    " light INTEGER NOT NULL, small_icon TEXT NOT NULL, small_icon_color TEXT NOT NULL,"
    " large_icon TEXT NOT NULL, timer_unit TEXT NOT NULL);";

constexpr const char* kLabel = "LocalNotifications";

// Wall-clock time, since due times are stored and compared again in later runs.
int64_t NowUnix() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The default color becomes "0,0.5,0,1", the form ParseColor reads back.
std::string ColorText(const Color& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", c.r, c.g, c.b, c.a);
    return buf;
}

// Components that cannot be read keep the values set here: "1,0.25" gives 1, 0.25, 0, 1.
Color ParseColor(const std::string& text) {
    Color c{0.0f, 0.5f, 0.0f, 1.0f};
    std::sscanf(text.c_str(), "%f,%f,%f,%f", &c.r, &c.g, &c.b, &c.a);
    return c;
}

// A short stable tag of the data folder, so two installations of the game keep apart timers.
std::string FolderTag(const std::filesystem::path& dir) {
    // Depends on nothing but the bytes of the path, so the same folder gets the same tag at every
    // start. The 32-bit arithmetic wraps around, and the result is padded to eight hex digits.
    uint32_t h = 2166136261u;
    for (unsigned char ch : dir.string()) h = (h ^ ch) * 16777619u;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", h);
    return buf;
}

// A NOT NULL column without a default that the game does not write would refuse every reminder.
std::string ExtraRequiredColumn(sqlite3* db) {
    // Must name every column that upsert_ fills. A NOT NULL column added to kSchema but left out
    // here would make Prepare reject the game's own table.
    static constexpr std::string_view kOurs[] = {"id",      "due",     "delay", "title",      "message",
                                                 "ticker",  "sound",   "vibrate", "light",    "small_icon",
                                                 "small_icon_color", "large_icon", "timer_unit"};
    SqliteStatement columns(db, "SELECT name, \"notnull\", dflt_value IS NULL, pk FROM pragma_table_info('notifications')",
                            true);
    while (columns.Step()) {
        const std::string name = columns.ColumnText(0);
        // Required means NOT NULL, no default and not part of the primary key. A column declared
        // TEXT NOT NULL yields 1, 1, 0 and counts; with DEFAULT 'x' it yields 1, 0, 0 and does
        // not.
        const bool required = columns.ColumnInt(1) != 0 && columns.ColumnInt(2) != 0 && columns.ColumnInt(3) == 0;
        if (required && std::find(std::begin(kOurs), std::end(kOurs), name) == std::end(kOurs)) {
            columns.Reset();
            return name;
        }
    }
    return "";
}

}  // namespace

// Copies deliverToSession once, so changing the static later does not affect a plugin that already
// exists.
LocalNotifications::LocalNotifications(App& app)
    : db_(app.dataDir() / "notifications.db", kLabel, kSchema),
      deliver_(deliverToSession),
      unitPrefix_("safehands-reminder-" + FolderTag(app.dataDir()) + "-") {
    Prepare();
}

// deliver_ stays false here, so neither Send nor CancelAll starts a worker and the empty
// unitPrefix_ is not used.
LocalNotifications::LocalNotifications(std::filesystem::path file) : db_(std::move(file), kLabel, kSchema) {
    Prepare();
}

LocalNotifications::~LocalNotifications() {
    if (worker_) {
        worker_->Stop();  // a hung service is cut short: the game's end waits for no program
        // Records the units of timers already made, so that a later run can find and stop them.
        // This needs the database, so it comes before the statements are dropped and the file is
        // closed.
        ApplyAnswers();
    }
    markTimer_ = {};
    upsert_ = {}, selectAll_ = {}, eraseAll_ = {};
    db_.Close();
}

void LocalNotifications::Prepare() {
    auto prepare = [this] {
        // The parameter numbers are those bound in Send. REPLACE rewrites the whole row, so a
        // reminder sent again also loses its old timer_unit.
        upsert_ =
            SqliteStatement(db_.handle(),
                            "INSERT OR REPLACE INTO notifications (id, due, delay, title, message, ticker,"
                            " sound, vibrate, light, small_icon, small_icon_color, large_icon, timer_unit)"
                            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
        // Scheduled reads these columns by position, 0 to 12, so the order here and there must
        // change together.
        selectAll_ = SqliteStatement(db_.handle(),
                                     "SELECT id, due, delay, title, message, ticker, sound, vibrate, light,"
                                     " small_icon, small_icon_color, large_icon, timer_unit"
                                     " FROM notifications ORDER BY due, id");
        eraseAll_ = SqliteStatement(db_.handle(), "DELETE FROM notifications");
    };
    if (!db_.isOpen()) return;
    prepare();
    std::string why = "the notifications table has another shape";
    // A column the game needs but the table lacks makes a statement fail to prepare. An additional
    // required column does not, so it is looked for separately.
    bool usable = upsert_ && selectAll_ && eraseAll_;
    if (usable) {
        if (const std::string extra = ExtraRequiredColumn(db_.handle()); !extra.empty()) {
            usable = false;
            why = "the notifications table needs a column \"" + extra + "\" that the game does not fill";
        }
    }
    // The schedule is made again at every start, so a table the game cannot fill goes aside whole.
    if (!usable) {
        // The statements belong to the open connection, so they are given up before the file is
        // recovered and made again only if that succeeds.
        upsert_ = {}, selectAll_ = {}, eraseAll_ = {};
        if (db_.RecoverDamaged(why)) prepare();
    }
}

LocalNotifications& LocalNotifications::Current() {
    return App::Current().Get<LocalNotifications>();
}

// The same id gives the same unit name at every start: tag 00ab12cd and id 7 give
// "safehands-reminder-00ab12cd-7".
std::string LocalNotifications::UnitName(int id) const {
    return unitPrefix_ + std::to_string(id);
}

// Looked at once, at the first reminder: a desktop without a session's timers only records them.
bool LocalNotifications::EnsureDelivery() {
    // ApplyAnswers can turn deliveryUsable_ off later; as the check is not repeated, it then stays
    // off for this run.
    if (deliveryChecked_) return deliveryUsable_;
    deliveryChecked_ = true;
    std::string why = "this run only records them";
    // Available is not asked at all when deliver_ is false, and the text above then remains the
    // reason in the log.
    deliveryUsable_ = deliver_ && SessionTimers::Available(why);
    if (!deliveryUsable_) {
        Debug::Log(std::string(kLabel) + ": no timer service of a desktop session is reachable (" + why +
                   "); reminders are only recorded in " + db_.file().string());
    }
    return deliveryUsable_;
}

TimerWorker& LocalNotifications::Worker() {
    // Made on first use, so a run that only records has no worker, and ApplyAnswers and
    // WaitForDelivery return at once.
    if (!worker_) worker_ = std::make_unique<TimerWorker>();
    return *worker_;
}

void LocalNotifications::Send(const LocalNotificationParams& p) {
    PendingNotification entry;
    entry.params = p;
    entry.dueUnix = NowUnix() + p.delaySeconds;
    // Forgets an earlier hand-over of this id, so its late answer is not recorded against the new
    // reminder.
    handed_.erase(p.id);
    if (!db_.isOpen()) {
        std::erase_if(memory_, [&](const PendingNotification& n) { return n.params.id == p.id; });
        memory_.push_back(entry);
    } else {
        // timerUnit is still empty here: the row is written before any timer exists, and MarkTimer
        // fills in the name once the worker has answered.
        upsert_.Bind(1, static_cast<int64_t>(p.id))
            .Bind(2, entry.dueUnix)
            .Bind(3, p.delaySeconds)
            .Bind(4, p.title)
            .Bind(5, p.message)
            .Bind(6, p.ticker)
            .Bind(7, static_cast<int64_t>(p.sound))
            .Bind(8, static_cast<int64_t>(p.vibrate))
            .Bind(9, static_cast<int64_t>(p.light))
            .Bind(10, p.smallIcon)
            .Bind(11, ColorText(p.smallIconColor))
            .Bind(12, p.largeIcon)
            .Bind(13, entry.timerUnit);
        if (!upsert_.Run()) {
            Debug::LogError(std::string(kLabel) + ": cannot record reminder " + std::to_string(p.id) +
                            " in " + db_.file().string() + ": " + db_.lastError());
        }
    }
    if (!EnsureDelivery()) return;
    SessionTimers::Reminder r;
    r.unit = UnitName(p.id);
    r.delaySeconds = p.delaySeconds;
    r.title = p.title;
    r.message = p.message;
    // "app_icon" is the app's own icon: on the desktop, the one the package puts in the icon theme.
    r.icon = p.largeIcon == "app_icon" ? Application::kAppId : p.largeIcon;
    r.sound = p.sound;
    const uint64_t ticket = Worker().Schedule(p.id, r);
    // Keeps only the newest ticket for an id, which is how ApplyAnswers recognizes an outdated
    // answer.
    handed_[p.id] = {ticket, r.unit};
}

void LocalNotifications::ApplyAnswers() {
    if (!worker_ || !worker_->HasAnswers()) return;
    for (const TimerWorker::Answer& a : worker_->TakeAnswers()) {
        if (a.cancel) {
            if (!a.ok) {
                Debug::LogError(std::string(kLabel) + ": cannot stop the reminders of the last start (" +
                                a.error + ")");
            }
            continue;
        }
        // If id 5 was sent twice with tickets 1 and 2, handed_ holds 2. The answer to ticket 1 is
        // then not current and leaves the entry in place for the answer to ticket 2.
        const auto it = handed_.find(a.id);
        const bool current = it != handed_.end() && it->second.first == a.ticket;
        if (current) handed_.erase(it);
        if (a.skipped) continue;
        if (!a.ok) {
            // The first refusal is logged and ends delivery for the run; refusals still to come
            // find the flag already off and stay silent.
            if (deliveryUsable_) {
                Debug::LogError(std::string(kLabel) + ": the session's timer service did not take reminder " +
                                std::to_string(a.id) + " (" + a.error +
                                "); reminders are only recorded this run");
            }
            deliveryUsable_ = false;
            continue;
        }
        if (current) MarkTimer(a.id, a.unit);  // not one replaced or cancelled since
    }
}

void LocalNotifications::MarkTimer(int id, const std::string& unit) {
    if (!db_.isOpen()) {
        for (PendingNotification& n : memory_) {
            if (n.params.id == id) n.timerUnit = unit;
        }
        return;
    }
    // Prepared at the first answer to record, since runs without delivery never need it.
    if (!markTimer_)
        markTimer_ = SqliteStatement(db_.handle(), "UPDATE notifications SET timer_unit = ?2 WHERE id = ?1");
    if (!markTimer_ || !markTimer_.Bind(1, static_cast<int64_t>(id)).Bind(2, unit).Run()) {
        Debug::LogError(std::string(kLabel) + ": cannot record the timer of reminder " + std::to_string(id) +
                        " in " + db_.file().string() + ": " + db_.lastError());
    }
}

bool LocalNotifications::WaitForDelivery(std::chrono::milliseconds limit) {
    if (!worker_) return true;
    const bool done = worker_->WaitIdle(limit);
    // Answers that did arrive are recorded even when the limit ran out; the others are left for a
    // later frame.
    ApplyAnswers();
    return done;
}

void LocalNotifications::CancelAll() {
    std::vector<std::string> units;
    // Reads the whole schedule, including reminders already due and those recorded by earlier
    // runs. It must happen before the rows are erased, as they hold the unit names.
    for (const PendingNotification& n : Scheduled()) {
        if (!n.timerUnit.empty()) units.push_back(n.timerUnit);
    }
    // Handed over but not answered yet: the worker stops them after it has made them.
    for (const auto& [id, handed] : handed_) {
        if (std::find(units.begin(), units.end(), handed.second) == units.end())
            units.push_back(handed.second);
    }
    // Answers still on their way now match no entry, so they cannot mark a reminder that is gone.
    handed_.clear();
    // Only the player's own game touches the session's timers; tests and tools only record.
    if (!units.empty() && deliver_) Worker().Cancel(std::move(units));
    memory_.clear();
    if (db_.isOpen() && !eraseAll_.Run()) {
        Debug::LogError(std::string(kLabel) + ": cannot clear " + db_.file().string() + ": " +
                        db_.lastError());
    }
}

std::vector<PendingNotification> LocalNotifications::Scheduled(bool pendingOnly) const {
    std::vector<PendingNotification> out;
    if (!db_.isOpen()) {
        out = memory_;
        // The same order as the ORDER BY in selectAll_, so callers see no difference between the
        // two stores.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.dueUnix != b.dueUnix ? a.dueUnix < b.dueUnix : a.params.id < b.params.id;
        });
    } else {
        // Stepping changes the statement although this method is const. The statement is shared by
        // all calls, so the Reset below has to put it back to its start for the next one.
        auto& q = const_cast<SqliteStatement&>(selectAll_);
        while (q.Step()) {
            PendingNotification n;
            n.params.id = static_cast<int>(q.ColumnInt(0));
            n.dueUnix = q.ColumnInt(1);
            n.params.delaySeconds = q.ColumnInt(2);
            n.params.title = q.ColumnText(3);
            n.params.message = q.ColumnText(4);
            n.params.ticker = q.ColumnText(5);
            n.params.sound = q.ColumnInt(6) != 0;
            n.params.vibrate = q.ColumnInt(7) != 0;
            n.params.light = q.ColumnInt(8) != 0;
            n.params.smallIcon = q.ColumnText(9);
            n.params.smallIconColor = ParseColor(q.ColumnText(10));
            n.params.largeIcon = q.ColumnText(11);
            n.timerUnit = q.ColumnText(12);
            out.push_back(std::move(n));
        }
        q.Reset();
    }
    if (pendingOnly) {
        const int64_t now = NowUnix();
        // A reminder due this very second counts as due: at 100, one due at 100 is left out and
        // one due at 101 stays.
        std::erase_if(out, [now](const PendingNotification& n) { return n.dueUnix <= now; });
    }
    return out;
}

// Affects only plugins constructed afterwards; a living one keeps the deliver_ it copied.
void LocalNotifications::ResetState() {
    deliverToSession = false;
}

SH_REGISTER_STATICS(&LocalNotifications::ResetState);

}  // namespace sh
