/*
 * Keeps a column of moving tiles in two phases run by one routine: filling adds a tile per frame
 * until the column passes the top, then recycling takes tiles off the bottom and adds new ones
 * above. Initialise picks the usable templates and starts the routine, which compares tile edges
 * with the widened bound that onStart measures. Routine and Stop share curGroundList, whose order
 * matters: the front is the lowest tile and the back is the one new tiles attach to.
 */
#include "game/Scripts/GameCore/KvtGroundGenerater.h"

#include <algorithm>
#include <string>

#include "engine/core/ProcessReset.h"
#include "engine/core/TypeOf.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameControler.h"
#include "game/Scripts/GameCore/GameManager.h"

ENGINE_COMPONENT(KvtGroundGenerater);

engine::Ref<KvtGroundGenerater> KvtGroundGenerater::self;

ENGINE_PROCESS_RESET([] { KvtGroundGenerater::self.reset(); });

namespace {
// Rear to forefront, plus the gap after it: how far the column's top moves per tile of this
// kind. At 0 or less the fill phase could never reach the top.
float Advance(const KvtGround& tile) { return 2.0f * tile.bound.y + tile.bound.height + tile.nextSpawnInterval; }
} // namespace

void KvtGroundGenerater::describe(engine::Schema<KvtGroundGenerater>& s) {
    s.field("orderGrounds", &KvtGroundGenerater::orderGrounds)
        .field("spawnBoundOffset", &KvtGroundGenerater::spawnBoundOffset)
        .field("speed", &KvtGroundGenerater::speed)
        .field("spawnHigh", &KvtGroundGenerater::spawnHigh)
        .field("infos", &KvtGroundGenerater::infos)
        .message("Initialise", &KvtGroundGenerater::Initialise)
        .message("Stop", &KvtGroundGenerater::Stop);
}

void KvtGroundGenerater::onCreate() {
    self = this;
    selfT = &transform();
}

void KvtGroundGenerater::onStart() {
    for (const auto& ground : orderGrounds) {
        if (!ground) continue; // an unset slot has nothing to register
        KvObjectPoolManager::New(&ground->object(), 1);
    }
    ConfigureSpawnBound();
}

void KvtGroundGenerater::ConfigureSpawnBound() {
    const engine::Rect bound = GameManager::GetSceneBound();
    const float o = spawnBoundOffset;
    // The offset is added on both sides, so the size grows by twice as much: y -10 and height 20
    // with offset 2 become y -12 and height 24, moving the top from 10 to 12.
    spawnSceneBound = engine::Rect{bound.x - o, bound.y - o, bound.width + 2.0f * o, bound.height + 2.0f * o};
}

void KvtGroundGenerater::Initialise() {
    // Stop leaves the object inactive, so it must be active again before the routine is started.
    object().setActive(true);
    usable_.clear();
    for (std::size_t i = 0; i < orderGrounds.size(); ++i) {
        const KvtGround* ground = orderGrounds[i].get();
        if (!ground) continue;
        // Written as a negated comparison so that a NaN length is refused too. With bound.y 1,
        // height 3 and gap -5 the advance is 0 and the tile is left out.
        if (!(Advance(*ground) > 0.0f)) {
            engine::Log::error("Ground " + ground->object().name() +
                               " is left out: its length and gap add up to no progress.");
            continue;
        }
        // Stores the slot number in orderGrounds, not a running count: with slot 1 unset, the list
        // holds 0 and 2.
        usable_.push_back(static_cast<int>(i));
    }
    if (usable_.empty()) {
        engine::Log::error("Ground Generater couldn't Initialise,because not ground is set.");
        return;
    }
    startRoutine(Spawner());
}

void KvtGroundGenerater::Stop() {
    // Deactivating first ends the spawning routine, so no tile can join the list while it is being
    // emptied.
    object().setActive(false);
    for (const auto& tile : curGroundList) {
        // A tile already given back by someone else stays where the pool keeps it.
        if (tile && tile->object().activeInHierarchy()) KvObjectPoolManager::Unspawn(&tile->object());
    }
    curGroundList.clear();
}

int KvtGroundGenerater::RandomTemplate() const {
    const int n = static_cast<int>(usable_.size());
    if (n == 0) return -1;
    return usable_[static_cast<std::size_t>(engine::Random::global().range(0, n))];
}

