#include "engine/render/Shader.h"

#include <array>

namespace engine {

const Shader* Shader::find(std::string_view name) {
    // Built once and never changed, so the records' addresses are stable for the process.
    static const std::array<Shader, 4> builtIn{Shader("Standard"), Shader("Unlit"), Shader("Sprite"),
                                               Shader("Line")};
    for (const Shader& shader : builtIn)
        if (shader.name() == name) return &shader;
    return nullptr;
}

} // namespace engine
