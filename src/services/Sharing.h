#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sh {

// Sharing goes through this small interface, so the share front end does not depend on the plugin.
class ISharingHandler {
  public:
    virtual ~ISharingHandler() = default;
    virtual void Share(const std::string& title, const std::string& message) = 0;
};

// A sharing implementation in the scene.
class SharingMB : public Component {
  public:
    virtual ISharingHandler* Handler() = 0;
};

// The share front end: builds the localized invitation and hands it to the implementation.
class Sharing : public Component {
  public:
    std::string title;    // the last share's
    std::string message;  // the last share's

    ISharingHandler* Handler() const;
    // A handler that is not a scene component (tests); it must outlive its use.
    void SetHandler(ISharingHandler* handler);

    void Awake() override;

    void Share(const std::string& shareTitle, const std::string& shareMessage);
    void DoShare();

  private:
    Handle<SharingMB> source_;
    ISharingHandler* custom_ = nullptr;
};

}  // namespace sh
