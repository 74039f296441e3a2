#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// `starfall events [--last N] [--summary] [--data-dir DIR]`; argv[0] is "events".
int RunEventsCommand(int argc, char** argv);
// The same over `args` (after "events"), printing to `out` and `err`.
int RunEvents(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
