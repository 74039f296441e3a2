#pragma once
#include <ostream>
#include <string>
#include <vector>

// `starfall save ...`: dump a save file as JSON, write one from JSON, or check that one reads.
// `args` starts after "save". Exit codes: 0 done, 1 failed (the reason on `err`), 2 misuse.
struct SaveTool {
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
