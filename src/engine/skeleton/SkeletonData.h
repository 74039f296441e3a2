#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Color.h"
#include "engine/skeleton/Matrix2x3.h"

// The authored, immutable side of a skeleton: bones, slots, skins and animations, loaded from
// JSON once per path and shared by every character that uses it. Lengths are stored in world
// units (the file's pixels divided by its pixelsPerUnit); image sizes and pivots stay in pixels.

// How a value travels from one key to the next.
struct SkeletonCurve {
    enum class Type { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1; // control points of a cubic from (0,0) to (1,1)

    // Eased fraction for a fraction of the time between the keys, both in 0..1.
    float Evaluate(float t) const;
};

struct SkeletonBoneData {
    std::string name;
    int parent = -1; // index of an earlier bone, -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    std::string attachment; // shown in the setup pose; empty: none
    Color color = Color::white();
};

struct SkeletonAttachmentData {
    std::string image; // asset path without extension, e.g. "art/character/b0_head"
    float x = 0, y = 0, rotation = 0;
    float width = 0, height = 0, pivotX = 0, pivotY = 0; // image pixels
    // Image pixels (y down, origin top-left) to bone space, pivot at the attachment's place.
    Matrix2x3 local;
};

struct SkeletonSkinData {
    std::string name;
    std::vector<std::map<std::string, SkeletonAttachmentData, std::less<>>> slots; // by slot index
    const SkeletonAttachmentData* Find(int slot, const std::string& attachment) const;
};

struct SkeletonBoneTimeline {
    enum class Kind { Rotate, Translate, Scale };
    struct Key {
        float time = 0;
        float x = 0, y = 0;  // rotate uses x
        SkeletonCurve curve; // towards the next key
    };
    int bone = 0;
    Kind kind = Kind::Rotate;
    std::vector<Key> keys;
};

struct SkeletonAttachmentTimeline {
    struct Key {
        float time = 0;
        std::string name; // empty: hide the slot
    };
    int slot = 0;
    std::vector<Key> keys;
};

struct SkeletonColorTimeline {
    struct Key {
        float time = 0;
        Color color = Color::white();
        SkeletonCurve curve;
    };
    int slot = 0;
    std::vector<Key> keys;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0; // time of the last key
    std::vector<SkeletonBoneTimeline> bones;
    std::vector<SkeletonAttachmentTimeline> attachments;
    std::vector<SkeletonColorTimeline> colors;
};

struct SkeletonData {
    std::string source; // the path or name it was read from, for log lines
    float pixelsPerUnit = 100;
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots;
    std::vector<SkeletonSkinData> skins; // "default" (if authored) is found by name like any other
    std::vector<SkeletonAnimationData> animations;

    int FindBone(const std::string& name) const;
    int FindSlot(const std::string& name) const;
    const SkeletonSkinData* FindSkin(const std::string& name) const;
    const SkeletonAnimationData* FindAnimation(const std::string& name) const;
    const SkeletonSkinData* DefaultSkin() const { return FindSkin("default"); }
    bool Empty() const { return bones.empty(); }

    // Loads "skeleton/character" (resource path without extension) once and shares it. A missing
    // or broken file logs one error naming it and yields an empty skeleton, also shared.
    static std::shared_ptr<const SkeletonData> Load(const std::string& path);
    static void ClearCache();
    // Parses JSON text; broken text logs one error naming `source` and gives an empty skeleton.
    static std::shared_ptr<const SkeletonData> FromText(const std::string& text, const std::string& source);
    static std::shared_ptr<const SkeletonData> FromJson(const nlohmann::json& root,
                                                        const std::string& source);
};
