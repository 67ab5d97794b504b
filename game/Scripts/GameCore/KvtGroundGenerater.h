#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"
#include "engine/time/Routine.h"
#include "game/Scripts/ApplicationCore/GlobalTypes.h"
#include "game/Scripts/GameCore/KvtGround.h"

// The scrolling ground of the main game: a column of tiles drawn at random from
// `orderGrounds`, filling the scene bound widened by `spawnBoundOffset`, all moving toward
// the bottom of the screen (world -Z) at `speed`. A tile that has passed below the widened
// bound goes back to the object pool, and a new one joins at the top whenever the column no
// longer reaches above it. The game controller calls Initialise at every game start; Stop
// is meant for the scene's game-over list.
class KvtGroundGenerater : public engine::Behaviour {
public:
    std::vector<engine::Ref<KvtGround>> orderGrounds; // tile templates
    float spawnBoundOffset = 0.0f;
    float speed = 0.0f;
    float spawnHigh = 0.0f;

    engine::Rect spawnSceneBound;                      // runtime: the widened scene bound
    std::vector<KvtGroundSpawnInfo> infos;             // not read
    engine::Ref<engine::Transform> selfT;              // runtime, not read
    std::vector<engine::Ref<KvtGround>> curGroundList; // runtime: live tiles, bottom first

    // The most recently created generator (nothing reads it).
    static engine::Ref<KvtGroundGenerater> self;

    // Activates the generator and starts a tile routine.
    void Initialise();
    // Deactivates the generator (ending its tile routines) and gives every listed tile back.
    void Stop();
    // Hands out a copy of template `infoID` at `position` and starts it moving.
    KvtGround* Spawn(int infoID, engine::Vec3 position);
    // Where `wanted` goes in front of `forefront`: its rear edge one gap past the other's
    // forefront, at the other's x and at spawnHigh.
    engine::Vec3 GetSpawnPosition(const KvtGround& forefront, const KvtGround& wanted) const;
    void ConfigureSpawnBound();
    // Whether the rectangle's y range lies within that of the widened bound.
    bool IsBorderInScreen(const engine::Rect& rect) const;

    static void describe(engine::Schema<KvtGroundGenerater>& s);

protected:
    void onCreate() override;
    void onStart() override;

private:
    engine::Routine Spawner();
    float Top() const { return spawnSceneBound.y + spawnSceneBound.height; }
    float Bottom() const { return spawnSceneBound.y; }
    // An index into orderGrounds, uniformly among the usable templates; -1 when none is.
    int RandomTemplate() const;
    // The template at an index of orderGrounds, or null when out of range or unset.
    KvtGround* TemplateAt(int id) const;
    // Drops listed tiles that are no longer in play (given back by someone else, or gone).
    void DropTilesOutOfPlay();

    std::vector<int> usable_; // indices of orderGrounds that Initialise accepted
};
