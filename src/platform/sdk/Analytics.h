#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/App.h"
#include "platform/prefs/SqliteFile.h"

namespace sh {

enum class ResourceFlow { Source, Sink };

struct AnalyticsEvent {
    enum class Kind { Design, Resource };
    Kind kind = Kind::Design;
    std::string eventId;                       // design events
    ResourceFlow flow = ResourceFlow::Source;  // resource events from here on
    std::string currency;
    float amount = 0.0f;
    std::string itemType;
    std::string itemId;
    double time = 0.0;  // Time::realtimeSinceStartup when it was sent
};

// Our stand-in for the analytics service: events are kept for the App's life (tests read them) and
// appended to <data dir>/analytics.db.
class Analytics {
  public:
    static void Initialize();
    static bool initialized() { return initialized_; }

    static void NewDesignEvent(std::string eventId);
    static void NewResourceEvent(ResourceFlow flow, std::string currency, float amount, std::string itemType,
                                 std::string itemId);

    static const std::vector<AnalyticsEvent>& events() { return events_; }
    static bool HasDesignEvent(std::string_view eventId);
    static int CountDesignEvents(std::string_view eventId);
    static void Clear() { events_.clear(); }

    static const char* FlowName(ResourceFlow flow);  // "Source", "Sink"
    static void ResetState();

  private:
    static void Record(AnalyticsEvent event);

    static inline bool initialized_ = false;
    static inline bool warnedEarly_ = false;
    static inline std::vector<AnalyticsEvent> events_;
};

// The App's analytics.db, one row per event, the newest kKeptEvents of them.
class AnalyticsLog : public Subsystem {
  public:
    explicit AnalyticsLog(App& app);
    ~AnalyticsLog() override;
    void Append(const AnalyticsEvent& event);
    bool persistent() const { return db_.isOpen(); }

    // Events kept in analytics.db; older ones are removed at start.
    static constexpr int kKeptEvents = 20000;

  private:
    void Prune();
    SqliteFile db_;
    SqliteStatement insert_;
    bool writeFailing_ = false;
};

}  // namespace sh
