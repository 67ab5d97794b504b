/*
 * Plays a world's audio events through SDL_mixer. follow() subscribes to the events,
 * onAudioEvent() starts, pauses or halts mixer channels, and update() refreshes volumes and drops
 * channels that have finished. channels_ records what was started on each mixer channel, while
 * sounds_ keeps the loaded files and generated tones until close(). Events are ignored while the
 * device is not open, so open() has to succeed before a sound starts.
 */
#include "engine/backend/SoundMirror.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/ToneGenerator.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

namespace {

// Kept inside a world: the mirrors that follow its audio. A mirror subscribes once per world,
// and a new world (even one made where an old one was) is followed afresh.
class MirrorLink final : public Subsystem {
public:
    explicit MirrorLink(World& world) : Subsystem(world) {}
    // Handles rather than pointers, so a new mirror at an old one's address is not taken for one
    // already subscribed.
    std::vector<Handle> mirrors;
};

constexpr int kSampleRate = 44100;
constexpr int kBufferFrames = 1024;

} // namespace

SoundMirror::SoundMirror() = default;

SoundMirror::~SoundMirror() { close(); }

bool SoundMirror::open(std::string& error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
        error = std::string("the audio device does not open: ") + Mix_GetError();
        // Balances the SDL_InitSubSystem above, so a failed open leaves nothing running and can be
        // tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The device may settle on another rate or channel count than requested. Tones are handed over
    // as raw samples without conversion, so they have to be made for the actual values.
    Mix_QuerySpec(&frequency, &format, &channels);
    sampleRate_ = frequency;
    outputChannels_ = channels;
    sixteenBit_ = format == AUDIO_S16SYS;
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

void SoundMirror::close() {
    if (!open_) return;
    // Playback stops before the chunks go, and the chunks go before sounds_ is cleared, because a
    // tone's chunk points into the samples held there.
    Mix_HaltChannel(-1);
    channels_.clear();
    for (auto& [key, sound] : sounds_)
        if (sound->chunk) Mix_FreeChunk(sound->chunk);
    sounds_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void SoundMirror::follow(World& world) {
    auto& link = world.subsystem<MirrorLink>();
    if (std::find(link.mirrors.begin(), link.mirrors.end(), handle()) != link.mirrors.end()) return;
    link.mirrors.push_back(handle());
    // A weak listener: a mirror that goes before the world is skipped from then on.
    world.subsystem<AudioSystem>().onEvent().add(this, &SoundMirror::onAudioEvent);
}

int SoundMirror::mixerVolume(float volume) {
    if (!std::isfinite(volume)) return 0;
    // Scales to the mixer's 0..128: 0.5 becomes 64, and 1.5 would be 192 but is held at 128.
    return static_cast<int>(std::clamp(std::lround(volume * MIX_MAX_VOLUME), 0L, static_cast<long>(MIX_MAX_VOLUME)));
}

void SoundMirror::onAudioEvent(const AudioEvent& event) {
    if (!open_) return;
    switch (event.kind) {
    case AudioEventKind::Play:
        for (const auto& [channel, c] : channels_) {
            // A source has one own sound at a time, so a new Play replaces the old one whatever
            // clip it had. The break is required: halt() erases the entry this loop stands on.
            if (c.own && c.source.get() == event.sourceRef.get()) {
                halt(channel);
                break;
            }
        }
        start(event, true);
        break;
    case AudioEventKind::OneShot: start(event, false); break;
    case AudioEventKind::Stop:
        if (int channel = findChannel(event, true); channel >= 0) halt(channel);
        break;
    case AudioEventKind::Pause:
        // findChannel may fall back on a one-shot of the same clip. The own check leaves that one
        // playing, whereas Stop above accepts it.
        if (int channel = findChannel(event, true); channel >= 0 && channels_[channel].own) Mix_Pause(channel);
        break;
    case AudioEventKind::UnPause:
        if (int channel = findChannel(event, true); channel >= 0 && channels_[channel].own) Mix_Resume(channel);
        break;
    case AudioEventKind::End:
        // The engine's clock says the clip is over. A file longer than the clip's declared
        // length plays out; only a loop has to be ended here.
        if (int channel = findChannel(event, true); channel >= 0 && channels_[channel].loop) halt(channel);
        break;
    }
}

int SoundMirror::findChannel(const AudioEvent& event, bool ownFirst) const {
    int other = -1;
    for (const auto& [channel, c] : channels_) {
        // Source and clip both have to match. A channel of the preferred kind wins; otherwise the
        // lowest-numbered match of the other kind is returned, or -1 when there is none.
        if (c.source.get() != event.sourceRef.get() || c.clip != event.clip) continue;
        if (c.own == ownFirst) return channel;
        if (other < 0) other = channel;
    }
    return other;
}

void SoundMirror::halt(int channel) {
    Mix_HaltChannel(channel);
    channels_.erase(channel);
}

void SoundMirror::start(const AudioEvent& event, bool own) {
    AudioClip* clip = event.clipRef.get();
    if (!clip) return;
    const Sound* sound = soundFor(*clip);
    if (!sound || !sound->chunk) return;
    // Picks a free channel from the whole mixer. A paused channel still counts as in use.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        if (!warned_["channels"]) {
            warned_["channels"] = true;
            Log::warning("Sound: all " + std::to_string(kChannels) + " mixer channels are busy; " + clip->name() +
                         " is not heard");
        }
        return;
    }
    AudioSource* source = event.sourceRef.get();
    Channel c;
    c.source = source;
    c.sourceName = event.source;
    c.clip = event.clip;
    c.own = own;
    c.tone = sound->tone;
    c.loop = own && source && source->loop && !sound->tone;
    if (!own && source) {
        float base = source->effectiveVolume(1.0f);
        // Recovers the one-shot's own scale from the event's final volume: 0.3 over a base of 0.6
        // gives 0.5, which update() applies again as the source's volume changes. A base of 0
        // cannot be divided by, so the scale is then 1.
        c.scale = base > 0.0f ? event.volume / base : 1.0f;
    }
    // The volume goes on before the sound starts, so its first block is not too loud.
    Mix_Volume(channel, mixerVolume(event.volume));
    // -1 repeats until halted and 0 plays once. A sound that fails to start is not recorded.
    if (Mix_PlayChannel(channel, sound->chunk, c.loop ? -1 : 0) < 0) return;
    // The free channel may still have an entry for a finished sound that update() has not removed;
    // this overwrites it.
    channels_[channel] = std::move(c);
}

