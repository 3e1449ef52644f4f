#pragma once
#include <string>

#include "platform/ui/UILabel.h"

namespace sh {

// Sets a label's text only when it shows something else. The texts checked every frame are a few
// characters long, where a plain loop costs less than a call to compare memory.
inline void SetLabelText(UILabel& label, const std::string& text) {
    const std::string& shown = label.text;
    bool same = shown.size() == text.size();
    for (size_t i = 0; same && i < text.size(); ++i) same = shown[i] == text[i];
    if (!same) label.text = text;
}

}  // namespace sh
