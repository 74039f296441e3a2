#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "EventsCommand.h"
#include "SaveCommands.h"
#include "Startup.h"
#include "content/Content.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/RendererChoice.h"
#include "game/data/DataServices.h"
#include "game/ui/manager/UIManager.h"
#include "services/CloudSetup.h"
#include "services/CrashReport.h"
#include "services/RemoteConfig.h"

namespace {
int Refuse(const std::string& line) {
    std::fprintf(stderr, "starfall: %s\n", line.c_str());
    return 2;
}

// The second game on a data folder says so on the terminal, in the folder's log and, for a player
// who started it from a launcher, in a message box; then it leaves the folder to the first.
int RefuseBusyFolder(const std::string& line, const std::string& folder, const EngineOptions& options) {
    std::fprintf(stderr, "starfall: %s\n", line.c_str());
    Log::SetConsoleEnabled(false);
    Log::OpenFile(folder + "/" + options.logFileName);
    Log::Error(line);
    Log::CloseFile();
    Log::SetConsoleEnabled(true);
    if (!options.headless) Application::ShowErrorBox(options.productName + " is already running.\n\n" + line);
    return 3;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "save") return RunSaveCommand(argc - 1, argv + 1);
    if (!args.empty() && args[0] == "author") return RunAuthorCommand(argc - 1, argv + 1);
    if (!args.empty() && args[0] == "events") return RunEventsCommand(argc - 1, argv + 1);
    CommandLine cl = ParseCommandLine(args);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "starfall: %s\nTry 'starfall --help'.\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    auto& options = cl.options;
    // The version line, the error box and the default data folder carry the game's name.
    Application::productName(options.productName);
    Application::identifier(options.identifier);
    Application::dataFolderName(options.dataFolderName);
    if (cl.version) {
        // The build number is the one the save file is stamped with.
        std::printf("%s %s (build %d)\n", Application::productName().c_str(), Application::version().c_str(),
                    UIManager::BundleVersion());
        return 0;
    }
    // The OpenGL probe runs in a child while the game boots, so its driver stays out of the game;
    // forked now, before any thread, lock or window exists. Without a GPU there is nothing to ask.
    if (!options.headless && options.renderer == RendererChoice::Auto && !std::getenv("SDL_RENDER_DRIVER")) {
        if (!GpuDevicePresent())
            options.renderer = RendererChoice::NoGpu;
        else if (StartGlProbeApart())
            options.renderer = RendererChoice::Probed;
    }
    // Everything a run needs from the file system is checked before it starts.
    if (!options.dataDir.empty()) Application::persistentDataPath(options.dataDir);
    const std::string folder = Application::persistentDataPath();
    if (auto line = PrepareDataFolder(folder); !line.empty()) return Refuse(line);
    CrashReport::InstallHandlers(folder, Application::version(), UIManager::BundleVersion());
    if (!options.report.empty())
        if (auto line = CheckOutputTarget("--report", options.report); !line.empty()) return Refuse(line);
    for (const auto& shot : options.screenshots)
        if (auto line = CheckOutputTarget("--screenshot", shot.first); !line.empty()) return Refuse(line);
    std::string lockLine;
    FolderLock lock = LockDataFolder(folder, lockLine);
    if (lock == FolderLock::Busy) return RefuseBusyFolder(lockLine, folder, options);

    // Nobody looks at a headless fast run: draw only what a screenshot needs.
    if (options.headless && options.fast) options.renderOnlyWhenNeeded = true;
    // A developer scene runs on its own: the game's root would swap it out for the menu.
    if (!options.extraScene.empty()) options.rootScene = "DeveloperRoot";
    RegisterContent();
    // The save's version stamps use the build number the boot compares them with.
    DataServices::bundleVersion = [] { return UIManager::BundleVersion(); };
    Engine engine(options);
    CloudServices::InstallDefaults(folder, {ReadRemoteConfigAddress()});
    if (lock == FolderLock::Unavailable) Log::Warning(lockLine);
    AttachRuntimeSystems(engine, cl.game);
    return engine.Run();
}
