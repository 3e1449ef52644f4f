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

    // True while a selection is open, and through the frame in which the back key closed one: that
    // back key is the selection's, not the menus'.
    static bool TakesBackKey();
    static void ResetStatics();

  private:
    static inline int openCount_ = 0;
    static inline long closedByBackKeyFrame_ = -1;
    void Dispatch(float screenX, float screenY);
};

}  // namespace sh
