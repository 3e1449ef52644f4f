#include "platform/ui/UILocalize.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Localization.h"
#include "platform/ui/UILabel.h"

namespace sh {

void UILocalize::SetKey(std::string k) {
    key = std::move(k);
    Apply();
}

void UILocalize::Apply() {
    UILabel* label = GetComponent<UILabel>();
    if (!label) return;
    if (key.empty()) {
        if (label->text.empty()) return;
        key = label->text;
    }
    label->text = Localization::Get(key);
}

void UILocalize::OnEnable() {
    Localization::onChange.Add(this, [this] { Apply(); });
    Apply();
}

// The key is often set just after the component is added, when OnEnable has already run.
void UILocalize::Start() {
    Apply();
}

void UILocalize::OnDisable() {
    Localization::onChange.Remove(this);
}

}  // namespace sh
