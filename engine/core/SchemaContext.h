#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Handled;

// A value in a scene file or save file that does not fit its field.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What reading fields needs from its caller: where it is (for messages) and a way to
// resolve references once every object of the file exists.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    // Queues the reference "@id" or "@id:ComponentType". `assign` receives the object or
    // asset named `id` and returns an empty text on success or what was expected.
    using Assign = std::function<std::string(Handled* named, const std::string& componentType)>;
    virtual void reference(const std::string& id, const std::string& componentType, Assign assign);

    // Path of the value being read below the field ("[2].muzzle"), for messages.
    void push(std::string segment) { path_.push_back(std::move(segment)); }
    void pop() { path_.pop_back(); }
    std::string path() const;
    [[noreturn]] void fail(const std::string& expected) const;

private:
    std::vector<std::string> path_;
};

// Keeps a path segment for the duration of a scope.
class PathScope {
public:
    PathScope(ReadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.push(std::move(segment)); }
    ~PathScope() { ctx_.pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& ctx_;
};

// Writing fields (dumps, save files). References are written as the target's name.
class WriteContext {
public:
    virtual ~WriteContext() = default;
};

// Cloning: references into the cloned tree map to the copy's counterparts; shared
// records are copied once per clone so sharing inside the copy is kept.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    virtual Handled* remap(Handled* original) const { return original; }
    std::unordered_map<const void*, std::shared_ptr<void>> sharedCopies;
};

} // namespace engine
