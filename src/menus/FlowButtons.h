/*
 * Declares one component per button, each overriding only the click handler, so an object's action
 * depends on which of them it carries. The game and menu state they change is static and lives
 * elsewhere.
 */
#pragma once
// The buttons that lead the player through a game; each acts when clicked.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class LanguageSelect;

class BtnArcade : public Component {
  public:
    void OnClick() override;
};

class BtnEndless : public Component {
  public:
    void OnClick() override;
};

class BtnPause : public Component {
  public:
    void OnClick() override;
};

class BtnResume : public Component {
  public:
    void OnClick() override;
};

class BtnRestart : public Component {
  public:
    void OnClick() override;
};

class BtnMainMenu : public Component {
  public:
    void OnClick() override;
};

class BtnBack : public Component {
  public:
    void OnClick() override;
};

class BtnStore : public Component {
  public:
    void OnClick() override;
};

class BtnSetting : public Component {
  public:
    // The overlay object to switch on; it may be empty.
    Handle<LanguageSelect> languageSelect;
    void OnClick() override;
};

}  // namespace sh
