#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sh {

// A directional light: it shines along its object's forward axis. The backend lights the world with
// the first enabled one and the ambient colour.
class Light : public Component {
  public:
    Light();
    ~Light() override;

    Color color{1.0f};
    float intensity = 1.0f;

    static Light* main();  // the first enabled light, or none

  private:
    static inline std::vector<Light*> all_;
};

struct RenderSettings {
    static inline Color ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
    static void Reset() { ambientLight = Color(0.4f, 0.4f, 0.45f, 1.0f); }
};

}  // namespace sh
