#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace sh {

// Keeps the UILabel on its object in the UI language: the text of `key` (or of the label's own
// text, taken as the key, when no key is set), on enable and on every language change.
class UILocalize : public Component {
  public:
    std::string key;

    void SetKey(std::string k);
    void Apply();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
};

}  // namespace sh
