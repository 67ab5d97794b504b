/*
 * Plays back timed input from a JSON array. Loading checks each entry, turns it into a typed
 * record and sorts the records by time. frameBegin() then runs the due ones, which write to the
 * same InputState that devices use, so the rest of the engine handles them like real input. A quit
 * entry only sets a flag, which stops further entries and is acted on in frameEnd(), after the
 * frame has run.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/io/JsonFile.h"
#include "engine/io/SceneIds.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

constexpr JsonLimits kInputFile{"input file", 4u << 20, true};

// A fault in one entry that no field reading raised; loadText words it with the entry's place.
struct EntryFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One locator serves every ScriptedInput. Being a local static, it is initialized on first use, so
// it can be set during static initialization of other files.
ScriptedInput::ClickLocator& clickLocator() {
    static ScriptedInput::ClickLocator locator = nullptr;
    return locator;
}

// One field of an entry through its codec; a missing one is a fault naming what needs it.
template <typename T>
T field(const Json& object, const char* key, ReadContext& ctx, const char* neededBy = nullptr) {
    // The scope adds the key to the error path for as long as it lives. The code counts on fail()
    // throwing, since the iterator is dereferenced right after the check.
    PathScope scope(ctx, key);
    auto it = object.find(key);
    if (it == object.end()) ctx.fail(std::string("missing, ") + (neededBy ? neededBy : "every entry") + " needs it");
    T value{};
    Codec<T>::read(*it, value, ctx);
    return value;
}

int wholeBetween(const Json& object, const char* key, int minimum, int maximum, ReadContext& ctx) {
    // The value is dropped; the call is made for its errors. It must come first, because indexing
    // a const Json object with a missing key is undefined.
    field<double>(object, key, ctx); // present and a number
    PathScope scope(ctx, key);
    const Json& v = object[key];
    std::optional<long double> n = codec::wholeNumber(v);
    if (!n) ctx.fail("expected a whole number, got " + codec::kindOf(v));
    // Both ends are allowed. Checking in long double before the cast means a number too large for
    // int, such as 3000000000, is reported instead of overflowing.
    if (*n < minimum || *n > maximum)
        ctx.fail("expected a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum) +
                 ", got " + v.dump());
    return static_cast<int>(*n);
}

// Rejects fields that the action would otherwise ignore, so a misspelled name or a "down" in a
// mouse entry stops the load instead of changing the playback unnoticed.
void allowOnly(const Json& object, std::initializer_list<const char*> keys, ReadContext& ctx) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
            PathScope scope(ctx, key);
            ctx.fail("unknown field for this action");
        }
    }
}

// Phases are written in any case ("began"); "cancelled" is the other spelling of Canceled.
TouchPhase touchPhase(const Json& touch, ReadContext& ctx) {
    PathScope scope(ctx, "phase");
    auto it = touch.find("phase");
    if (it == touch.end()) ctx.fail("missing, a touch needs it");
    if (!it->is_string()) ctx.fail("expected a phase name, got " + codec::kindOf(*it));
    auto lower = [](std::string text) {
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold for text beyond ASCII.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::string name = it->get<std::string>();
    // "CANCELLED" becomes "canceled", which matches the entry Canceled, and name takes that exact
    // spelling. An unmatched name stays as written, so the codec's error shows the text from the
    // file.
    std::string wanted = lower(name) == "cancelled" ? "canceled" : lower(name);
    for (const auto& [entry, value] : enumInfo<TouchPhase>().entries())
        if (lower(entry) == wanted) name = entry;
    TouchPhase phase{};
    Codec<TouchPhase>::read(Json(name), phase, ctx);
    return phase;
}

} // namespace

void ScriptedInput::setClickLocator(ClickLocator locator) { clickLocator() = locator; }

ScriptedInput::ScriptedInput(World& world) : Subsystem(world) {
    // Made first, so entries applied in a frame are sampled in that same frame.
    world.subsystem<InputSystem>();
}

bool ScriptedInput::load(const std::string& path, std::string& error) {
    return loadFile(JsonFile::read(path, kInputFile), path, error);
}

bool ScriptedInput::loadText(std::string_view text, const std::string& sourceName, std::string& error) {
    return loadFile(JsonFile::parse(std::string(text), sourceName, kInputFile), sourceName, error);
}

// Entries are built in a local list and stored only when all have passed. On failure error is set,
// and the entries loaded before, their progress and any pending quit stay as they were.
bool ScriptedInput::loadFile(const JsonFile& file, const std::string& sourceName, std::string& error) {
    if (!file.ok()) {
        error = file.error;
        return false;
    }
    const Json& root = file.root;
    if (!root.is_array()) {
        error = JsonFile::message(sourceName, file.lineOf(root), 0,
                                  "expected an array of timed input entries, got " + codec::kindOf(root));
        return false;
    }

    static constexpr const char* kActions[] = {"key", "mouse", "button", "touch", "acceleration", "click", "quit"};
    std::vector<Entry> entries;
    for (std::size_t index = 0; index < root.size(); ++index) {
        const Json& item = root[index];
        // Each entry gets its own context, so error paths start at that entry.
        ReadContext ctx;
        try {
            if (!item.is_object()) throw EntryFault("expected an entry object, got " + codec::kindOf(item));
            Entry e;
            e.t = field<double>(item, "t", ctx);
            // Besides rejecting meaningless times, this keeps NaN away from the sort below, whose
            // comparison needs times that can be ordered.
            if (!std::isfinite(e.t) || e.t < 0.0) {
                PathScope scope(ctx, "t");
                ctx.fail("expected a time in seconds from 0, got " + item["t"].dump());
            }

            const char* action = nullptr;
            // The scan goes on after the first match so that a second action is noticed. An entry
            // with both "key" and "mouse" fails here, before either is read.
            for (const char* a : kActions) {
                if (!item.contains(a)) continue;
                if (action) throw EntryFault(std::string("has both \"") + action + "\" and \"" + a +
                                             "\"; one action per entry");
                action = a;
            }
            if (!action)
                throw EntryFault("has no action (one of key, mouse, button, touch, acceleration, click, quit)");
            std::string name = action;

            if (name == "key") {
                allowOnly(item, {"t", "key", "down"}, ctx);
                std::string keyName = field<std::string>(item, "key", ctx);
                auto key = parseKeyCode(keyName);
                // None is a value of the enum and so may parse as a name, but it is no key that
                // could be pressed.
                if (!key || *key == KeyCode::None) {
                    PathScope scope(ctx, "key");
                    ctx.fail("names no known key: " + JsonFile::quoted(keyName));
                }
                e.action = Action::Key;
                e.key = *key;
                e.down = field<bool>(item, "down", ctx, "a key entry");
            } else if (name == "mouse") {
                allowOnly(item, {"t", "mouse"}, ctx);
                e.action = Action::Mouse;
                e.value = Vec3(field<Vec2>(item, "mouse", ctx), 0.0f);
            } else if (name == "button") {
                allowOnly(item, {"t", "button", "down"}, ctx);
                e.action = Action::Button;
                e.number = wholeBetween(item, "button", 0, 2, ctx);
                e.down = field<bool>(item, "down", ctx, "a button entry");
            } else if (name == "touch") {
                allowOnly(item, {"t", "touch"}, ctx);
                // This scope lasts to the end of the branch, so faults in id, phase and pos are
                // reported as lying inside touch.
                PathScope scope(ctx, "touch");
                const Json& v = item["touch"];
                if (!v.is_object()) ctx.fail("expected an object {id, phase, pos}, got " + codec::kindOf(v));
                allowOnly(v, {"id", "phase", "pos"}, ctx);
                e.action = Action::Touch;
                // Ids start at 0 because -1 is the mouse's id among the pointers.
                e.number = wholeBetween(v, "id", 0, 1 << 30, ctx);
                e.phase = touchPhase(v, ctx);
                // Only Began and Moved must have a position. The other phases may leave it out,
                // and hasPosition records whether a lift has a last position to apply.
                if (v.contains("pos")) {
                    e.value = Vec3(field<Vec2>(v, "pos", ctx), 0.0f);
                    e.hasPosition = true;
                } else if (e.phase == TouchPhase::Began || e.phase == TouchPhase::Moved) {
                    PathScope pos(ctx, "pos");
                    ctx.fail("missing, a touch that " + std::string(enumName(e.phase)) + " needs it");
                }
            } else if (name == "acceleration") {
                allowOnly(item, {"t", "acceleration"}, ctx);
                e.action = Action::Acceleration;
                e.value = field<Vec3>(item, "acceleration", ctx);
            } else if (name == "click") {
                allowOnly(item, {"t", "click"}, ctx);
                e.target = field<std::string>(item, "click", ctx);
                if (e.target.empty()) {
                    PathScope scope(ctx, "click");
                    ctx.fail("expected the name or id of an object, got an empty text");
                }
                e.action = Action::Click;
            } else {
                allowOnly(item, {"t", "quit"}, ctx);
                // Writing false is an error rather than an entry that does nothing.
                if (!field<bool>(item, "quit", ctx)) {
                    PathScope scope(ctx, "quit");
                    ctx.fail("expected true (a quit entry quits)");
                }
                e.action = Action::Quit;
            }
            entries.push_back(std::move(e));
        } catch (const std::exception& fault) {
            // A field error reads "path: what"; an entry fault is the what alone.
            const Json& at = item.is_object() ? item : root;
            bool inField = dynamic_cast<const FieldError*>(&fault) != nullptr;
            error = JsonFile::message(sourceName, file.lineOf(at), 0,
                                      "entry [" + std::to_string(index) + "]" + (inField ? ", field " : ": ") +
                                          fault.what());
            return false;
        }
    }

    // Entries may be written in any order. The stable sort keeps those with equal times in file
    // order, which matters for a press and release at the same t.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.t < b.t; });
    entries_ = std::move(entries);
    // Playback restarts from the first entry but the clock does not. Entries whose time has
    // already passed all come due at the next frameBegin().
    next_ = 0;
    quitDue_ = false;
    return true;
}

void ScriptedInput::frameBegin() {
    // Frame times such as 1/60 add up with rounding; an entry at t = 1 is due at the 60th frame.
    constexpr double kSlack = 1e-9;
    // A long frame catches up in order: if the clock goes from 1.0 to 1.5, entries at 1.1 and 1.3
    // both run now. Their writes queue in InputState, which spreads a press and release of one key
    // over two samples. A quit entry ends the loop, even for later entries with the same time.
    double now = world().clock().realtimePrecise();
    while (!quitDue_ && next_ < entries_.size() && entries_[next_].t <= now + kSlack) run(entries_[next_++]);
}

// The flag is cleared and the remaining entries are skipped before quitting, so the request is
// made once and nothing more plays if frames continue.
void ScriptedInput::frameEnd() {
    if (!quitDue_) return;
    quitDue_ = false;
    next_ = entries_.size();
    world().quit();
}

// A name wins over an id, so an object named like another's id hides that other one. The id search
// passes over inactive objects and those waiting to be destroyed, and without a SceneIds subsystem
// only names work.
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

// Nothing is applied directly here: input actions add writes to the queue and quit sets a flag. An
// entry that cannot be carried out logs a message and playback goes on.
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
        // No write is needed, since a held finger that gets no move is sampled as Stationary
        // anyway.
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // The move must come before the lift, because a finger already lifted ignores moves.
            // Both can land in one sample, so the touch ends at the given position.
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
        // The position is looked up when the click runs, not at load, so it follows the target's
        // place at that time. Without a locator the click fails like one on an object that has no
        // rectangle.
        std::optional<Vec2> at = clickLocator() ? clickLocator()(*target) : std::nullopt;
        if (!at) {
            Log::error("Scripted click: \"" + e.target + "\" has no widget rectangle");
            break;
        }
        // The position goes first so that the press happens over the target. If the button was up,
        // the next sample takes the move and the press, and the release waits for the one after,
        // giving widgets a full click over two frames.
        state.setMousePosition(*at);
        state.setMouseButton(0, true);
        state.setMouseButton(0, false);
        break;
    }
    case Action::Quit: quitDue_ = true; break;
    }
}

} // namespace engine
