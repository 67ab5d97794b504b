#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem::AudioSystem(World& world) : Subsystem(world), lastRealTime_(world.clock().realtimePrecise()) {
    // The record's whole room at once: a long game fills it, and never in steps mid-play.
    events_.reserve(kRecordLimit);
}

void AudioSystem::frameBegin() {
    double now = world().clock().realtimePrecise();
    double delta = std::max(0.0, now - lastRealTime_);
    lastRealTime_ = now;
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    // A snapshot: an event listener may start or stop other sources.
    snapshot_.assign(sources_.begin(), sources_.end());
    for (const Ref<AudioSource>& s : snapshot_)
        if (AudioSource* source = s.get()) source->advance(delta, now);
    snapshot_.clear();
}

void AudioSystem::add(AudioSource& source) {
    for (const Ref<AudioSource>& s : sources_)
        if (s.get() == &source) return;
    sources_.emplace_back(&source);
}

void AudioSystem::remove(AudioSource& source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& s) { return s.get() == &source || !s; });
}

void AudioSystem::record(AudioEvent event) {
    // At 10000 events the oldest 5000 go in one erase, so the cost of shifting the rest is not
    // paid on every new event.
    if (events_.size() >= kRecordLimit)
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kRecordLimit / 2));
    events_.push_back(event);
    // The listener gets its own copy: it may record more and move the record.
    onEvent_.raise(event);
}

std::size_t AudioSystem::count(AudioEventKind kind, std::string_view clipName) const {
    return static_cast<std::size_t>(std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) {
        return e.kind == kind && e.clip == clipName;
    }));
}

} // namespace engine
