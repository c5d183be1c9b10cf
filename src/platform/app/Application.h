#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class RuntimePlatform { Desktop, Android, IOS };

// Who the game is: the name players see (the window, the pictures), the name its messages to a
// terminal begin with, and the name of its data folder.
struct AppIdentity {
    std::string productName = "Game";
    std::string commandName = "game";
    std::string dataFolderName = "game";
};

// Process-wide services the game asks of its host: quitting, which platform it plays as, opening web
// addresses, and where files go. Main thread only, except Quit and IsQuitRequested, which any thread may
// call.
class Application {
  public:
    // Asks the frame loop to end cleanly after this frame (exit code 0). In a browser the page
    // is the game's to leave, not the game's to end: nothing happens.
    static void Quit();
    // The game runs in a web browser: it cannot quit, and a web page opens addresses in tabs.
    static bool InBrowser();
    static bool IsQuitRequested();
    static void ResetQuit();

    // Desktop unless `--platform android|ios` asks to take the phone paths.
    static RuntimePlatform GetPlatform();
    static void SetPlatform(RuntimePlatform platform);
    // "desktop", "android" or "ios", in any letter case.
    static std::optional<RuntimePlatform> ParsePlatform(std::string_view name);
    static const char* PlatformName(RuntimePlatform platform);

    // Given by the game before its App starts; a neutral one until then.
    static void SetIdentity(AppIdentity identity);
    static const AppIdentity& Identity();
    static std::string ProductName() { return Identity().productName; }

    // Logs the address and records it; in a windowed run hands it to the desktop's opener without
    // waiting for it. An empty address, one with control characters, or one starting with '-' (the
    // opener would read it as an option) is refused with a warning and not recorded.
    static void OpenURL(const std::string& url);
    // Every address accepted by OpenURL in this process, in order.
    static std::vector<std::string> OpenedURLs();
    static void ClearOpenedURLs();
    // Headless runs only log and record, never start a program.
    static void SetHeadless(bool headless);
    static bool IsHeadless();
    // The program OpenURL starts (found on PATH unless it contains a '/'); "xdg-open" by default,
    // "" restores that. It gets the address as its one argument.
    static void SetOpenerForTests(const std::string& program);
    // Collects openers that have finished, without waiting; OpenURL does this itself.
    static void ReapOpeners();
    // Waits until every opener started so far has finished (tests).
    static void WaitForOpeners();
    // At exit: collects finished openers and stops tracking the others without waiting, so that a slow
    // opener never holds the game's exit (they finish on their own once the game is gone).
    static void LeaveOpeners();

    // --data-dir if given, else $XDG_DATA_HOME/dressup, else ~/.local/share/dressup. Created on first use.
    static std::string DataFolder();
    // Overrides DataFolder; "" goes back to the environment's.
    static void SetDataFolder(const std::string& path);
    // Takes an exclusive lock on the data folder for the rest of the process, so that a second copy of the
    // game cannot write the same saved game. False, with the reason, when another copy holds it.
    static bool LockDataFolder(const std::string& folder, std::string& error);
    static void UnlockDataFolder();

    // $XDG_PICTURES_DIR, else ~/Pictures. Not created here.
    static std::string PicturesFolder();
};

} // namespace eng
