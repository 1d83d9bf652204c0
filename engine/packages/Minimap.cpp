/*
 * Finds the objects to mark around the player and lays them out as reusable dots under the widget.
 * LateUpdate sets the redraw pace and hands the result of Markers to Draw. Markers works from
 * lists that Gather caches for items and classed objects, because walking the scene is costly, but
 * looks up tagged objects afresh on each call. Positions stay in map units of -1 to 1 until Draw
 * scales them by mapRadius.
 */
#include "engine/packages/Minimap.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/LoadContext.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Codec<MinimapIcon>::Load(MinimapIcon& icon, const json::Value& v, LoadContext& ctx) {
    detail::Expect(v.IsObject(), v, ctx, "an object of minimap icon settings");
    for (const auto& [key, value] : v.members) {
        if (key == "tag") {
            Codec<std::string>::Load(icon.tag, value, ctx);
        } else if (key == "className") {
            Codec<std::string>::Load(icon.className, value, ctx);
        } else if (key == "color") {
            Codec<Color>::Load(icon.color, value, ctx);
        } else if (key == "size") {
            Codec<float>::Load(icon.size, value, ctx);
            // Written as a negated test so that NaN is refused too.
            if (!(icon.size > 0)) ctx.Fail(value, "a minimap icon's size must be above 0");
        } else if (key == "shown") {
            Codec<bool>::Load(icon.shown, value, ctx);
        } else {
            ctx.Fail(value, "unknown minimap icon setting \"" + key + "\"");
        }
    }
    // The two emptiness tests agree when both names are given and when neither is, so one
    // comparison catches both mistakes.
    if (icon.tag.empty() == icon.className.empty())
        ctx.Fail(v, "a minimap icon marks by a tag or by a class name, one of the two");
}

// Changes every icon that matches. Markers reads the flag on its next call, so nothing has to be
// gathered again.
void Minimap::SetIconsShown(const std::string& key, bool shown) {
    for (MinimapIcon& icon : icons)
        if (icon.tag == key || icon.className == key) icon.shown = shown;
}

void Minimap::Gather() const {
    items_.clear();
    const auto count = static_cast<std::size_t>(icons.size());
    // One slot per icon, so classed_ shares its index with icons; the slots of icons without a
    // class name stay empty.
    classed_.assign(count, {});
    std::vector<const ClassInfo*> classes(count, nullptr);
    for (std::size_t i = 0; i < count; ++i) {
        const MinimapIcon& icon = icons[static_cast<long long>(i)];
        // Looked up once per gathering instead of once per object. A null result leaves the icon's
        // slot empty.
        if (!icon.className.empty()) classes[i] = world().classes().Find(icon.className);
    }
    world().scene().ForEachObject([&](GameObject& object) {
        if (auto* item = object.GetComponent<MinimapItem>()) items_.emplace_back(item);
        for (std::size_t i = 0; i < classes.size(); ++i)
            if (classes[i] && object.GetComponent(*classes[i])) classed_[i].emplace_back(&object);
    });
    gatheredAt_ = world().time().unscaledTime;
}

std::vector<Minimap::Marker> Minimap::Markers() const {
    std::vector<Marker> markers;
    const Transform* centre = player.TryGet();
    if (!centre || !(range > 0)) return markers;
    const double now = world().time().unscaledTime;
    // Gathers on the first call, after kGatherEvery, when the clock has gone back, and when the
    // icon count has changed, since the class loop below indexes classed_ by icon.
    if (gatheredAt_ < 0 || now - gatheredAt_ > kGatherEvery || now < gatheredAt_ ||
        classed_.size() != static_cast<std::size_t>(icons.size()))
        Gather();
    const Vec3 origin = centre->position();
    const float heading = rotateWithPlayer ? centre->eulerAngles().y : 0;
    // Turning by the negated heading brings the player's forward onto +z, which becomes up on the
    // map. With heading 90 and range 100, an object 50 units along +x lands at (0, 0.5).
    const Quat toMap = QuatFromEuler(Vec3(0, -heading, 0));
    auto place = [&](const GameObject& object, Vec2& onMap) {
        const Vec3 local = toMap * (object.transform().position() - origin);
        // Height is dropped, so only the distance over the ground decides whether an object is in
        // range.
        onMap = Vec2(local.x / range, local.z / range);
        return glm::length(onMap) <= 1;
    };
    for (const Ref<MinimapItem>& ref : items_) {
        MinimapItem* item = ref.TryGet();
        // Tested on each call, so hiding or disabling an item shows at the next layout, and one
        // destroyed since the gathering is skipped.
        if (!item || !item->enabled() || !item->shown) continue;
        GameObject& object = item->gameObject();
        Vec2 at;
        if (object.activeInHierarchy() && place(object, at))
            markers.push_back({item, at, -1, &object});
    }
    for (int i = 0; i < icons.size(); ++i) {
        if (!icons[i].shown) continue;
        auto mark = [&](GameObject& object) {
            Vec2 at;
            if (object.activeInHierarchy() && place(object, at))
                markers.push_back({nullptr, at, i, &object});
        };
        // A tag takes precedence if an icon built in code carries both names.
        if (!icons[i].tag.empty()) {
            for (GameObject* object : world().FindObjectsWithTag(icons[i].tag))
                mark(*object);
        } else {
            for (const Ref<GameObject>& ref : classed_[static_cast<std::size_t>(i)])
                if (GameObject* object = ref.TryGet()) mark(*object);
        }
    }
    return markers;
}

void Minimap::LateUpdate() {
    if (!(mapRadius > 0)) return;
    const double now = world().time().unscaledTime;
    // The negative start value lets the first frame draw, and a clock that has gone back redraws
    // at once instead of waiting to catch up.
    if (drawnAt_ >= 0 && now - drawnAt_ < redrawEvery && now >= drawnAt_) return;
    drawnAt_ = now;
    Draw(Markers());
}

void Minimap::Draw(const std::vector<Marker>& markers) {
    // Dead dots go first, so the loop below replaces them and each remaining reference can be
    // dereferenced.
    std::erase_if(dots_, [](const Ref<GameObject>& dot) { return !dot.alive(); });
    while (dots_.size() < markers.size()) {
        GameObject& dot = world().CreateObject("Marker", &transform());
        auto& rect = dot.AddComponent<RectTransform>();
        // Anchors and pivot at the centre make an anchoredPosition of zero the middle of the
        // widget, where the player sits.
        rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0.5f, 0.5f);
        dot.AddComponent<Image>().raycastTarget = false;
        dots_.emplace_back(&dot);
    }
    for (std::size_t i = 0; i < dots_.size(); ++i) {
        GameObject& dot = *dots_[i];
        // Spare dots are hidden and kept: going from five markers to three leaves two inactive
        // until they are needed again.
        if (i >= markers.size()) {
            if (dot.activeSelf()) dot.SetActive(false);
            continue;
        }
        const Marker& marker = markers[i];
        const bool icon = marker.icon >= 0;
        const float size = icon ? icons[marker.icon].size : itemSize;
        auto& rect = *dot.GetComponent<RectTransform>();
        // At mapRadius 80, a marker at (0.5, 0) lies 40 pixels right of the middle.
        rect.anchoredPosition = marker.position * mapRadius;
        rect.sizeDelta = Vec2(size, size);
        // An icon's marker has a null item, so its colour must come from the icon.
        dot.GetComponent<Image>()->color = icon ? icons[marker.icon].color : marker.item->color;
        if (!dot.activeSelf()) dot.SetActive(true);
    }
}

}  // namespace engine
