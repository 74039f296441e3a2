// Reading skeleton files. Authoring slips (an unknown bone, a duplicate name) are skipped with
// a warning so the rest of the character still shows; unreadable text gives an empty skeleton.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/skeleton/SkeletonData.h"

namespace {
using nlohmann::json;

// Fills `data` section by section, turning the names in the JSON into indices into the lists read
// so far. `inv` has to be set before the first section is read, because bone positions, attachment
// places and translate keys are multiplied by it as they are stored.
struct Reader {
    SkeletonData& data;
    float inv = 0.01f; // world units per pixel

    void Warn(const std::string& what) const { Log::Warning("[Skeleton] " + data.source + ": " + what); }

    // Gives a reference to a shared null value when `j` is not an object or lacks the key. Callers
    // can therefore pass the result straight to a section method, whose type check turns an absent
    // section into nothing to do.
    static const json& Member(const json& j, const char* key) {
        static const json null;
        if (!j.is_object()) return null;
        auto it = j.find(key);
        return it == j.end() ? null : *it;
    }

    // The fallback covers an absent or empty string as well as text that FromHex cannot turn into
    // a color.
    static Color ReadColor(const json& j, const char* key, Color fallback) {
        std::string hex;
        Json::Read(j, key, hex);
        if (hex.empty()) return fallback;
        return Color::FromHex(hex).value_or(fallback);
    }

    // Anything other than "stepped" or an array of exactly four numbers leaves the curve linear,
    // without a warning. The array is in the order cx1, cy1, cx2, cy2, so [0.25, 0, 0.75, 1] gives
    // the control points (0.25, 0) and (0.75, 1).
    static SkeletonCurve ReadCurve(const json& key) {
        SkeletonCurve c;
        const json& v = Member(key, "curve");
        if (v.is_string() && v.get<std::string>() == "stepped") {
            c.type = SkeletonCurve::Type::Stepped;
        } else if (v.is_array() && v.size() == 4 &&
                   std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
            c.type = SkeletonCurve::Type::Bezier;
            c.cx1 = v[0].get<float>(), c.cy1 = v[1].get<float>();
            c.cx2 = v[2].get<float>(), c.cy2 = v[3].get<float>();
        }
        return c;
    }

    // Bones are appended in file order, and a parent is searched for only among those already
    // added. A parent's index is therefore smaller than its child's, which
    // SkeletonPose::UpdateWorldTransforms depends on to finish in one pass.
    void Bones(const json& list) {
        if (!list.is_array()) return;
        for (auto& j : list) {
            SkeletonBoneData b;
            Json::Read(j, "name", b.name);
            // The first bone of a name wins. Empty names are refused here, which also means that
            // an empty name looked up later finds no bone.
            if (b.name.empty() || data.FindBone(b.name) >= 0) {
                Warn("bone without a name or named twice: \"" + b.name + "\"");
                continue;
            }
            std::string parent;
            Json::Read(j, "parent", parent);
            if (!parent.empty()) {
                b.parent = data.FindBone(parent);
                // The bone is kept with parent -1, so it acts as a root and its children still
                // resolve.
                if (b.parent < 0)
                    Warn("bone " + b.name + " has an unknown parent " + parent + " (listed later?)");
            }
            Json::Read(j, "x", b.x);
            Json::Read(j, "y", b.y);
            Json::Read(j, "rotation", b.rotation);
            Json::Read(j, "scaleX", b.scaleX);
            Json::Read(j, "scaleY", b.scaleY);
            // Only lengths are scaled: 250 pixels at 100 pixels per unit become 2.5 units, while
            // rotation and scale stay as written.
            b.x *= inv, b.y *= inv;
            data.bones.push_back(std::move(b));
        }
    }

    // The order of this list is the draw order, since BuildDrawItems walks the slots by index from
    // back to front. A skipped slot leaves no gap; later slots simply take the next index.
    void Slots(const json& list) {
        if (!list.is_array()) return;
        for (auto& j : list) {
            SkeletonSlotData s;
            std::string bone;
            Json::Read(j, "name", s.name);
            Json::Read(j, "bone", bone);
            Json::Read(j, "attachment", s.attachment);
            s.color = ReadColor(j, "color", Color::white());
            // A slot without a "bone" entry looks up the empty name, gets -1 and is skipped below,
            // so each stored slot has a valid bone index.
            s.bone = data.FindBone(bone);
            if (s.name.empty() || data.FindSlot(s.name) >= 0 || s.bone < 0) {
                Warn("slot \"" + s.name + "\" skipped: no name, named twice, or unknown bone \"" + bone +
                     "\"");
                continue;
            }
            data.slots.push_back(std::move(s));
        }
    }

