/*
 * Opens an SDL window for a World and drives it frame by frame: input is pumped, the world steps,
 * the picture is drawn and presented, and sound is updated. open() builds the renderer first, then
 * the caches that use it, then the drawers that use the caches, and close() takes them down in
 * reverse. run() repeats the self-timed frame(), which measures the delta and hands it to the
 * other frame(). Settings live in Impl apart from the window, so they can be made before opening
 * and survive closing. The letterbox connects both directions, serving pointer input and drawing
 * alike.
 */
#include "engine/backend/WindowBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/backend/EventPump.h"
#include "engine/backend/GizmoDrawer.h"
#include "engine/backend/Painter.h"
#include "engine/backend/SceneDrawer.h"
#include "engine/backend/TextCache.h"
#include "engine/backend/TextureCache.h"
#include "engine/backend/UiDrawer.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {

// Kept inside a world: whether this window has started feeding its input, so each new world
// gets the resting accelerometer reading once.
class WindowLink final : public Subsystem {
public:
    explicit WindowLink(World& world) : Subsystem(world) {}
    bool started = false;
};

// Starting and quitting must use the same flags, because SDL counts users per subsystem.
constexpr Uint32 kVideo = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// A variable that is set but empty counts as not set.
bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The runner handles SIGINT and SIGTERM itself (an orderly quit). Only the window systems
// the environment names are tried: when they do not answer, SDL would otherwise settle on
// its invisible offscreen driver and play where nobody sees it. SDL_VIDEODRIVER, when set,
// still chooses.
void commonHints() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string drivers;
    if (hasEnv("WAYLAND_DISPLAY")) drivers = "wayland";
    // With both variables set the list is "wayland,x11", and SDL tries the names in that order.
    if (hasEnv("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// Why the window system named by the environment did not start, in one line.
std::string noAnswer() {
    std::string named;
    if (hasEnv("WAYLAND_DISPLAY")) named = std::string("WAYLAND_DISPLAY=") + std::getenv("WAYLAND_DISPLAY");
    if (hasEnv("DISPLAY")) named += (named.empty() ? "DISPLAY=" : " or DISPLAY=") + std::string(std::getenv("DISPLAY"));
    std::string why = SDL_GetError();
    // SDL's message may span lines, so its breaks become spaces.
    for (char& c : why)
        if (c == '\n' || c == '\r') c = ' ';
    return "no display to open a window on: " + named + " does not answer (" + why + ")";
}

// Ends SDL only when no subsystem is running, so sound or other SDL users in the process are not
// cut off.
void quitSdlIfIdle() {
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

} // namespace

// The renderer pointer doubles as the open flag. The four unique_ptrs are set only while the
// window is open, and the folder, title, cap and software choice carry over to the next open().
struct WindowBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
    bool controllers = false;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextCache> text;
    std::unique_ptr<SceneDrawer> scene;
    std::unique_ptr<UiDrawer> ui;
    GizmoDrawer gizmos;
    EventPump events;
    SoundMirror sound;
    Letterbox letterbox;
    std::string contentFolder = "content";
    // A glibc global: the window is titled after the executable until setTitle() is called.
    std::string title = program_invocation_short_name;
    int frameCap = 60;
    bool software = false;
    Uint64 lastFrame = 0;
    bool measuring = false;
};

WindowBackend::WindowBackend() : impl_(std::make_unique<Impl>()) {}

WindowBackend::~WindowBackend() { close(); }

// Finds out by really starting video and stopping it again, unless it already runs. The reason may
// be null and is written only on failure.
bool WindowBackend::displayAvailable(std::string* reason) {
    auto fail = [&](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (!hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY"))
        return fail("no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    commonHints();
    if (SDL_InitSubSystem(kVideo) != 0) return fail(noAnswer());
    SDL_QuitSubSystem(kVideo);
    quitSdlIfIdle();
    return true;
}

Vec2 WindowBackend::windowSizeFor(Vec2 screen, Vec2 limit) {
    // Negated comparisons catch NaN as well as sizes below 1.
    if (!(screen.x >= 1.0f) || !(screen.y >= 1.0f)) return Vec2(kDefaultWidth, kDefaultHeight);
    float scale = std::min(1.0f, static_cast<float>(kDefaultHeight) / screen.y);
    // The scale only ever shrinks, and one factor serves both axes, so the proportions hold. A
    // limit below 1 on either axis means no limit.
    if (limit.x >= 1.0f && limit.y >= 1.0f) scale = std::min({scale, limit.x / screen.x, limit.y / screen.y});
    // A hair over before rounding down: 1920 x (1000 / 1920) must give 1000, not 999.
    return glm::max(Vec2(1.0f), glm::floor(screen * scale + 0.001f));
}

bool WindowBackend::isOpen() const { return impl_->renderer != nullptr; }

// Opening twice is harmless: the second call returns true and ignores the new size. A false return
// always comes with a text in error, and nothing is left half open.
bool WindowBackend::open(int width, int height, std::string& error) {
    if (isOpen()) return true;
    std::string reason;
    if (!displayAvailable(&reason)) {
        error = reason;
        return false;
    }
    // Needed again here: the probe returns before setting hints if video was already running, and
    // otherwise may have ended SDL, which clears them.
    commonHints();
    // Linear filtering is taken up by a texture when it is created, so this must come before the
    // caches load anything.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // The fingers arrive as fingers; made-up mouse events from them are skipped in the pump.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(kVideo) != 0) {
        error = noAnswer();
        return false;
    }
    Impl& m = *impl_;
    // Set before any later step can fail, so that close() gives back exactly what was started.
    m.videoStarted = true;
    m.controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m.controllers) Log::warning(std::string("Window: no game controllers (") + SDL_GetError() + ")");

    // One missing dimension is enough to have both worked out. A usable area of 1920 by 1040 gives
    // a limit of 1728 by 936, which leaves room for the window's frame; if the query fails, the
    // limit stays 0 and does not apply.
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        Vec2 limit(0.0f);
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
            limit = Vec2(static_cast<float>(usable.w), static_cast<float>(usable.h)) * 0.9f;
        Vec2 size = windowSizeFor(Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())), limit);
        width = static_cast<int>(size.x);
        height = static_cast<int>(size.y);
    }
    if (m.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    m.window = SDL_CreateWindow(m.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (m.window && !m.software)
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (m.window && !m.renderer) {
        // No graphics driver (a virtual display, a remote session): draw in software.
        m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    }
    // Catches a missing window as well as a missing renderer. The SDL error is copied before
    // close() makes calls that could replace it.
    if (!m.renderer) {
        error = std::string("the window does not open: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    m.textures = std::make_unique<TextureCache>(m.renderer);
    m.textures->setContentFolder(m.contentFolder);
    m.text = std::make_unique<TextCache>(m.renderer);
    m.scene = std::make_unique<SceneDrawer>(*m.textures);
    m.ui = std::make_unique<UiDrawer>(*m.text, *m.textures);

    std::string audioError;
    m.sound.setContentFolder(m.contentFolder);
    // Sound is optional: a failure is logged and the window still opens.
    if (!m.sound.open(audioError)) Log::warning("Sound: " + audioError + "; the game plays silent");
    // Makes the first timed frame use the nominal step instead of the time since an earlier
    // window's last frame.
    m.measuring = false;
    return true;
}

// Order matters: drawers refer to the caches, the caches' textures belong to the renderer, and the
// renderer belongs to the window. The controller is closed before its subsystem quits. May be
// called repeatedly, or after a partly failed open(), since every step copes with what is not
// there.
void WindowBackend::close() {
    Impl& m = *impl_;
    m.sound.close();
    m.ui.reset();
    m.scene.reset();
    m.text.reset();
    m.textures.reset();
    m.events.closeController();
    if (m.renderer) SDL_DestroyRenderer(m.renderer);
    if (m.window) SDL_DestroyWindow(m.window);
    m.renderer = nullptr;
    m.window = nullptr;
    if (!m.videoStarted) return;
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    m.videoStarted = false;
    if (m.controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m.controllers = false;
    SDL_QuitSubSystem(kVideo);
    quitSdlIfIdle();
}

// Reaches the live texture cache and the sound at once, and is remembered for the next open().
void WindowBackend::setContentFolder(std::string folder) {
    impl_->contentFolder = std::move(folder);
    if (impl_->textures) impl_->textures->setContentFolder(impl_->contentFolder);
    impl_->sound.setContentFolder(impl_->contentFolder);
}

// Read when the window is created, so one already open keeps its title.
void WindowBackend::setTitle(std::string title) { impl_->title = std::move(title); }

// The lower bound also keeps 1 / frameCap from dividing by zero.
void WindowBackend::setFrameCap(int framesPerSecond) { impl_->frameCap = std::clamp(framesPerSecond, 1, 1000); }

// Takes effect at the next open(), which picks the renderer.
void WindowBackend::setSoftwareRendering(bool software) { impl_->software = software; }

const Letterbox& WindowBackend::letterbox() const { return impl_->letterbox; }

bool WindowBackend::hasSound() const { return impl_->sound.isOpen(); }

const SoundMirror& WindowBackend::sound() const { return impl_->sound; }

// Runs one whole frame with a given time step and returns false once the window is closed. On a
// close request the world is told to quit and is neither stepped nor drawn again.
bool WindowBackend::frame(World& world, double realDelta) {
    Impl& m = *impl_;
    if (!isOpen()) return false;
    InputState& input = world.subsystem<InputSystem>().state();
    if (auto& link = world.subsystem<WindowLink>(); !link.started) {
        link.started = true;
        m.events.start(input);
    }
    int w = 1;
    int h = 1;
    SDL_GetRendererOutputSize(m.renderer, &w, &h);
    // Computed before pumping so that events are mapped with the current window size. draw()
    // computes it again, so a screen size changed during the step already counts in this picture.
    m.letterbox = Letterbox(Vec2(static_cast<float>(Screen::width(world)), static_cast<float>(Screen::height(world))),
                            Vec2(static_cast<float>(w), static_cast<float>(h)));
    if (!m.events.pump(input, m.window, m.letterbox)) {
        world.quit();
        return false;
    }
    m.sound.follow(world);
    world.step(realDelta);
    draw(world);
    SDL_RenderPresent(m.renderer);
    m.sound.update();
    m.text->endFrame();
    return true;
}

bool WindowBackend::frame(World& world) {
    Impl& m = *impl_;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 now = SDL_GetPerformanceCounter();
    // Measured from start to start, so the wait at the end of the previous frame is included. The
    // first frame has no predecessor and gets 1 / 60 s at the default cap.
    double delta = m.measuring ? static_cast<double>(now - m.lastFrame) / frequency : 1.0 / m.frameCap;
    m.lastFrame = now;
    m.measuring = true;
    bool open = frame(world, delta);
    // Vsync paces the loop where the display has it; the cap keeps a display without it (or a
    // driver that ignores it) from spinning the processor.
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - m.lastFrame) / frequency;
    double left = 1.0 / m.frameCap - spent;
    // Rounded down to whole milliseconds: at a cap of 60, a frame that took 4 ms has 12.67 left
    // and sleeps 12. Less than one millisecond would round to no wait at all.
    if (open && left >= 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
    return open;
}

// keepGoing is asked after each frame, so at least one runs unless quit was already requested. Its
// false ends the loop without asking the world to quit.
void WindowBackend::run(World& world, const std::function<bool()>& keepGoing) {
    while (!world.quitRequested()) {
        if (!frame(world)) break;
        if (keepGoing && !keepGoing()) break;
    }
}

// Leaves the result in the back buffer; the caller presents it, which lets capture() read it
// first.
void WindowBackend::draw(World& world) {
    Impl& m = *impl_;
    int w = 1;
    int h = 1;
    SDL_GetRendererOutputSize(m.renderer, &w, &h);
    m.letterbox = Letterbox(Vec2(static_cast<float>(Screen::width(world)), static_cast<float>(Screen::height(world))),
                            Vec2(static_cast<float>(w), static_cast<float>(h)));
    SDL_RenderSetClipRect(m.renderer, nullptr);
    SDL_SetRenderDrawColor(m.renderer, 0, 0, 0, 255);
    SDL_RenderClear(m.renderer);
    // Nothing spills into the bars beside the screen.
    Rect view = m.letterbox.viewport();
    SDL_Rect clip{static_cast<int>(std::floor(view.x)), static_cast<int>(std::floor(view.y)),
                  static_cast<int>(std::ceil(view.width)), static_cast<int>(std::ceil(view.height))};
    SDL_RenderSetClipRect(m.renderer, &clip);
    {
        // The order is the layering: scene, widgets, gizmos. The scope ends the painter before the
        // clip is lifted.
        Painter painter(m.renderer, m.letterbox);
        m.scene->draw(world, painter);
        m.ui->draw(world, painter);
        m.gizmos.draw(world, painter); // over everything, so full-screen panels never hide them
    }
    SDL_RenderSetClipRect(m.renderer, nullptr);
}

// Draws the world as it stands, with no step, input or text-cache ageing. The result is empty when
// the window is closed or the read fails.
WindowPixels WindowBackend::capture(World& world) {
    WindowPixels pixels;
    Impl& m = *impl_;
    if (!isOpen()) return pixels;
    draw(world);
    SDL_GetRendererOutputSize(m.renderer, &pixels.width, &pixels.height);
    pixels.rgba.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height) * 4);
    // RGBA32 means bytes in the order R, G, B, A on any machine, in rows without padding: 640 by
    // 480 takes 1228800 bytes. Must come before presenting, after which the back buffer's content
    // is no longer defined.
    if (SDL_RenderReadPixels(m.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.rgba.data(), pixels.width * 4) != 0) {
        Log::warning(std::string("Window: cannot read the picture back: ") + SDL_GetError());
        pixels = WindowPixels{};
    }
    SDL_RenderPresent(m.renderer);
    return pixels;
}

} // namespace engine
