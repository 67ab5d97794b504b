/*
 * Replays a JSON list of timed inputs into the raw input state, and can end the run. loadText()
 * checks the whole list and turns it into entries sorted by time; frameBegin() then runs those
 * that have come due, and their writes go into the InputState queue. Game code sees them once
 * InputSystem samples, so this has to run before it in the frame. A quit entry only sets a flag,
 * which frameEnd() acts on.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/SceneIds.h"
#include "engine/io/log/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// A fault in one entry; loadText turns it into the one-line message.
struct EntryFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One locator is shared by all instances. As a static inside the function it is initialised on
// first use, so it can be set even while other statics are being initialised.
ScriptedInput::ClickLocator& clickLocator() {
    static ScriptedInput::ClickLocator locator = nullptr;
    return locator;
}

std::string kindOf(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
    }
}

// The where text is put in front of the message as it stands, so it is either empty or ends in a
// space. The reference returned points into the object and must not outlive it.
const Json& member(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) throw EntryFault(where + "needs \"" + key + "\"");
    return *it;
}

bool readBool(const Json& v, const std::string& what) {
    if (!v.is_boolean()) throw EntryFault(what + " must be true or false, not " + kindOf(v));
    return v.get<bool>();
}

double readNumber(const Json& v, const std::string& what) {
    if (!v.is_number()) throw EntryFault(what + " must be a number, not " + kindOf(v));
    double d = v.get<double>();
    if (!std::isfinite(d)) throw EntryFault(what + " must be a finite number");
    return d;
}

int readWhole(const Json& v, const std::string& what, int minimum, int maximum) {
    // A number written as 1.0 is parsed as floating point and so is refused here, although its
    // value is whole.
    if (!v.is_number_integer()) throw EntryFault(what + " must be a whole number, not " + kindOf(v));
    auto n = v.get<long long>();
    if (n < minimum || n > maximum)
        throw EntryFault(what + " must be between " + std::to_string(minimum) + " and " + std::to_string(maximum) +
                         ", not " + std::to_string(n));
    return static_cast<int>(n);
}

Vec3 readVector(const Json& v, std::size_t size, const std::string& what) {
    if (!v.is_array() || v.size() != size)
        throw EntryFault(what + " must be an array of " + std::to_string(size) + " numbers");
    // With a size of 2 the third component stays 0.
    Vec3 out(0.0f);
    for (std::size_t i = 0; i < size; ++i)
        out[static_cast<int>(i)] = static_cast<float>(readNumber(v[i], what + engine::codec::indexSegment(i)));
    return out;
}

// Refusing unknown keys turns a misspelled one into an error instead of a setting that is silently
// ignored. The callers run it before reading the other members, so a typo is named rather than
// reported as a missing key.
void allowOnly(const Json& object, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
            throw EntryFault(where + "has an unknown key \"" + key + "\"");
    }
}

} // namespace

void ScriptedInput::setClickLocator(ClickLocator locator) { clickLocator() = locator; }

ScriptedInput::ScriptedInput(World& world) : Subsystem(world) {
    // Made first, so entries applied in a frame are sampled in that same frame.
    world.subsystem<InputSystem>();
}

bool ScriptedInput::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return loadText(text.str(), path, error);
}

bool ScriptedInput::loadText(std::string_view text, const std::string& sourceName, std::string& error) {
    Json root;
    try {
        // The last two arguments make a syntax error throw and allow comments in the text.
        root = Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        error = sourceName + ": not valid JSON: " + e.what();
        return false;
    }
    if (!root.is_array()) {
        error = sourceName + ": expected an array of timed input entries, not " + kindOf(root);
        return false;
    }

    static constexpr const char* kActions[] = {"key", "mouse", "button", "touch", "acceleration", "click", "quit"};
    // Entries gather in a local list and the members are replaced only after every entry has
    // passed, so a list that is refused leaves the earlier script and its position as they were.
    std::vector<Entry> entries;
    for (std::size_t index = 0; index < root.size(); ++index) {
        const Json& item = root[index];
        try {
            if (!item.is_object()) throw EntryFault("must be an object, not " + kindOf(item));
            Entry e;
            e.t = readNumber(member(item, "t", ""), "\"t\"");
            if (e.t < 0.0) throw EntryFault("\"t\" must not be negative");

            const char* action = nullptr;
            for (const char* a : kActions) {
                // The search goes on after the first match so that a second action is noticed: an
                // entry with both "key" and "mouse" is refused, with both named in the message.
                if (!item.contains(a)) continue;
                if (action) throw EntryFault(std::string("has both \"") + action + "\" and \"" + a +
                                             "\"; one action per entry");
                action = a;
            }
            if (!action)
                throw EntryFault("has no action (one of key, mouse, button, touch, acceleration, click, quit)");
            std::string name = action;
            const Json& v = item[name];
            std::string label = "\"" + name + "\"";

            if (name == "key") {
                allowOnly(item, {"t", "key", "down"}, "");
                if (!v.is_string()) throw EntryFault(label + " must be a key name, not " + kindOf(v));
                auto key = parseKeyCode(v.get<std::string>());
                // None is an enumerator name too, so parsing can succeed and still give no real
                // key.
                if (!key || *key == KeyCode::None)
                    throw EntryFault(label + " names no known key: \"" + v.get<std::string>() + "\"");
                e.action = Action::Key;
                e.key = *key;
                e.down = readBool(member(item, "down", "a key entry "), "\"down\"");
            } else if (name == "mouse") {
                allowOnly(item, {"t", "mouse"}, "");
                e.action = Action::Mouse;
                e.value = readVector(v, 2, label);
            } else if (name == "button") {
                allowOnly(item, {"t", "button", "down"}, "");
                e.action = Action::Button;
                e.number = readWhole(v, label, 0, 2);
                e.down = readBool(member(item, "down", "a button entry "), "\"down\"");
            } else if (name == "touch") {
                allowOnly(item, {"t", "touch"}, "");
                if (!v.is_object()) throw EntryFault(label + " must be an object, not " + kindOf(v));
                allowOnly(v, {"id", "phase", "pos"}, label + " ");
                e.action = Action::Touch;
                // Ids start at 0 because -1 is the mouse's pointer id (PointerSample::kMouseId).
                e.number = readWhole(member(v, "id", label + " "), "\"touch.id\"", 0, 1 << 30);
                const Json& phase = member(v, "phase", label + " ");
                if (!phase.is_string()) throw EntryFault("\"touch.phase\" must be a string, not " + kindOf(phase));
                std::string p = phase.get<std::string>();
                std::transform(p.begin(), p.end(), p.begin(), [](unsigned char c) { return std::tolower(c); });
                if (p == "began") e.phase = TouchPhase::Began;
                else if (p == "moved") e.phase = TouchPhase::Moved;
                else if (p == "stationary") e.phase = TouchPhase::Stationary;
                else if (p == "ended") e.phase = TouchPhase::Ended;
                else if (p == "canceled" || p == "cancelled") e.phase = TouchPhase::Canceled;
                else
                    throw EntryFault("\"touch.phase\" must be began, moved, stationary, ended or canceled, not \"" +
                                     phase.get<std::string>() + "\"");
                // Only a touch that begins or moves needs a position; an end without one lifts the
                // finger where it last was.
                if (v.contains("pos")) {
                    e.value = readVector(v["pos"], 2, "\"touch.pos\"");
                    e.hasPosition = true;
                } else if (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved) {
                    throw EntryFault("a touch that " + p + " needs \"pos\"");
                }
            } else if (name == "acceleration") {
                allowOnly(item, {"t", "acceleration"}, "");
                e.action = Action::Acceleration;
                e.value = readVector(v, 3, label);
            } else if (name == "click") {
                allowOnly(item, {"t", "click"}, "");
                if (!v.is_string() || v.get<std::string>().empty())
                    throw EntryFault(label + " must name an object, not " + kindOf(v));
                e.action = Action::Click;
                e.target = v.get<std::string>();
            } else {
                allowOnly(item, {"t", "quit"}, "");
                if (!readBool(v, label)) throw EntryFault(label + " must be true");
                e.action = Action::Quit;
            }
            entries.push_back(std::move(e));
        } catch (const EntryFault& fault) {
            error = sourceName + ": entry [" + std::to_string(index) + "]: " + fault.what();
            return false;
        }
    }

    // The sort must be stable: a press and a release with the same time have to keep their order
    // from the file, or the release could be queued first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.t < b.t; });
    entries_ = std::move(entries);
    // Loading rewinds to the first entry, so entries whose time has already passed all come due at
    // the next frameBegin().
    next_ = 0;
    quitDue_ = false;
    return true;
}

void ScriptedInput::frameBegin() {
    // Frame times such as 1/60 add up with rounding; an entry at t = 1 is due at the 60th frame.
    constexpr double kSlack = 1e-9;
    // Each entry that is due runs now, so one long frame can queue several. A quit ends the loop
    // at once: entries sorted after it do not run, even those with the same time.
    double now = world().clock().realtimePrecise();
    while (!quitDue_ && next_ < entries_.size() && entries_[next_].t <= now + kSlack) run(entries_[next_++]);
}

// Quitting waits for the end of the frame, so that frame can still sample what was queued ahead of
// the quit entry. Moving next_ to the end keeps the remaining entries from running if more frames
// follow.
void ScriptedInput::frameEnd() {
    if (!quitDue_) return;
    quitDue_ = false;
    next_ = entries_.size();
    world().quit();
}

// A name wins over an id: ids are searched only when the lookup by name finds nothing. The id
// search skips objects that are inactive or about to be destroyed, and a world without SceneIds is
// searched by name alone.
Object* ScriptedInput::findTarget(const std::string& nameOrId) const {
    if (Object* named = world().find(nameOrId)) return named;
    const SceneIds* ids = world().findSubsystem<SceneIds>();
    if (!ids) return nullptr;
    for (Object* o : world().objects()) {
        if (!o || !o->activeInHierarchy() || o->isDestroyPending()) continue;
        if (const std::string* id = ids->idOf(*o); id && *id == nameOrId) return o;
    }
    return nullptr;
}

void ScriptedInput::run(const Entry& e) {
    InputState& state = world().subsystem<InputSystem>().state();
    switch (e.action) {
    case Action::Key: state.setKey(e.key, e.down); break;
    case Action::Mouse: state.setMousePosition(Vec2(e.value)); break;
    case Action::Button: state.setMouseButton(e.number, e.down); break;
    case Action::Acceleration: state.setAcceleration(e.value); break;
    case Action::Touch:
        switch (e.phase) {
        case TouchPhase::Began: state.beginTouch(e.number, Vec2(e.value)); break;
        case TouchPhase::Moved: state.moveTouch(e.number, Vec2(e.value)); break;
        // Nothing is queued: a finger that gets no move keeps its position, which InputSystem
        // reports as Stationary.
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // The move has to be queued before the end, because a finger that has ended ignores
            // moves.
            if (e.hasPosition) state.moveTouch(e.number, Vec2(e.value));
            state.endTouch(e.number, e.phase == TouchPhase::Canceled);
            break;
        }
        break;
    case Action::Click: {
        Object* target = findTarget(e.target);
        if (!target) {
            Log::error("Scripted click: no active object named or with the id \"" + e.target + "\"");
            break;
        }
        // The position is looked up when the entry runs, not when it is loaded, so the click goes
        // where the widget is at that time. With no locator set, the click fails in the same way
        // as for an object without a rectangle.
        std::optional<Vec2> at = clickLocator() ? clickLocator()(*target) : std::nullopt;
        if (!at) {
            Log::error("Scripted click: \"" + e.target + "\" has no widget rectangle");
            break;
        }
        // The move is queued first so that the press happens at the target. Both button writes are
        // queued together, but InputState lets a button change only once per sample: starting from
        // a released button and an empty queue, the press shows in this frame and the release in
        // the next.
        state.setMousePosition(*at);
        state.setMouseButton(0, true);
        state.setMouseButton(0, false);
        break;
    }
    case Action::Quit: quitDue_ = true; break;
    }
}

} // namespace engine
