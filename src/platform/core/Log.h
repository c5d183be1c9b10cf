#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
    bool operator==(const LogEntry&) const = default;
};

// The game's one log. Safe to call from any thread (the advertising SDK logs from its own).
class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    using Sink = std::function<void(const LogEntry&)>;
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static void EnableTerminal(bool on);
    // Appends to the file; returns false when it cannot be opened. A file that reaches the rotation size
    // becomes <path>.1 (replacing the older one) and a new file starts.
    static bool OpenFile(const std::string& path);
    static constexpr long long DEFAULT_ROTATE_BYTES = 4 << 20;
    // Rotation size in bytes, smaller in tests; 0 restores the default.
    static void SetRotateBytes(long long bytes);
    static void CloseFile();

    // Everything written since start (or the last ClearHistory), for `dump log`.
    static std::vector<LogEntry> History();
    static void ClearHistory();
};

// Collects log lines for the lifetime of the object; tests assert on them.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Texts(LogLevel level) const;
    std::vector<std::string> Errors() const { return Texts(LogLevel::Error); }
    std::vector<std::string> Warnings() const { return Texts(LogLevel::Warning); }
    void Clear();

  private:
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
    int sinkId;
};

} // namespace eng
