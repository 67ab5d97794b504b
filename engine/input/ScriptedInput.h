#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/MathTypes.h"

namespace engine {

class JsonFile;
class Object;

// Plays a file of timed input events into the world's input state, for headless runs and
// tests. The file is a JSON array (comments allowed) of entries, each with "t" (real seconds
// since start-up) and one action:
//
//   {"t": 1.5, "key": "Space", "down": true}        {"t": 2, "mouse": [x, y]}
//   {"t": 2, "button": 0, "down": true}             {"t": 4, "acceleration": [x, y, z]}
//   {"t": 3, "touch": {"id": 0, "phase": "began", "pos": [x, y]}}   phases: began, moved,
//       stationary, ended, canceled; "pos" is needed for began and moved
//   {"t": 5, "click": "Name"}   a press and release of the left mouse button at the centre of
//       the object's widget rectangle: an active object by name or path of names, else by the
//       id its scene file gave it
//   {"t": 6, "quit": true}      quits the world at the end of that frame, once the frame's
//       updates have run; later entries are not played
//
// An entry is due in the first frame whose real time has reached its "t"; due entries run in
// time order (file order for equal times) just before that frame's input sample.
class ScriptedInput final : public Subsystem {
public:
    static constexpr int kOrder = InputSystem::kOrder - 10;

    // Where a click lands on an object: the centre of its widget rectangle, if it has one.
    // The widget area registers it, so input does not depend on widgets.
    using ClickLocator = std::optional<Vec2> (*)(const Object& target);
    static void setClickLocator(ClickLocator locator);

    explicit ScriptedInput(World& world);
    int order() const override { return kOrder; }
    void frameBegin() override;
    void frameEnd() override;

    // Replaces the script. On a fault returns false, keeps the previous script and sets
    // `error` to one line naming the file, the line and index (from 0) of the entry, and
    // what was wrong. Files over a few megabytes are refused.
    bool load(const std::string& path, std::string& error);
    bool loadText(std::string_view text, const std::string& sourceName, std::string& error);

    std::size_t size() const { return entries_.size(); }
    std::size_t remaining() const { return entries_.size() - next_; }

private:
    enum class Action { Key,
                        Mouse,
                        Button,
                        Touch,
                        Acceleration,
                        Click,
                        Quit };
    struct Entry {
        double t = 0.0;
        Action action = Action::Key;
        KeyCode key = KeyCode::None;
        bool down = false;
        int number = 0; // mouse button or finger id
        TouchPhase phase = TouchPhase::Began;
        bool hasPosition = false;
        Vec3 value{0.0f};
        std::string target;
    };

    bool loadFile(const JsonFile& file, const std::string& sourceName, std::string& error);
    void run(const Entry& entry);
    Object* findTarget(const std::string& nameOrId) const;

    std::vector<Entry> entries_;
    std::size_t next_ = 0;
    bool quitDue_ = false;
};

} // namespace engine
