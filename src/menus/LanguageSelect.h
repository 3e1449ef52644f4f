#pragma once
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

class UICamera;

// A control of the language selection. The selection closes the UI camera while it is open, so it
// dispatches clicks to its own controls itself.
class LanguageSelectOption : public Component {
  public:
    std::function<void()> onClick;
};

// The language selection overlay: while it is open the UI toolkit takes no input.
class LanguageSelect : public Component {
  public:
    Handle<UICamera> uicamera;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetCurrentLanguage(const std::string& languageCode);

  private:
    void Dispatch(float screenX, float screenY);
};

}  // namespace sh
