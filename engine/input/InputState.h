#pragma once
#include <array>
#include <vector>

#include "engine/core/FlatSet.h"
#include "engine/input/KeyCode.h"
#include "engine/math/MathTypes.h"

namespace engine {

// The raw device state that backends and tests write. Writes queue up and take effect at
// the next sample, in the order they were made; a sample stops at the first write that
// would change a key, button or finger a second time, and leaves it and everything after it
// for the next sample. So a press and release between two frames is seen as a press in one
// frame and a release in the next, and a click never loses its press.
class InputState {
public:
    static constexpr int kMouseButtons = 3; // 0 left, 1 right, 2 middle

    struct Finger {
        int id = 0;
        Vec2 position{0.0f};
        Vec2 previous{0.0f}; // position at the previous sample
        bool began = false;  // went down in the last sample
        bool ended = false;  // lifted in the last sample; gone at the next
        bool canceled = false;
    };

    void setKey(KeyCode key, bool down);
    // Buttons outside 0..2 are refused with a warning.
    void setMouseButton(int button, bool down);
    // Pixels, origin at the bottom left.
    void setMousePosition(Vec2 position);
    void addMouseScroll(Vec2 delta);
    // A finger id that is already down is lifted first and put down again at the next sample.
    void beginTouch(int fingerId, Vec2 position);
    // Moving or lifting a finger that is not down is ignored with a warning.
    void moveTouch(int fingerId, Vec2 position);
    void endTouch(int fingerId, bool canceled = false);
    // Units of g; device x toward the screen's right, y toward its top.
    void setAcceleration(Vec3 reading);
    // Focus loss: every held key and button is released and every finger canceled.
    void releaseAll();

    // Takes queued writes into the applied state; the input system calls it once per frame.
    void sample();

    // The applied state, as of the last sample.
    bool key(KeyCode key) const { return keys_.count(static_cast<int>(key)) != 0; }
    // Ascending.
    const FlatSet<int>& keys() const { return keys_; }
    bool mouseButton(int button) const;
    Vec2 mousePosition() const { return mouse_; }
    // Scroll gathered since the sample before the last one.
    Vec2 mouseScroll() const { return scroll_; }
    Vec3 acceleration() const { return acceleration_; }
    // In the order the fingers went down.
    const std::vector<Finger>& fingers() const { return fingers_; }
    std::size_t queued() const { return queue_.size(); }

private:
    enum class Kind { Key,
                      Button,
                      MouseMove,
                      Scroll,
                      TouchBegin,
                      TouchMove,
                      TouchEnd,
                      Acceleration };
    struct Write {
        Kind kind;
        int code = 0;
        bool flag = false;
        Vec3 value{0.0f};
    };
    struct Channel {
        int group;
        int code;
        auto operator<=>(const Channel&) const = default;
    };

    // False when the write has to wait for the next sample.
    bool apply(const Write& write, FlatSet<Channel>& changed);
    Finger* finger(int id);

    std::vector<Write> queue_;
    FlatSet<int> keys_;
    FlatSet<Channel> changed_; // of the sample under way, its room kept
    std::array<bool, kMouseButtons> buttons_{};
    Vec2 mouse_{0.0f};
    Vec2 scroll_{0.0f};
    Vec3 acceleration_{0.0f};
    std::vector<Finger> fingers_;
};

} // namespace engine
