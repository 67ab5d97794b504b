#pragma once

namespace engine {

class World;

// The size of a world's drawing surface in whole pixels. Headless runs use a portrait
// phone screen unless the runner is told another; a window backend sets its own size.
// The forms without a world read and set the screen of World::current(); with no world
// they read the defaults.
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

    static int width(const World& world);
    static int height(const World& world);
    static float aspect(const World& world);
    static void setSize(World& world, int width, int height);
};

} // namespace engine
