#pragma once
#include <string>
#include <string_view>

namespace sh {

// Localized text for labels that code fills in.
class MyI2Localize {
  public:
    static std::string Localize(std::string_view term);
};

}  // namespace sh
