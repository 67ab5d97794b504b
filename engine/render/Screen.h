#pragma once

namespace engine {

// The size of the drawing surface in whole pixels. Headless runs use a portrait phone
// screen unless the runner is told another; a window backend sets its own size.
class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    // width / height.
    static float aspect();
    // Sizes below one pixel are refused with a warning: a zero size would turn every
    // screen conversion into a division by zero.
    static void setSize(int width, int height);
};

} // namespace engine