void SoundMirror::update() {
    for (auto it = channels_.begin(); it != channels_.end();) {
        if (!Mix_Playing(it->first)) {
            it = channels_.erase(it);
            continue;
        }
        const Channel& c = it->second;
        // When the source is gone, the sound plays on at its last volume.
        if (AudioSource* source = c.source.get())
            Mix_Volume(it->first, mixerVolume(c.own ? source->effectiveVolume() : source->effectiveVolume(c.scale)));
        ++it;
    }
}

std::vector<SoundMirror::Voice> SoundMirror::voices() const {
    std::vector<Voice> out;
    if (!open_) return out;
    for (const auto& [channel, c] : channels_) {
        if (!Mix_Playing(channel)) continue;
        Voice v;
        v.clip = c.clip;
        v.source = c.sourceName;
        // A volume of -1 asks for the current value without changing it.
        v.volume = Mix_Volume(channel, -1);
        v.own = c.own;
        v.paused = Mix_Paused(channel) != 0;
        v.tone = c.tone;
        out.push_back(std::move(v));
    }
    return out;
}

std::filesystem::path SoundMirror::resolve(const std::string& file) const {
    std::filesystem::path path(file);
    std::error_code ec;
    // An absolute path, or one that exists from the working directory, wins over the content
    // folder. With the error code, a failed lookup counts as not found instead of throwing.
    if (path.is_absolute() || std::filesystem::exists(path, ec)) return path;
    return contentFolder_ / path;
}

const SoundMirror::Sound* SoundMirror::soundFor(const AudioClip& clip) {
    if (clip.file.empty()) return toneFor(clip);
    std::string path = resolve(clip.file).string();
    std::string key = "file:" + path;
    // A failed load is stored with a null chunk, so the file is neither read nor warned about
    // again and later plays go straight to the tone.
    if (auto it = sounds_.find(key); it != sounds_.end()) return it->second->chunk ? it->second.get() : toneFor(clip);
    auto sound = std::make_unique<Sound>();
    sound->chunk = Mix_LoadWAV(path.c_str());
    if (!sound->chunk)
        Log::warning("Sound: cannot play " + path + " (clip " + clip.name() + "): " + Mix_GetError() +
                     "; a tone stands in");
    const Sound* made = sounds_.emplace(key, std::move(sound)).first->second.get();
    return made->chunk ? made : toneFor(clip);
}

const SoundMirror::Sound* SoundMirror::toneFor(const AudioClip& clip) {
    // The generated samples are 16-bit, so on a device with another format a tone stays silent.
    if (!sixteenBit_) return nullptr;
    ToneGenerator::Tone tone = ToneGenerator::toneFor(clip.name(), clip.playLength());
    // The length is part of the key in whole milliseconds, so 0.25 s gives 250 and a clip whose
    // length changes gets a new tone.
    std::string key = "tone:" + clip.name() + ":" + std::to_string(std::lround(tone.seconds * 1000.0f));
    if (auto it = sounds_.find(key); it != sounds_.end()) return it->second.get();
    auto sound = std::make_unique<Sound>();
    sound->tone = true;
    sound->samples = ToneGenerator::samples(tone, sampleRate_, outputChannels_);
    // The chunk borrows the sample buffer without copying it, so samples must not be resized from
    // here on. Moving the unique_ptr into the map leaves the buffer where it is.
    if (!sound->samples.empty())
        sound->chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(sound->samples.data()),
                                         static_cast<Uint32>(sound->samples.size() * sizeof(std::int16_t)));
    return sounds_.emplace(key, std::move(sound)).first->second.get();
}

} // namespace engine
