#pragma once
// Small components that set the game up once, when their object is created.
#include "platform/engine/Component.h"

namespace sh {

// Reports the start and clears the advert flags of the previous run.
class Initialize : public Component {
  public:
    void Awake() override;
};

// Puts the saved language into the texts of a scene that comes before the settings are loaded.
class ApplySavedLanguage : public Component {
  public:
    void Awake() override;
};

class InitGA : public Component {
  public:
    void Awake() override;
};

class DoNotDestroy : public Component {
  public:
    void Awake() override;
};

// Removes objects meant for other platforms.
class PlatformControl : public Component {
  public:
    bool Android = true;
    bool iOS = true;
    bool Linux = true;
    bool Mac = true;
    bool WP8 = true;
    bool WindowsStore = true;

    void Awake() override;
};

class UnlockFPS : public Component {
  public:
    static constexpr int kFrameRate = 120;
    void Awake() override;
};

// Writes the application's version into the label on its object.
class VersionDisplay : public Component {
  public:
    void Awake() override;
};

}  // namespace sh
