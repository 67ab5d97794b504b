#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Notification.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {

class AudioSource;

// Moves every enabled sound source on at the start of each frame (real time) and keeps a
// record of what was played, stopped and ended, for tests and for a device backend, which
// can also follow each event as it happens through onEvent(). The record keeps the latest
// kRecordLimit events; older ones are dropped in blocks so a long run does not grow without end.
class AudioSystem final : public Subsystem {
public:
    // After input and widgets, so a sound started by a click is on its way in the same frame.
    static constexpr int kOrder = 100;
    static constexpr std::size_t kRecordLimit = 10000;

    explicit AudioSystem(World& world);
    int order() const override { return kOrder; }
    void frameBegin() override;

    // Sources add themselves while enabled.
    void add(AudioSource& source);
    void remove(AudioSource& source);

    void record(AudioEvent event);
    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // How many recorded events of a kind name the clip.
    std::size_t count(AudioEventKind kind, std::string_view clipName) const;
    Notification<const AudioEvent&>& onEvent() { return onEvent_; }

private:
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioSource>> snapshot_; // the sources advanced this frame, room kept
    std::vector<AudioEvent> events_;
    Notification<const AudioEvent&> onEvent_;
    double lastRealTime_ = 0.0;
};

} // namespace engine
