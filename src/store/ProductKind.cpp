/*
 * Gives each product kind the fixed text that GameProduct builds its analytics events from.
 */
#include "store/ProductKind.h"

namespace sh {

const char* ToString(ProductKind kind) {
    switch (kind) {
        case ProductKind::Model:
            return "Model";
        case ProductKind::Effect:
            return "Effect";
        case ProductKind::Glove:
            return "Glove";
        case ProductKind::Player:
            return "Player";
        case ProductKind::Stadium:
            return "Stadium";
        case ProductKind::Other:
            return "Other";
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer.
    return "Other";
}

}  // namespace sh
