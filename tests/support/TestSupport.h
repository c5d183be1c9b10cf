#pragma once
#include <string>
#include <vector>

namespace testsupport {

struct GameRun {
    int exitCode = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// Runs the game binary with these arguments (no shell), feeding `input` to its
// standard input, and waits for it.
GameRun RunGame(const std::vector<std::string>& args, const std::string& input = "");

// A fresh folder under the system's temporary folder, removed by the destructor.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    // Names in the folder that start with `prefix`, sorted.
    std::vector<std::string> Names(const std::string& prefix) const;

  private:
    std::string path;
};

// Makes a folder unwritable for the object's lifetime: by its mode for an ordinary user, by a read-only
// bind mount for root (whom modes do not stop). Ok() is false when neither can be done here.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const std::string& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    bool Ok() const { return ok; }

  private:
    std::string path;
    bool ok = false;
    bool mounted = false;
};

// Limits the size of any file this process (and what it starts) writes, as a nearly full disk does:
// writes past the limit fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;

  private:
    long long saved[2];
    void (*savedHandler)(int);
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

} // namespace testsupport
