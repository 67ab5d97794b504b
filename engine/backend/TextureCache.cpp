/*
 * Each picture name is resolved to a texture once, and the answer is kept in a map, failures
 * included, so the disk is searched only on a name's first request. get() tries the map, then
 * find(), then loads, converts and uploads the bitmap. The textures belong to this cache, and
 * callers only borrow the pointers.
 */
#include "engine/backend/TextureCache.h"

#include <SDL.h>

#include "engine/log/Log.h"

namespace engine {

// Must run while the renderer still exists, because SDL frees a renderer's textures along with it.
TextureCache::~TextureCache() {
    for (auto& [name, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
}

std::filesystem::path TextureCache::find(const std::string& name) const {
    std::error_code ec;
    for (const std::filesystem::path& base : {std::filesystem::path(), folder_}) {
        // With the error_code overload, a path that cannot be examined counts as a miss instead of
        // throwing.
        for (const std::string& file : {name, name + ".bmp"}) {
            std::filesystem::path path = base.empty() ? std::filesystem::path(file) : base / file;
            if (std::filesystem::is_regular_file(path, ec)) return path;
        }
    }
    return {};
}

SDL_Texture* TextureCache::get(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    std::filesystem::path path = find(name);
    if (path.empty()) {
        Log::warning("Picture " + name + ": no such file here or in " + folder_.string() + "; drawn as a plain shape");
    } else if (SDL_Surface* loaded = SDL_LoadBMP(path.string().c_str())) {
        // One 32-bit layout for every picture, whatever depth the file has: every renderer
        // draws it, stretched onto any quad.
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
        if (surface) SDL_FreeSurface(surface);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        else Log::warning("Picture " + path.string() + ": " + SDL_GetError());
    } else {
        Log::warning("Picture " + path.string() + " is not a readable BMP file (" + SDL_GetError() +
                     "); drawn as a plain shape");
    }
    // A failure is stored as null, so a later change of content folder does not make that name
    // searched again.
    textures_.emplace(name, texture);
    return texture;
}

} // namespace engine
