#include "platform/app/Application.h"

#include "platform/core/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/Web.h"
#endif

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is passed to posix_spawnp so that the opener
// inherits the game's environment, which a desktop program needs to find its session.
extern char** environ;

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* DEFAULT_OPENER = "xdg-open";

// A started child that has not been collected yet. The address is kept only so that a later
// warning can say which one failed.
struct Opener {
    pid_t pid;
    std::string url;
};

struct AppState {
    RuntimePlatform platform = RuntimePlatform::Desktop;
    bool headless = false;
    std::string opener = DEFAULT_OPENER;
    std::vector<std::string> openedUrls;
    std::vector<Opener> running;
    // Empty means the environment decides; see DataFolder.
    std::string dataFolderOverride;
    // The data folder last made sure of, so that it is created once, not on every call.
    std::string createdDataFolder;
    // Descriptor that holds the lock, or -1 for none. Zero is a valid descriptor, so tests must
    // use >= 0.
    int dataFolderLock = -1;
};

// Built on the first call, so code that runs during static initialisation can use it without
// depending on the order of source files.
AppState& State() {
    static AppState state;
    return state;
}

// Quit may come from the advertising SDK's thread.
std::atomic<bool> quitRequested{false};

bool IsControl(char c) {
    // Plain char may be signed; without the cast, bytes of UTF-8 letters would be negative and
    // count as control characters. 0xC3 becomes 195 and passes.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// An address for a log line, with control characters shown as \xNN so it cannot break the line.
std::string Printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (IsControl(c)) {
            // Four visible characters and the terminator, as in \x0a, fit with room to spare.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Returns null when the address may be opened, otherwise a fixed text that completes the warning
// in OpenURL. The empty test has to come before url[0] is looked at.
const char* RefusalReason(const std::string& url) {
    if (url.empty())
        return "it is empty";
    for (char c : url)
        if (IsControl(c))
            return "it contains control characters";
    if (url[0] == '-')
        return "it starts with '-'";
    return nullptr;
}

void ReportFinished(const Opener& opener, int status) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    // waitpid is called without asking for stopped children, so a status that is not a normal exit
    // means a signal ended the process.
    const std::string how = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                              : "was ended by signal " + std::to_string(WTERMSIG(status));
    Log::Warning("Application: the opener for " + opener.url + " " + how);
}

// Starts the opener with the address as its only argument: no shell, so nothing in it is interpreted.
void Spawn(AppState& s, const std::string& url) {
#ifdef __EMSCRIPTEN__
    // A new tab, opened within the tap that asked for it.
    (void)s;
    web::OpenInNewTab(url);
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Keeps the opener off the terminal the game may have been started from.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Nothing the game holds open (its log, the store, fonts) is the opener's: whatever a library
    // opened without close-on-exec is closed here too.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attr, &mask);
    // Ignored signals would stay ignored in the child; give it the usual ones.
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string program = s.opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("Application: cannot start " + program + " to open " + url + ": " + std::strerror(rc));
        return;
    }
    s.running.push_back({pid, url});
#endif
}

// Collects finished openers; with wait set, waits for each.
void Collect(bool wait) {
    auto& running = State().running;
    // The loop header has no step: a running opener advances the iterator by hand, and a finished
    // one is erased, which yields the next.
    for (auto it = running.begin(); it != running.end();) {
        int status = 0;
        pid_t got;
        do {
            // Waits for this pid and not for any child, so the exit status of a process started
            // elsewhere in the game is not swallowed. With WNOHANG the result is 0 while the
            // opener still runs.
            got = ::waitpid(it->pid, &status, wait ? 0 : WNOHANG);
        } while (got < 0 && errno == EINTR);
        if (got == 0) {
            ++it;
            continue;
        }
        // got < 0: someone else reaped it (SIGCHLD ignored, say); nothing to report.
        if (got == it->pid)
            ReportFinished(*it, status);
        it = running.erase(it);
    }
}

// HOME wins when it is set and not empty, then the user's entry in the password database, then
// /tmp, so callers always get some path.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

// XDG variables count only when they hold an absolute path.
std::optional<std::string> XdgFolder(const char* variable) {
    const char* value = std::getenv(variable);
    // The test on the first character also covers a variable that is set but empty, whose first
    // character is the terminator.
    if (!value || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

} // namespace

void Application::Quit() {
    if (InBrowser()) {
        Log::Info("Application: a web page does not quit; the game goes on");
        return;
    }
    quitRequested = true;
}

bool Application::InBrowser() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return false;
#endif
}

bool Application::IsQuitRequested() {
    return quitRequested;
}

void Application::ResetQuit() {
    quitRequested = false;
}

