#pragma once

// True when a network interface other than loopback is up and running. No traffic, and the
// kernel is asked at most every quarter of a second of real time, so it can be asked every
// frame; it says nothing about whether a far host answers.
bool AnyNetworkInterfaceUp();
