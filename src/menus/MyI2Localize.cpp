#include "menus/MyI2Localize.h"

#include "platform/localization/LocalizationManager.h"

namespace sh {

std::string MyI2Localize::Localize(std::string_view term) {
    // Right-to-left fixing on, no line limit, numbers kept, no parameters, no override, localized parameters.
    return LocalizationManager::GetTranslation(term, true, 0, false, false, "", true);
}

}  // namespace sh
