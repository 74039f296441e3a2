#pragma once
#include <ostream>
#include <string>
#include <vector>

// `starfall author [--assets DIR] CATALOGUE COMMAND [ARGS]`: the content author's commands,
// each rewriting a catalogue under DIR/data/ (default: the assets folder). `args` starts after
// "author". Exit codes: 0 done, 1 failed (the reason on `err`), 2 misuse.
struct AuthorTool {
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
