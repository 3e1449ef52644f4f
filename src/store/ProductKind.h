#pragma once

namespace sh {

// What a store product is. The name is also the text of the analytics events.
enum class ProductKind { Model = 0, Effect = 1, Glove = 2, Player = 3, Stadium = 4, Other = 5 };

const char* ToString(ProductKind kind);

}  // namespace sh
