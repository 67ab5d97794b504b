#include "game/Scripts/Tools/MORVELTTools.h"

#include <cstdint>
#include <limits>

#include "game/Scripts/GameCore/Weapon.h"

bool MORVELTTools::ContainInRect(const engine::Rect& rect, engine::Vec3 point) {
    return rect.x <= point.x && point.x <= rect.x + rect.width && rect.y <= point.z && point.z <= rect.y + rect.height;
}

float MORVELTTools::GetDPS(const Weapon& weapon) {
    if (weapon.cooldown == 0.0f) return std::numeric_limits<float>::infinity();
    // The product of two whole numbers, taken wide so a large one does not wrap.
    float damage = static_cast<float>(static_cast<std::int64_t>(weapon.hitPoint) * weapon.numPerShoot);
    if (weapon.numPerShoot >= 2) damage /= weapon.perShootDelay;
    return damage / weapon.cooldown;
}