    // Converts the place on the bone to world units but keeps width, height and pivot in pixels,
    // because the draw item's rectangle is in pixels and `local` does the scaling.
    SkeletonAttachmentData Attachment(const json& j) const {
        SkeletonAttachmentData a;
        Json::Read(j, "image", a.image);
        Json::Read(j, "x", a.x);
        Json::Read(j, "y", a.y);
        Json::Read(j, "rotation", a.rotation);
        Json::Read(j, "width", a.width);
        Json::Read(j, "height", a.height);
        Json::Read(j, "pivotX", a.pivotX);
        Json::Read(j, "pivotY", a.pivotY);
        a.x *= inv, a.y *= inv;
        // Pixels are y-down with the pivot at the attachment's place on the bone.
        a.local = Matrix2x3::Translate(a.x, a.y) * Matrix2x3::Rotate(a.rotation) *
                  Matrix2x3::Scale(inv, -inv) * Matrix2x3::Translate(-a.pivotX, -a.pivotY);
        return a;
    }

    void Skins(const json& map) {
        if (!map.is_object()) return;
        for (auto& [skinName, slotsJson] : map.items()) {
            SkeletonSkinData skin;
            skin.name = skinName;
            // Sized to the full slot list so that a slot index can be used directly; slots this
            // skin does not mention keep an empty map. Slots must have been read by now, or there
            // would be nothing to index.
            skin.slots.resize(data.slots.size());
            if (slotsJson.is_object()) {
                for (auto& [slotName, attachments] : slotsJson.items()) {
                    int slot = data.FindSlot(slotName);
                    if (slot < 0 || !attachments.is_object()) {
                        Warn("skin " + skinName + " names an unknown slot " + slotName);
                        continue;
                    }
                    for (auto& [attachmentName, a] : attachments.items()) {
                        SkeletonAttachmentData att = Attachment(a);
                        // An attachment without an image or a positive size is dropped here, so
                        // what BuildDrawItems finds in a skin has an image path and an area.
                        if (att.image.empty() || att.width <= 0 || att.height <= 0) {
                            Warn("attachment " + skinName + "/" + slotName + "/" + attachmentName +
                                 " needs an image, a width and a height");
                            continue;
                        }
                        skin.slots[slot].emplace(attachmentName, std::move(att));
                    }
                }
            }
            data.skins.push_back(std::move(skin));
        }
    }

