#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/TextHistory.h"
#include "platform/prefs/SqliteFile.h"

namespace sh {

enum class ResourceFlow { Source, Sink };

// The texts are kept by Analytics' history, as long as the event is in it.
struct AnalyticsEvent {
    enum class Kind { Design, Resource };
    Kind kind = Kind::Design;
    std::string_view eventId;                  // design events
    ResourceFlow flow = ResourceFlow::Source;  // resource events from here on
    std::string_view currency;
    float amount = 0.0f;
    std::string_view itemType;
    std::string_view itemId;
    double time = 0.0;  // Time::realtimeSinceStartup when it was sent
};

// Our stand-in for the analytics service: events are appended to <data dir>/analytics.db, and the
// newest of them (as many as the file keeps) stay in memory for the App's life, where tests and the
// simulator read them. Once the file is open, sending one never allocates.
class Analytics {
  public:
    static constexpr int kKeptEvents = 20000;
    using History = TextHistory<AnalyticsEvent, kKeptEvents, 1u << 20>;

    static void Initialize();
    static bool initialized() { return initialized_; }

    static void NewDesignEvent(std::string_view eventId);
    static void NewResourceEvent(ResourceFlow flow, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId);

    // Oldest first.
    static const History& events() { return events_; }
    static bool HasDesignEvent(std::string_view eventId);
    static int CountDesignEvents(std::string_view eventId);
    static void Clear() { events_.clear(); }

    static const char* FlowName(ResourceFlow flow);  // "Source", "Sink"
    static void ResetState();

  private:
    static void Record(AnalyticsEvent event);

    static inline bool initialized_ = false;
    static inline bool warnedEarly_ = false;
    static inline History events_;  // zeros until used: neither heap nor executable size
};

// The App's analytics.db, one row per event, the newest kKeptEvents of them. Opening it costs the
// first frame too much (in a browser above all), so it opens once that frame has been drawn, or on
// the way out if the app ends before: the events sent meanwhile wait in memory and are written
// first, in the order they were sent, with the time they were sent.
class AnalyticsLog : public Subsystem {
  public:
    explicit AnalyticsLog(App& app);
    ~AnalyticsLog() override;
    void Append(const AnalyticsEvent& event);
    // Opens the file now and writes what waits (a page about to go away); nothing when done already.
    void Open();
    bool opened() const { return db_.has_value(); }
    bool persistent() const { return db_ && db_->isOpen(); }
    void BeginFrame() override;

    // Events kept in analytics.db; older ones are removed at start.
    static constexpr int kKeptEvents = Analytics::kKeptEvents;

  private:
    struct Waiting {
        int64_t timestampMs;
        double time;
        AnalyticsEvent::Kind kind;
        ResourceFlow flow;
        float amount;
        std::string eventId, currency, itemType, itemId;
    };
    static bool FirstFrameDrawn();
    void Write(int64_t timestampMs, const AnalyticsEvent& event);
    void Prune();
    std::filesystem::path file_;
    std::optional<SqliteFile> db_;
    SqliteStatement insert_;
    std::vector<Waiting> waiting_;
    bool writeFailing_ = false;
};

}  // namespace sh