RuntimePlatform Application::GetPlatform() {
    return State().platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}

std::optional<RuntimePlatform> Application::ParsePlatform(std::string_view name) {
    std::string lower(name);
    // Lowers a copy, so "iOS" matches "ios". The cast is needed because tolower is undefined for
    // negative values.
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "desktop")
        return RuntimePlatform::Desktop;
    if (lower == "android")
        return RuntimePlatform::Android;
    if (lower == "ios")
        return RuntimePlatform::IOS;
    return std::nullopt;
}

const char* Application::PlatformName(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::Desktop:
        return "desktop";
    case RuntimePlatform::Android:
        return "android";
    case RuntimePlatform::IOS:
        return "ios";
    }
    // Reached only by a value outside the enum, for instance one made by a cast.
    return "desktop";
}

static AppIdentity& IdentityStore() {
    static AppIdentity identity;
    return identity;
}

void Application::SetIdentity(AppIdentity identity) {
    IdentityStore() = std::move(identity);
}

const AppIdentity& Application::Identity() {
    return IdentityStore();
}

void Application::OpenURL(const std::string& url) {
    auto& s = State();
    if (const char* reason = RefusalReason(url)) {
        Log::Warning("Application: not opening address \"" + Printable(url) + "\": " + reason);
        return;
    }
    Log::Info("Application: opening address " + url);
    // Recorded before the headless test, so a run without a window can still be asked which
    // addresses the game tried to open.
    s.openedUrls.push_back(url);
    if (s.headless)
        return;
    // Clears away openers that have ended since the last call; otherwise they would stay as zombie
    // processes.
    Collect(false);
    Spawn(s, url);
}

std::vector<std::string> Application::OpenedURLs() {
    return State().openedUrls;
}

void Application::ClearOpenedURLs() {
    State().openedUrls.clear();
}

void Application::SetHeadless(bool headless) {
    State().headless = headless;
}

bool Application::IsHeadless() {
    return State().headless;
}

void Application::SetOpenerForTests(const std::string& program) {
    State().opener = program.empty() ? DEFAULT_OPENER : program;
}

void Application::ReapOpeners() {
    Collect(false);
}

void Application::WaitForOpeners() {
    Collect(true);
}

void Application::LeaveOpeners() {
    Collect(false);
    // Forgets the pids of those still running, so a later WaitForOpeners no longer waits for them.
    State().running.clear();
}

bool Application::LockDataFolder(const std::string& folder, std::string& error) {
    auto& s = State();
    // The old lock has to go first: flock ties a lock to one opening of the folder, so locking the
    // same folder again through a new descriptor would clash with our own. If the new lock then
    // fails, none is held.
    UnlockDataFolder();
    // The folder itself is locked, so that a read-only folder needs no lock file; close-on-exec, so that
    // an opener still running after the game has quit does not keep holding it.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a taken lock fail at once instead of holding up the start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, and the message below depends on it.
        const int saved = errno;
        ::close(fd);
        error = saved == EWOULDBLOCK ? "another copy of the game is already using the data folder " + folder
                                     : "cannot lock the data folder " + folder + ": " + std::strerror(saved);
        return false;
    }
    // The descriptor must stay open, because closing it gives up the lock.
    s.dataFolderLock = fd;
    return true;
}

void Application::UnlockDataFolder() {
    auto& s = State();
    if (s.dataFolderLock >= 0)
        ::close(s.dataFolderLock);
    s.dataFolderLock = -1;
}

std::string Application::DataFolder() {
    auto& s = State();
    std::string folder;
    if (!s.dataFolderOverride.empty())
        folder = s.dataFolderOverride;
    else if (auto xdg = XdgFolder("XDG_DATA_HOME"))
        folder = (fs::path(*xdg) / Identity().dataFolderName).string();
    else
        folder = (fs::path(HomeFolder()) / ".local" / "share" / Identity().dataFolderName).string();
    if (folder != s.createdDataFolder) {
        std::error_code error;
        fs::create_directories(folder, error);
        std::error_code ignored;
        if (error || !fs::is_directory(folder, ignored))
            Log::Error("Application: cannot create the data folder " + folder + ": " +
                       (error ? error.message() : "something else is in its place"));
        s.createdDataFolder = folder;
    }
    return folder;
}

// Only stores the path. The folder is created by the next DataFolder call, and a lock already held
// stays on the old folder.
void Application::SetDataFolder(const std::string& path) {
    State().dataFolderOverride = path;
}

std::string Application::PicturesFolder() {
    if (auto xdg = XdgFolder("XDG_PICTURES_DIR"))
        return *xdg;
    return (fs::path(HomeFolder()) / "Pictures").string();
}

} // namespace eng
