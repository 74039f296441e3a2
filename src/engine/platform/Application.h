#pragma once
#include <string>

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};
enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

// Facts and requests about the running application.
class Application {
  public:
    // The persistent data folder: the folder named dataFolderName() in the XDG data home, unless
    // --data-dir says otherwise.
    static const std::string& persistentDataPath();
    static void persistentDataPath(std::string path);
    // Set from the engine's options, before the data folder is first asked for.
    static const std::string& dataFolderName();
    static void dataFolderName(std::string name);
    static const std::string& version();
    static int buildNumber();
    static const std::string& productName();
    static void productName(std::string name);
    static const std::string& identifier();
    static void identifier(std::string id);
    static RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }

    static int targetFrameRate();
    static void targetFrameRate(int fps);
    static int vSyncCount();
    static void vSyncCount(int count);

    // Opens http, https and mailto addresses with the desktop's handler; anything else is refused.
    static bool OpenURL(const std::string& url);
    // A modal error box for a player who started the game from a launcher and sees no terminal.
    // Works before any SDL start; false when no display can show it.
    static bool ShowErrorBox(const std::string& text);
    static void Quit();
    static bool quitRequested();
    static void ResetQuit();

    // LAN when a network interface other than loopback is up; --offline forces none.
    static NetworkReachability internetReachability();
    static void offline(bool value);
    static bool offline();

    // Addresses opened so far (tests read them; the desktop handler is not started under tests).
    static const std::string& lastOpenedUrl();
    static void openUrlsForReal(bool value);
};
