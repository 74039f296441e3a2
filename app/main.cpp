#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "SaveCommands.h"
#include "content/Content.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "save") return RunSaveCommand(argc - 1, argv + 1);
    if (!args.empty() && args[0] == "author") return RunAuthorCommand(argc - 1, argv + 1);
    CommandLine cl = ParseCommandLine(args);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "starfall: %s\nTry 'starfall --help'.\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("%s %s (build %d)\n", Application::productName().c_str(), Application::version().c_str(),
                    Application::buildNumber());
        return 0;
    }
    // Nobody looks at a headless fast run: draw only what a screenshot needs.
    if (cl.options.headless && cl.options.fast) cl.options.renderOnlyWhenNeeded = true;
    // A developer scene runs on its own: the game's root would swap it out for the menu.
    if (!cl.options.extraScene.empty()) cl.options.rootScene = "DeveloperRoot";
    RegisterContent();
    Engine engine(cl.options);
    AttachRuntimeSystems(engine);
    return engine.Run();
}
