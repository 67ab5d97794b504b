#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Text drawn as textures: one per (text, pixel size, colour, wrap width), made on first use
// and kept while it is drawn; one not drawn for a few seconds is dropped, so a score that
// changes every frame does not pile up textures.
class TextCache {
public:
    static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr std::uint64_t kKeepFrames = 180;

    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
    };

    explicit TextCache(SDL_Renderer* renderer, std::string fontFile = kFontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False when the font could not be opened (said once); text is then not drawn.
    bool ready() const { return ready_; }

    // rgba: 0xRRGGBBAA. wrapWidth: output pixels a line may take (0: break at newlines only).
    // Lines are centred. nullptr for empty text or when nothing could be made.
    const Entry* get(const std::string& text, int pixelSize, std::uint32_t rgba, int wrapWidth);
    // Once per drawn frame: counts frames and drops what has not been drawn for kKeepFrames.
    void endFrame();
    std::size_t size() const { return entries_.size(); }

private:
    using Key = std::tuple<std::string, int, std::uint32_t, int>;
    TTF_Font* font(int pixelSize);

    SDL_Renderer* renderer_;
    std::string fontFile_;
    bool started_ = false;
    bool ready_ = false;
    bool warned_ = false;
    std::uint64_t frame_ = 0;
    std::map<int, TTF_Font*> fonts_;
    std::map<Key, Entry> entries_;
};

} // namespace engine
