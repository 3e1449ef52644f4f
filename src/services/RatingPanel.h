#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace sh {

class UISprite;

// A button of the rating dialog: an image that calls `onClick` when clicked while it is
// interactable. The dialog switches the UI camera off beneath it, so it sends its own clicks.
class RatingButton : public Component {
  public:
    std::function<void()> onClick;

    bool interactable() const { return interactable_; }
    // A button that cannot be pressed is drawn faded.
    void SetInteractable(bool value);
    UISprite* image() const;

  private:
    bool interactable_ = true;
    bool alphaKnown_ = false;
    float normalAlpha_ = 1.0f;
};

// Asks for a rating with one to five stars from the third launch on, until the player submits or
// cancels. Five stars open the game's page in the store.
class RatingPanel : public Component {
  public:
    std::string url;  // a deployment setting, read at creation
    Handle<GameObject> panel;
    Handle<GameObject> buttonGroup;
    Color colorOn{1.0f, 0.8f, 0.15f, 1.0f};
    Color colorOff{0.45f, 0.45f, 0.5f, 1.0f};
    Handle<RatingButton> submitButton;
    Handle<GameObject> thankYou;  // shown after a five-star rating, until the dialog closes
    bool isSubmitted = false;
    std::vector<Handle<RatingButton>> buttons;
    int howManyStar = 0;
    static inline bool alreadyAccountedForThisPlaySession = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Show();
    void SubmitButtonClick();
    void CancelButtonClick();
    void OkayThankYouClick();

    static void ResetState();

  private:
    bool isRatedAlready() const;
    void SetRatingDone();
    void ThirdPlaySessionShowIfNeeded();
    void Reset();
    void ClickButton(int index);
    Routine ShowThankYouPanelSoon();
    void SetUICameraEnabled(bool on);
    void Dispatch(float screenX, float screenY);
};

}  // namespace sh
