#pragma once
#include <filesystem>
#include <map>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Pictures that materials, sprites and images name, loaded once per window. Only BMP files
// are read (the window library reads them without a further one). A name is looked for as a
// path, then in the content folder, each as written and with ".bmp" added.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void setContentFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

    // nullptr when the name finds no readable BMP file; that is said once per name.
    SDL_Texture* get(const std::string& name);

private:
    std::filesystem::path find(const std::string& name) const;

    SDL_Renderer* renderer_;
    std::filesystem::path folder_ = "content";
    std::map<std::string, SDL_Texture*> textures_; // null: looked for, not found
};

} // namespace engine
