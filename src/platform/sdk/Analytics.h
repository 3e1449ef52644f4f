#pragma once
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
// simulator read them. Sending one never allocates.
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

// The App's analytics.db, one row per event, the newest kKeptEvents of them.
class AnalyticsLog : public Subsystem {
  public:
    explicit AnalyticsLog(App& app);
    ~AnalyticsLog() override;
    void Append(const AnalyticsEvent& event);
    bool persistent() const { return db_.isOpen(); }

    // Events kept in analytics.db; older ones are removed at start.
    static constexpr int kKeptEvents = Analytics::kKeptEvents;

  private:
    void Prune();
    SqliteFile db_;
    SqliteStatement insert_;
    bool writeFailing_ = false;
};

}  // namespace sh
