#pragma once
// Effects that appear and fade away on their own: a whole object (alpha), or the tint of a particle
// system or trail. Both fades are started at once; their delays count from the same moment.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sh {

class TrailRenderer;

class FadeInOut : public Component {
  public:
    float fadeInTime = 0.0f;
    float fadeInDuration = 0.0f;
    float fadeOutTime = 0.0f;
    float fadeOutDuration = 0.0f;

    void Start() override;
};

class FadeInOutParticle : public Component {
  public:
    float fadeInTime = 0.0f;
    float fadeInDuration = 0.0f;
    float fadeOutTime = 0.0f;
    float fadeOutDuration = 0.0f;

    void Start() override;
    virtual void TweenColor(const Color& c);
};

class FadeInOutTrail : public FadeInOutParticle {
  public:
    void Start() override;
    void TweenColor(const Color& c) override;

  private:
    Handle<TrailRenderer> trail;
};

}  // namespace sh
