/*
 * Reads a sprite's name from scene data, with null giving an empty sprite and unusable names
 * reported as failures.
 */
#include "engine/ui/Sprite.h"

#include "engine/data/Loader.h"

namespace engine {

void Codec<Sprite>::Load(Sprite& field, const json::Value& value, LoadContext& ctx) {
    if (value.IsNull()) {
        // A fresh Sprite clears a name the field already held.
        field = Sprite{};
        return;
    }
    detail::Expect(value.IsString(), value, ctx, "a sprite name");
    if (!value.string.empty() && !IsSafeAssetName(value.string)) {
        ctx.Fail(value, "bad sprite name \"" + value.string +
                            "\" (letters, digits, '_', '-', '.' and spaces only)");
    }
    field = Sprite{value.string};
}

}  // namespace engine
