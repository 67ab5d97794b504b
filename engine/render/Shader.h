#pragma once
#include <string>
#include <string_view>

namespace engine {

// A named way of drawing a material. The engine ships a fixed set; materials name
// theirs, and code finds one by name to hand it to a material.
class Shader {
public:
    explicit Shader(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // One of the built-in shaders ("Standard", "Unlit", "Sprite", "Line"), or nullptr.
    static const Shader* find(std::string_view name);

private:
    std::string name_;
};

} // namespace engine
