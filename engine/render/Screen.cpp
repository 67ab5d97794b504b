#include "engine/render/Screen.h"

#include <string>

#include "engine/core/ProcessReset.h"
#include "engine/log/Log.h"

namespace engine {

namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
} // namespace

ENGINE_PROCESS_RESET([] {
    screenWidth = Screen::kDefaultWidth;
    screenHeight = Screen::kDefaultHeight;
});

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
float Screen::aspect() { return static_cast<float>(screenWidth) / static_cast<float>(screenHeight); }

void Screen::setSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::warning("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                     " refused; keeping " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));
        return;
    }
    screenWidth = width;
    screenHeight = height;
}

} // namespace engine
