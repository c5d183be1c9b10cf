/*
 * Helpers that let tests run the game as a child process and put the file system into awkward
 * states. RunGame connects three pipes to the child, serves them in one loop and turns its end
 * into an exit code. The folder and limit types make their change in the constructor and undo it
 * in the destructor, so their lifetime is the stretch in which the condition holds.
 */
#include "support/TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// POSIX leaves this declaration to the program; it passes the test's environment on to the game.
extern char** environ;

namespace testsupport {

GameRun RunGame(const std::vector<std::string>& args, const std::string& input) {
    // In each pair, index 0 is the end to read from and index 1 the end to write to.
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) || pipe(outPipe) || pipe(errPipe))
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // Runs in the child after the three duplications. If the child kept the write end of its own
    // input pipe, it would never see the end of its input.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<std::string> all = {DRESSUP_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of the list above, which must not change until the
    // process has been started.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid;
    int rc = posix_spawn(&pid, DRESSUP_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends. While it held a write end of the output pipes, the reads
    // below would never reach the end of the data.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0)
        throw std::runtime_error("cannot start the game");

    // Feed and drain together so neither side blocks on a full pipe.
    GameRun run;
    size_t written = 0;
    // With nothing to send, the closed pipe tells the game at once that its input has ended.
    if (input.empty())
        close(inPipe[1]);
    bool inOpen = !input.empty(), outOpen = true, errOpen = true;
    // Runs until both outputs are closed, whether or not the input was fully taken.
    while (outOpen || errOpen) {
        std::vector<pollfd> fds;
        if (inOpen)
            fds.push_back({inPipe[1], POLLOUT, 0});
        if (outOpen)
            fds.push_back({outPipe[0], POLLIN, 0});
        if (errOpen)
            fds.push_back({errPipe[0], POLLIN, 0});
        poll(fds.data(), fds.size(), -1);
        for (auto& p : fds) {
            if (!p.revents)
                continue;
            if (p.fd == inPipe[1]) {
                ssize_t n = write(inPipe[1], input.data() + written, input.size() - written);
                if (n > 0)
                    written += size_t(n);
                // A write may take just part of the text, so the pipe is closed once the total is
                // reached, or when writing fails.
                if (n <= 0 || written == input.size()) {
                    close(inPipe[1]);
                    inOpen = false;
                }
                continue;
            }
            char buf[4096];
            ssize_t n = read(p.fd, buf, sizeof buf);
            if (n <= 0) {
                close(p.fd);
                (p.fd == outPipe[0] ? outOpen : errOpen) = false;
            } else {
                (p.fd == outPipe[0] ? run.out : run.err).append(buf, size_t(n));
            }
        }
    }
    // The game may close its outputs before it has read its whole input.
    if (inOpen)
        close(inPipe[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives its own code; death by a signal gives 128 plus its number, as in a
    // shell: signal 9 becomes 137.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dressup-test-XXXXXX").string();
    // Replaces the six X characters in the string itself, so the pattern holds the real name
    // afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // Errors go into the code and are dropped, because a destructor must not throw.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::vector<std::string> TempDir::Names(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
        std::string name = entry.path().filename().string();
        // True just for a match at position 0; an empty prefix accepts each entry.
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& p) : path(p) {
    // Permission bits do not stop root from writing, so root gets a read-only mount over the
    // folder.
    if (geteuid() != 0) {
        ok = chmod(path.c_str(), 0555) == 0;
        return;
    }
    if (mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return;
    mounted = true;
    // A second call is needed because Linux ignores the read-only flag while a bind mount is being
    // made.
    ok = mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // Asks for the mount first: it has to be removed even if making it read-only failed.
    if (mounted)
        umount2(path.c_str(), MNT_DETACH);
    else if (ok)
        chmod(path.c_str(), 0755);
}

FileSizeLimit::FileSizeLimit(long long bytes) {
    // Ignored, the signal no longer ends the process, and a write past the limit fails with an
    // error the code under test can handle.
    savedHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    saved[0] = static_cast<long long>(old.rlim_cur);
    saved[1] = static_cast<long long>(old.rlim_max);
    // Lowers the soft limit and keeps the hard one, so that the old value can be set again without
    // special rights.
    rlimit limit{static_cast<rlim_t>(bytes), old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit old{static_cast<rlim_t>(saved[0]), static_cast<rlim_t>(saved[1])};
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, savedHandler);
}

// Gives an empty string for a file that cannot be opened, the same as for an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace testsupport