    // Sorts keys by time and returns the last time, or 0 for no keys. The sort is stable, so keys
    // that share a time keep their file order, and KeyBefore then picks the later one from that
    // moment on. The binary search there needs this ordering.
    template <class Key> static float SortKeys(std::vector<Key>& keys) {
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.time < b.time; });
        return keys.empty() ? 0.0f : keys.back().time;
    }

    // A missing time counts as 0 and a negative one is raised to 0, so -0.2 becomes 0 and no key
    // lies before the animation's start.
    static float KeyTime(const json& k) {
        float t = 0;
        Json::Read(k, "time", t);
        return std::max(t, 0.0f);
    }

    // Makes up to three timelines per bone, one for each kind that has a non-empty key array.
    // Empty arrays are left out, so the timelines built here have at least one key.
    void BoneTimelines(SkeletonAnimationData& anim, const json& map) {
        if (!map.is_object()) return;
        for (auto& [boneName, timelines] : map.items()) {
            int bone = data.FindBone(boneName);
            if (bone < 0) {
                Warn("animation " + anim.name + " keys an unknown bone " + boneName);
                continue;
            }
            static const std::pair<const char*, SkeletonBoneTimeline::Kind> kinds[] = {
                {"rotate", SkeletonBoneTimeline::Kind::Rotate},
                {"translate", SkeletonBoneTimeline::Kind::Translate},
                {"scale", SkeletonBoneTimeline::Kind::Scale}};
            for (auto& [kindName, kind] : kinds) {
                const json& keys = Member(timelines, kindName);
                if (!keys.is_array() || keys.empty()) continue;
                SkeletonBoneTimeline tl;
                tl.bone = bone;
                tl.kind = kind;
                float unit = kind == SkeletonBoneTimeline::Kind::Translate ? inv : 1.0f;
                // The value that leaves the setup pose unchanged: 1 for scale, which is multiplied
                // in, and 0 for rotation and translation, which are added.
                float rest = kind == SkeletonBoneTimeline::Kind::Scale ? 1.0f : 0.0f;
                for (auto& k : keys) {
                    SkeletonBoneTimeline::Key key;
                    key.time = KeyTime(k);
                    // Starting from the rest value lets a key name just one axis. A scale key with
                    // only x = 2 keeps y at 1, so the bone's setup height scale stays.
                    key.x = key.y = rest;
                    if (kind == SkeletonBoneTimeline::Kind::Rotate) {
                        Json::Read(k, "value", key.x);
                    } else {
                        Json::Read(k, "x", key.x);
                        Json::Read(k, "y", key.y);
                    }
                    key.x *= unit, key.y *= unit;
                    key.curve = ReadCurve(k);
                    tl.keys.push_back(key);
                }
                // The duration grows to the latest key of any timeline: with timelines ending at
                // 0.8 and 1.2 the animation lasts 1.2.
                anim.duration = std::max(anim.duration, SortKeys(tl.keys));
                anim.bones.push_back(std::move(tl));
            }
        }
    }

    // Attachment and color keys of a slot become separate timelines, so either can be present
    // without the other. Attachment keys carry no curve, because a name cannot be interpolated.
    void SlotTimelines(SkeletonAnimationData& anim, const json& map) {
        if (!map.is_object()) return;
        for (auto& [slotName, timelines] : map.items()) {
            int slot = data.FindSlot(slotName);
            if (slot < 0) {
                Warn("animation " + anim.name + " keys an unknown slot " + slotName);
                continue;
            }
            if (const json& keys = Member(timelines, "attachment"); keys.is_array() && !keys.empty()) {
                SkeletonAttachmentTimeline tl;
                tl.slot = slot;
                for (auto& k : keys) {
                    SkeletonAttachmentTimeline::Key key;
                    key.time = KeyTime(k);
                    Json::Read(k, "name", key.name); // null or absent hides the slot
                    tl.keys.push_back(std::move(key));
                }
                anim.duration = std::max(anim.duration, SortKeys(tl.keys));
                anim.attachments.push_back(std::move(tl));
            }
            if (const json& keys = Member(timelines, "color"); keys.is_array() && !keys.empty()) {
                SkeletonColorTimeline tl;
                tl.slot = slot;
                for (auto& k : keys) {
                    SkeletonColorTimeline::Key key;
                    key.time = KeyTime(k);
                    // A key without a readable color means white, not the slot's setup color.
                    key.color = ReadColor(k, "color", Color::white());
                    key.curve = ReadCurve(k);
                    tl.keys.push_back(key);
                }
                anim.duration = std::max(anim.duration, SortKeys(tl.keys));
                anim.colors.push_back(std::move(tl));
            }
        }
    }

    void Animations(const json& map) {
        if (!map.is_object()) return;
        for (auto& [name, a] : map.items()) {
            SkeletonAnimationData anim;
            anim.name = name;
            BoneTimelines(anim, Member(a, "bones"));
            SlotTimelines(anim, Member(a, "slots"));
            // Stored even when no timeline survived; it can still be found by name, with a
            // duration of 0.
            data.animations.push_back(std::move(anim));
        }
    }
};

// Failed loads return this instead of null: it has no bones, so Empty() is true, and `source`
// still tells where it came from.
std::shared_ptr<SkeletonData> EmptySkeleton(const std::string& source) {
    auto data = std::make_shared<SkeletonData>();
    data->source = source;
    return data;
}
} // namespace

std::shared_ptr<const SkeletonData> SkeletonData::FromText(const std::string& text,
                                                           const std::string& source) {
    json root = Json::Parse(text);
    // Text that does not parse shows up as a discarded value, which must be caught before FromJson
    // reports it as a wrong top level.
    if (root.is_discarded()) {
        Log::Error("[Skeleton] broken skeleton data " + source + ": not valid JSON");
        return EmptySkeleton(source);
    }
    return FromJson(root, source);
}

std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const nlohmann::json& root,
                                                           const std::string& source) {
    if (!root.is_object()) {
        Log::Error("[Skeleton] broken skeleton data " + source + ": the top level is not an object");
        return EmptySkeleton(source);
    }
    auto data = EmptySkeleton(source);
    // A JSON exception in any section throws away everything read so far, so callers get either
    // the whole result or an empty skeleton, not one cut off halfway.
    try {
        Reader r{*data};
        Json::Read(root, "pixelsPerUnit", data->pixelsPerUnit);
        // Written as a negated comparison so that a NaN is refused along with zero and negative
        // values; the division below needs a positive number.
        if (!(data->pixelsPerUnit > 0)) {
            r.Warn("pixelsPerUnit must be positive; using 100");
            data->pixelsPerUnit = 100;
        }
        r.inv = 1.0f / data->pixelsPerUnit;
        // The order matters: slots look up bones, and skins and animations look up slots. Reading
        // slots first would find no bones and skip each slot with a warning.
        r.Bones(Reader::Member(root, "bones"));
        r.Slots(Reader::Member(root, "slots"));
        r.Skins(Reader::Member(root, "skins"));
        r.Animations(Reader::Member(root, "animations"));
    } catch (const nlohmann::json::exception& e) {
        Log::Error("[Skeleton] broken skeleton data " + source + ": " + e.what());
        return EmptySkeleton(source);
    }
    return data;
}
