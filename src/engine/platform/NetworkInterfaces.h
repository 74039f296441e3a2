#pragma once

// True when a network interface other than loopback is up and running. Cheap (no traffic), so it
// can be asked every frame; it says nothing about whether a far host answers.
bool AnyNetworkInterfaceUp();
