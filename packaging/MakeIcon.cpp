// Draws the game's icon at build time, one PNG per size.
// Usage: safehands_icon OUTPUT_DIR NAME SIZE... (writes OUTPUT_DIR/SIZE/NAME.png)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scenes/AppIcon.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME SIZE...\n", argv[0]);
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const auto file = std::filesystem::path(argv[1]) / argv[i] / (std::string(argv[2]) + ".png");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (size < 16 || size > 1024 ||
            !stbi_write_png(file.c_str(), size, size, 4, sh::icons::AppIcon(size).data(), size * 4)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
