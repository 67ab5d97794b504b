/*
 * Gives an asset's registered type name, or "Asset" while type_ is still null.
 */
#include "engine/core/Asset.h"

#include "engine/core/TypeInfo.h"

namespace engine {

const std::string& Asset::typeName() const {
    static const std::string unknown = "Asset";
    return type_ ? type_->name : unknown;
}

} // namespace engine
