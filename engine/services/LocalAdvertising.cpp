/*
 * Answers advert requests locally: showing an advert only raises a counter and queues the
 * handler's answer on the current world. Consent alone goes through a file, read afresh at each
 * question, so no cached copy can disagree with it.
 */
#include "engine/services/LocalAdvertising.h"

#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SaveFile.h"
#include "engine/log/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/ServicesSystem.h"

namespace engine {

namespace {

SaveFile consentFile() { return SaveFile(DataFolder::path(), "AdConsent"); }
} // namespace

Advertising& Advertising::current() {
    if (World* world = World::currentOrNull()) return world->subsystem<ServicesSystem>().advertising();
    // Without a world nothing is kept and no answer arrives.
    Log::error("Advertising used without a world");
    static LocalAdvertising detached;
    // Reset on every call, so settings and counts made through an earlier reference do not carry
    // over.
    detached = LocalAdvertising();
    return detached;
}

void Advertising::install(std::unique_ptr<Advertising> service) {
    if (World* world = World::currentOrNull())
        world->subsystem<ServicesSystem>().install(std::move(service));
    else
        Log::error("Advertising installed without a world");
}

// Empty when the file or the value is missing or the value is not a boolean. `consentStored` can
// thus tell "not asked" from a stored refusal, while `consent` reports false for both.
std::optional<bool> LocalAdvertising::readConsent() const {
    SaveFile file = consentFile();
    if (!file.exists()) return std::nullopt;
    std::optional<Json> value = file.loadValue("consent");
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

bool LocalAdvertising::consentStored() const { return readConsent().has_value(); }
bool LocalAdvertising::consent() const { return readConsent().value_or(false); }

void LocalAdvertising::storeConsent(bool consent) {
    if (DataFolder::ensure()) consentFile().saveValue("consent", consent);
}

void LocalAdvertising::showInterstitial(std::function<void(std::string)> handler) {
    ++interstitialsShown;
    // The name is copied now, so a later change of `network` does not alter this answer. Nothing
    // captures `this`, so the answer still works if the service is replaced before delivery.
    if (handler) ServicesSystem::deliver([handler, name = network] { handler(name); }, latencyFrames, "Advert");
}

void LocalAdvertising::showRewarded(std::function<void(bool, std::string)> handler) {
    ++rewardedShown;
    // The outcome is fixed at the time of the request, not at delivery.
    bool completed = rewardedCompletes;
    if (handler) ServicesSystem::deliver([handler, completed, name = network] { handler(completed, name); }, latencyFrames, "Advert");
}

void LocalAdvertising::showBanner(BannerPosition position) {
    bannerCalls.push_back(position == BannerPosition::Top ? "show Top" : "show Bottom");
}

void LocalAdvertising::hideBanner() { bannerCalls.push_back("hide"); }

} // namespace engine