KvtGround* KvtGroundGenerater::TemplateAt(int id) const {
    // The -1 that RandomTemplate gives when nothing is usable ends up here as null, and the
    // spawning routine then just waits a frame.
    if (id < 0 || id >= static_cast<int>(orderGrounds.size())) return nullptr;
    return orderGrounds[static_cast<std::size_t>(id)].get();
}

KvtGround* KvtGroundGenerater::Spawn(int infoID, engine::Vec3 position) {
    KvtGround* original = TemplateAt(infoID);
    if (!original) {
        engine::Log::error("Ground Generater has no ground " + std::to_string(infoID) + " to spawn.");
        return nullptr;
    }
    engine::Object* copy =
        KvObjectPoolManager::Spawn(&original->object(), position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    KvtGround* tile = copy ? copy->getComponent<KvtGround>() : nullptr;
    if (!tile) return nullptr;
    // Speed and direction must be in place before Move starts, since a pooled copy may still carry
    // older values and the first step is immediate.
    tile->mSpeed = speed;
    tile->mDir = engine::Vec3(0.0f, 0.0f, -1.0f);
    tile->startRoutine(tile->Move());
    return tile;
}

engine::Vec3 KvtGroundGenerater::GetSpawnPosition(const KvtGround& forefront, const KvtGround& wanted) const {
    const engine::Vec3 s = forefront.GetRelativeNextSpawnStartPos();
    // The origin lies bound.y ahead of the rear edge, hence the addition. A forefront at 15, a gap
    // of 1 and a wanted bound.y of 2 give z 18, which puts the new rear at 16.
    return engine::Vec3(s.x, spawnHigh, s.z + wanted.bound.y);
}

bool KvtGroundGenerater::IsBorderInScreen(const engine::Rect& rect) const {
    return !(rect.y < spawnSceneBound.y || rect.y + rect.height > Top());
}

void KvtGroundGenerater::DropTilesOutOfPlay() {
    // Removal keeps the remaining tiles in order, so front and back still mean lowest and highest.
    std::erase_if(curGroundList, [](const engine::Ref<KvtGround>& tile) {
        return !tile || !tile->object().activeInHierarchy();
    });
}

engine::Routine KvtGroundGenerater::Spawner() {
    bool recycling = false;
    for (;;) {
        // Tiles taken back behind the generator's back (the controller's return of every
        // pooled copy) are idle and may be handed out again elsewhere: forget them.
        DropTilesOutOfPlay();
        // An empty column returns to filling, which also guarantees that front() below has a tile
        // to return.
        if (curGroundList.empty()) recycling = false;

        if (!recycling) {
            if (!curGroundList.empty() && curGroundList.back()->GetForefront() > Top()) {
                recycling = true; // and the recycle pass runs now, in this frame
            } else {
                const int id = RandomTemplate();
                if (const KvtGround* wanted = TemplateAt(id)) {
                    engine::Vec3 position;
                    if (curGroundList.empty()) {
                        const engine::Vec3 bottom = GameControler::GetScreenBottomRealWorldPos();
                        position = engine::Vec3(bottom.x, spawnHigh, bottom.z);
                    } else {
                        position = GetSpawnPosition(*curGroundList.back(), *wanted);
                    }
                    // A failed spawn adds nothing, and the next frame tries again with a fresh
                    // draw.
                    if (KvtGround* tile = Spawn(id, position)) curGroundList.emplace_back(tile);
                }
                co_await engine::nextFrame();
                continue;
            }
        }

        KvtGround* first = curGroundList.front().get();
        // At most one tile leaves per frame. The pointer is taken before the erase because the
        // list entry is gone by the time the tile is handed back.
        if (first->GetForefront() < Bottom()) {
            curGroundList.erase(curGroundList.begin());
            KvObjectPoolManager::Unspawn(&first->object());
        }
        if (curGroundList.empty()) {
            // One tile crossed the whole bound in a frame: start the column again.
            recycling = false;
            // Needs no wait of its own: the fill branch runs next in this same frame and ends with
            // one.
            continue;
        }
        KvtGround* last = curGroundList.back().get();
        // The new tile is placed from the last one's current forefront, so the gap holds however
        // far the column has moved since the previous spawn.
        if (last->GetForefront() < Top()) {
            const int id = RandomTemplate();
            if (const KvtGround* wanted = TemplateAt(id)) {
                if (KvtGround* tile = Spawn(id, GetSpawnPosition(*last, *wanted))) curGroundList.emplace_back(tile);
            }
        }
        co_await engine::nextFrame();
    }
}
