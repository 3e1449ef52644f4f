// libFuzzer entry point for the house-advert document reader (built by scripts/fuzz).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "houseads/KVADDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const sh::KVADDocument d = sh::KVADDocument::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (d.status == sh::KVADDocument::Status::Bad && d.error.empty()) __builtin_trap();
    return 0;
}
