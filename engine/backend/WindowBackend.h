#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/Letterbox.h"
#include "engine/backend/SoundMirror.h"
#include "engine/backend/WindowPixels.h"
#include "engine/math/MathTypes.h"

namespace engine {

class World;

// Plays a world in a window in real time. The engine's screen keeps its own size and is
// scaled into the window (which the player may resize), with bars where the shapes differ.
// Each frame: the window's events go into the world's input, the world steps by the real
// time since the last frame, then the main camera's view and the widgets are drawn and shown
// (vsync where the display has it, else paced to the frame cap). Closing the window quits
// the world. Sounds are mirrored to the audio device when there is one (see SoundMirror).
//
// One window at a time per process. Close it (or let it go) before its world ends.
class WindowBackend final : public Backend {
public:
    // The window's largest size for a portrait phone screen; other screens fit the same height.
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    WindowBackend();
    ~WindowBackend() override;
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // True when a window can be opened here: DISPLAY or WAYLAND_DISPLAY is set and the window
    // system it names answers (never an invisible stand-in). Otherwise false, with the reason
    // in one line.
    static bool displayAvailable(std::string* reason = nullptr);

    // The window size for a screen: the screen scaled down (never up) to at most
    // kDefaultHeight tall and to fit `limit` (the desktop's usable area; 0 for no limit).
    static Vec2 windowSizeFor(Vec2 screen, Vec2 limit);

    // Opens a resizable window of width x height pixels; 0 for either fits the window to the
    // engine's screen size (windowSizeFor). False with the reason when it cannot be opened.
    bool open(int width, int height, std::string& error);
    void close();
    bool isOpen() const;

    // The window's title (default: the program's name). Before open().
    void setTitle(std::string title);
    // Where pictures and sound files are looked for (default "content").
    void setContentFolder(std::string folder);
    // Frames per second the loop does not exceed (default 60).
    void setFrameCap(int framesPerSecond);
    // Draws without the graphics driver, for virtual displays and tests (the driver's
    // software fallback is slow under the sanitizers and leaks at exit). Before open().
    void setSoftwareRendering(bool software);

    // One frame of the measured real time since the previous one (1/cap for the first).
    // False once the window was closed; the world has then been told to quit.
    bool frame(World& world) override;
    // The same with a given frame time, not paced (tests).
    bool frame(World& world, double realDelta);
    // Frames until the window closes, the world quits, or `keepGoing` (asked after each
    // frame) says stop.
    void run(World& world, const std::function<bool()>& keepGoing = {});

    // Draws the world as it is now (no step) and reads the window's pixels back.
    WindowPixels capture(World& world);
    // The mapping from the engine's screen to the window's pixels, as last drawn.
    const Letterbox& letterbox() const;

    bool hasSound() const;
    const SoundMirror& sound() const;

private:
    struct Impl;
    void draw(World& world);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
