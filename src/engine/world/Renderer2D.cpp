/*
 * Keeps a process-wide list of enabled renderers and a count of enabled sorting groups. Each
 * renderer remembers its index in the list, so disabling removes it without a search; index -1
 * means not listed. Enabling or disabling twice is harmless, which lets the destructors simply
 * disable again.
 */
#include "engine/world/Renderer2D.h"

namespace {
std::vector<Renderer2D*>& Registry() {
    static std::vector<Renderer2D*> list;
    return list;
}
int g_groups = 0;
} // namespace

const std::vector<Renderer2D*>& Renderer2D::activeRenderers() {
    return Registry();
}

Renderer2D::~Renderer2D() {
    Renderer2D::OnDisable();
}

void Renderer2D::OnEnable() {
    if (registryIndex_ >= 0) return;
    auto& list = Registry();
    registryIndex_ = static_cast<int>(list.size());
    list.push_back(this);
}

void Renderer2D::OnDisable() {
    visible_ = false;
    if (registryIndex_ < 0) return;
    auto& list = Registry();
    // Swap-remove: the pass sorts anyway.
    Renderer2D* last = list.back();
    list[static_cast<size_t>(registryIndex_)] = last;
    last->registryIndex_ = registryIndex_;
    list.pop_back();
    // Must come after the renumbering above, which writes to this same object when it is the last
    // entry.
    registryIndex_ = -1;
}

int SortingGroup::enabledCount() {
    return g_groups;
}

void SortingGroup::OnEnable() {
    if (!counted_) ++g_groups, counted_ = true;
}

void SortingGroup::OnDisable() {
    if (counted_) --g_groups, counted_ = false;
}

SortingGroup::~SortingGroup() {
    SortingGroup::OnDisable();
}
