#pragma once
#include "platform/engine/Object.h"
#include "platform/sdk/NativeShare.h"
#include "services/Sharing.h"

namespace sh {

class UILabel;

// Shares through our native share plugin. On the desktop the invitation lands on the clipboard,
// and a short label says so.
class NativeShareImpl : public SharingMB, public ISharingHandler {
  public:
    NativeShare request;              // made with the component, reused for every share
    Handle<GameObject> copiedNotice;  // shown for a moment after a copy; scene data
    Handle<UILabel> copiedLabel;      // its text
    float copiedLabelSeconds = 2.0f;

    ISharingHandler* Handler() override { return this; }
    void Share(const std::string& title, const std::string& message) override;

    void Update() override;

  private:
    double hideAt_ = -1.0;
};

}  // namespace sh
