/*
 * Holds one pixel size per world in a subsystem and answers size queries from it. Reads only look
 * the subsystem up and fall back to the defaults, so asking never creates one; a successful
 * setSize does. The forms without a world pick the current one and forward to the others.
 */
#include "engine/render/Screen.h"

#include <string>

#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// The screen of one world, made when its size is first set; until then the defaults hold.
struct ScreenSize final : Subsystem {
    using Subsystem::Subsystem;
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
};

} // namespace

int Screen::width(const World& world) {
    const ScreenSize* size = world.findSubsystem<ScreenSize>();
    return size ? size->width : kDefaultWidth;
}

int Screen::height(const World& world) {
    const ScreenSize* size = world.findSubsystem<ScreenSize>();
    return size ? size->height : kDefaultHeight;
}

float Screen::aspect(const World& world) {
    // Converted before dividing, since 1080 / 1920 in whole numbers is 0 instead of 0.5625.
    return static_cast<float>(width(world)) / static_cast<float>(height(world));
}

void Screen::setSize(World& world, int width, int height) {
    // Both sides are checked before either is stored, so 0x500 leaves the old width and height
    // intact and aspect() never divides by a zero height set here.
    if (width < 1 || height < 1) {
        Log::warning("Screen size " + std::to_string(width) + "x" + std::to_string(height) + " refused; keeping " +
                     std::to_string(Screen::width(world)) + "x" + std::to_string(Screen::height(world)));
        return;
    }
    ScreenSize& size = world.subsystem<ScreenSize>();
    size.width = width;
    size.height = height;
}

int Screen::width() {
    const World* world = World::currentOrNull();
    return world ? width(*world) : kDefaultWidth;
}

int Screen::height() {
    const World* world = World::currentOrNull();
    return world ? height(*world) : kDefaultHeight;
}

float Screen::aspect() {
    const World* world = World::currentOrNull();
    return world ? aspect(*world) : static_cast<float>(kDefaultWidth) / static_cast<float>(kDefaultHeight);
}

void Screen::setSize(int width, int height) {
    World* world = World::currentOrNull();
    // A size belongs to a world, so without one there is nowhere to keep it and the request is
    // dropped.
    if (!world) {
        Log::error("Screen size set without a world");
        return;
    }
    setSize(*world, width, height);
}

} // namespace engine
