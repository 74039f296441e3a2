#pragma once

// Delivery bands of the event bus, in delivery order.
enum class DispatcherType {
    Early = 0,
    Normal = 1,
    Late = 2,
};
