#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Recycling.h"
#include "platform/tween/Tween.h"

namespace sh {

class Renderer;
class UIWidget;

// Advances every tween once per frame after the updates. The running list is reused from frame to
// frame, so a frame allocates nothing; tweens made during a frame start counting from the next.
class TweenSystem : public Subsystem {
  public:
    explicit TweenSystem(App& app);
    static TweenSystem& Instance();

    enum class Kind { Value, ValueColor, Move, Fade, Paint, Shake };

    struct PaintTarget {
        Handle<Renderer> renderer;
        Handle<UIWidget> widget;
        Color from{1.0f};
        Color to{1.0f};
    };

    struct Entry {
        Handle<GameObject> host;
        const GameObject* hostRaw = nullptr;
        Kind kind = Kind::Value;
        TweenParams params;
        std::function<void(const Color&)> onColor;
        float delayLeft = 0.0f;
        float elapsed = 0.0f;
        long createdFrame = 0;
        bool begun = false;
        bool dead = false;
        bool capturedAtCreation = false;      // FadeFrom: targets and values fixed up front
        Color fromC{0.0f}, toC{0.0f};         // Value: x only; ValueColor and Paint: all four
        Vector3 fromV{0.0f}, toV{0.0f};       // Move: start and target; Shake: origin and amount
        RecycledVector<PaintTarget> targets;  // kept blocks: a fade per floating text costs no heap
    };

    void Add(Entry entry);
    void Stop(const GameObject& host);
    int Count(const GameObject& host) const;
    size_t running() const { return tweens_.size() + incoming_.size(); }

    void AfterUpdate() override;

    // Renderers and widgets of the object and its children, with their current colours.
    static void CollectTargets(GameObject& host, RecycledVector<PaintTarget>& out);

  private:
    void Begin(Entry& e);
    void Apply(Entry& e, float eased);
    void EndConflicts(Entry& starting);
    void Merge();
    float NextSigned();  // in [-1, 1]

    std::vector<Entry> tweens_;
    std::vector<Entry> incoming_;
    uint32_t shakeState_ = 0x9E3779B9u;  // its own generator, so shakes leave the game's draws alone
};

}  // namespace sh
