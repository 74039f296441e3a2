#pragma once

class FiniteState;

// Payload of OnFSMStateUpdate (posted by value): the timed state and its progress.
struct MessageFSMUpdate {
    FiniteState* state = nullptr;
    float process = 0; // 0..1
    float elapsed = 0;
    float total = 0;
};
