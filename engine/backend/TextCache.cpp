/*
 * Renders text to textures and keeps them for reuse, keyed by text, size, colour and wrap width.
 * get() finds or makes an entry and stamps it with the current frame; endFrame() advances that
 * frame and now and then destroys entries left unused. Returned entries belong to the cache, so
 * callers should not hold them past endFrame().
 */
#include "engine/backend/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

namespace {
constexpr int kLargestPixelSize = 512;
constexpr std::uint64_t kSweepEvery = 60;
} // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile) : renderer_(renderer), fontFile_(std::move(fontFile)) {
    if (TTF_Init() != 0) {
        Log::warning(std::string("Text: the font library does not start: ") + TTF_GetError() + "; no text is drawn");
        warned_ = true;
        return;
    }
    started_ = true;
    // Opens one size as a trial; if that fails, get() returns null for everything.
    ready_ = font(16) != nullptr;
}

TextCache::~TextCache() {
    for (auto& [key, entry] : entries_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    // Fonts have to be closed before the library shuts down, and the renderer must still exist
    // when the textures above are destroyed.
    if (started_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixelSize) {
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    if (!f) {
        if (!warned_) {
            warned_ = true;
            Log::warning("Text: cannot open the font " + fontFile_ + ": " + TTF_GetError() + "; no text is drawn");
        }
    } else {
        TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    }
    // A failed size is stored as null, so it is not opened again for each new text.
    fonts_.emplace(pixelSize, f);
    return f;
}

const TextCache::Entry* TextCache::get(const std::string& text, int pixelSize, std::uint32_t rgba, int wrapWidth) {
    if (!ready_ || text.empty()) return nullptr;
    // Clamped before the key is built, so sizes 600 and 512 share one entry.
    pixelSize = std::clamp(pixelSize, 1, kLargestPixelSize);
    wrapWidth = std::max(0, wrapWidth);
    Key key{text, pixelSize, rgba, wrapWidth};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    Entry entry;
    entry.lastUsed = frame_;
    if (TTF_Font* f = font(pixelSize)) {
        // Red sits in the top byte: 0xFF8000FF gives 255, 128, 0 and alpha 255.
        SDL_Color colour{static_cast<Uint8>(rgba >> 24), static_cast<Uint8>(rgba >> 16), static_cast<Uint8>(rgba >> 8),
                         static_cast<Uint8>(rgba)};
        if (SDL_Surface* surface =
                TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), colour, static_cast<Uint32>(wrapWidth))) {
            entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            entry.width = surface->w;
            entry.height = surface->h;
            SDL_FreeSurface(surface);
            if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // Kept even when empty, so a text that cannot be drawn is not tried again every frame.
    auto& stored = entries_.emplace(std::move(key), entry).first->second;
    return stored.texture ? &stored : nullptr;
}

void TextCache::endFrame() {
    ++frame_;
    if (frame_ % kSweepEvery != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Since the sweep runs only every 60 frames, an entry can outlast kKeepFrames by up to
        // that long. Failed texts age out the same way and are then tried afresh.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
