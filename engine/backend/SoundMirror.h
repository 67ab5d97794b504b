#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/HandleTable.h"
#include "engine/core/Ref.h"

struct Mix_Chunk;

namespace engine {

class AudioClip;
class AudioSource;
class World;

// Makes the engine's sounds heard: follows a world's audio system event by event and plays
// each sound on a mixer channel. A clip that names a file plays that file (a path, or a file
// in the content folder); a clip without one, or whose file cannot be read, plays a short
// tone from ToneGenerator. Every frame the channels take their source's effective volume, so
// the listener volume and each source's volume, one-shot scale and mute apply as they change.
//
// The own clip of a source follows play, stop, pause and resume; a looping clip loops (its
// tone does not: one blip per start is enough to hear it). One-shots play out. A sound whose
// clip ran out on the engine's clock is left to finish, unless it loops.
class SoundMirror : public Handled {
public:
    static constexpr int kChannels = 32;

    SoundMirror();
    ~SoundMirror() override;
    SoundMirror(const SoundMirror&) = delete;
    SoundMirror& operator=(const SoundMirror&) = delete;

    // Opens the audio device; false with the reason when there is none (the game then runs
    // silent, as it does headless).
    bool open(std::string& error);
    void close();
    bool isOpen() const { return open_; }

    void setContentFolder(std::filesystem::path folder) { contentFolder_ = std::move(folder); }

    // Starts following the world's audio (once per world; cheap to call every frame). Call it
    // before the frame is stepped so the frame's sounds are heard.
    void follow(World& world);
    // After each frame: volumes brought up to date, finished channels forgotten.
    void update();

    // What the mixer is playing now, for tests and diagnostics.
    struct Voice {
        std::string clip;
        std::string source;
        int volume = 0; // mixer volume, 0 to 128
        bool own = false;
        bool paused = false;
        bool tone = false;
    };
    std::vector<Voice> voices() const;

private:
    struct Channel {
        Ref<AudioSource> source;
        std::string sourceName;
        std::string clip;
        float scale = 1.0f; // one-shot volume scale
        bool own = false;
        bool loop = false;
        bool tone = false;
    };
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        std::vector<std::int16_t> samples; // a generated tone's data, which the chunk points into
        bool tone = false;
    };

    void onAudioEvent(const AudioEvent& event);
    void start(const AudioEvent& event, bool own);
    int findChannel(const AudioEvent& event, bool ownFirst) const;
    void halt(int channel);
    const Sound* soundFor(const AudioClip& clip);
    const Sound* toneFor(const AudioClip& clip);
    std::filesystem::path resolve(const std::string& file) const;
    static int mixerVolume(float volume);

    bool open_ = false;
    int sampleRate_ = 0;
    int outputChannels_ = 0;
    bool sixteenBit_ = false;
    std::filesystem::path contentFolder_ = "content";
    std::map<int, Channel> channels_;
    std::map<std::string, std::unique_ptr<Sound>> sounds_; // by file path, or by "tone:" + name + length
    std::map<std::string, bool> warned_;
};

} // namespace engine
