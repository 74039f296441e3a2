/*
 * Copies the counter's four readings into labels each LateUpdate, taking the text from a table
 * built once.
 */
#include "game/ui/debug/FPSDisplay.h"

#include <algorithm>

#include "engine/ui/Text.h"
#include "game/ui/debug/FPSCounter.h"

const std::array<std::string, 100>& FPSDisplay::stringsFrom00To99() {
    static const std::array<std::string, 100> strings = [] {
        std::array<std::string, 100> s;
        for (int i = 0; i < 100; ++i)
            s[static_cast<size_t>(i)] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
        return s;
    }();
    return strings;
}

void FPSDisplay::Awake() {
    if (!fpsCounter) fpsCounter = GetComponent<FPSCounter>();
    if (coloring.size() >= 4) {
        // The first four entries colour the labels by position, in this order; with fewer entries
        // the labels keep their colour here.
        Text* labels[] = {highestFPSLabel.get(), averageFPSLabel.get(), lowestFPSLabel.get(),
                          currentFPSLabel.get()};
        for (size_t i = 0; i < 4; ++i)
            if (labels[i]) labels[i]->color = coloring[i].color;
    }
}

void FPSDisplay::LateUpdate() {
    FPSCounter* counter = fpsCounter.get();
    if (!counter) return;
    Display(highestFPSLabel.get(), counter->HighestFPS);
    Display(averageFPSLabel.get(), counter->AverageFPS);
    Display(lowestFPSLabel.get(), counter->LowestFPS);
    Display(currentFPSLabel.get(), counter->CurentFPS);
}

void FPSDisplay::Display(Text* label, int fps) {
    if (!label) return;
    // Just the text is clamped: 144 shows as "99", yet is compared with the thresholds as 144.
    label->text = stringsFrom00To99()[static_cast<size_t>(std::clamp(fps, 0, 99))];
    if (!updateColor) return;
    // With thresholds 60 and 30, a reading of 45 takes the second; below 30 the colour stays as it
    // was.
    for (const FPSColor& entry : coloring) {
        if (entry.minimumFPS <= fps) {
            label->color = entry.color;
            return;
        }
    }
}
