#include "platform/core/Log.h"

#include <cstdio>
#include <map>
#include <sys/stat.h>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool terminal = false;
    std::FILE* file = nullptr;
    std::string filePath;
    // Counted here as lines are written, so that Write need not ask the file system for the size
    // each time.
    long long fileBytes = 0;
    long long rotateBytes = Log::DEFAULT_ROTATE_BYTES;
    std::vector<LogEntry> history;
};

LogState& State() {
    // Created on first use, so code that logs during static initialization finds it ready.
    static LogState state;
    return state;
}

// Keeps `dump log` useful in a long session without growing without bound.
constexpr size_t MAX_HISTORY = 20000;

// Longer lines are cut: a log line says what happened, and outside text (a look's name, a stored
// value) must not make one line of megabytes that no rotation can bound.
constexpr size_t MAX_LINE_BYTES = 4096;

// The length of the UTF-8 sequence at text[i] and its code point, or 0 when it is not a valid one.
size_t Utf8At(const std::string& text, size_t i, char32_t& cp) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = b(i);
    size_t n = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
    if (n == 0 || lead > 0xf4 || i + n > text.size())
        return 0;
    cp = lead & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        return 0;
    return n;
}

// One line per entry: control characters (a newline in a stored text, say), the C1 controls and
// Unicode's own line and paragraph separators are shown as \xNN or \uNNNN, as is any byte that is
// not UTF-8, so that outside text can never start a line of its own or steer a terminal.
std::string OneLine(LogLevel level, const std::string& text) {
    std::string line = "[";
    line += LogLevelName(level);
    line += "] ";
    const size_t start = line.size();
    size_t i = 0;
    char escaped[16];
    while (i < text.size() && line.size() - start < MAX_LINE_BYTES) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < 0x80) {
            if (u < 0x20 || u == 0x7f) {
                std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
                line += escaped;
            } else {
                line += text[i];
            }
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t n = Utf8At(text, i, cp);
        if (n == 0) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
            line += escaped;
            ++i;
        } else if (cp <= 0x9f || cp == 0x2028 || cp == 0x2029) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(cp));
            line += escaped;
            i += n;
        } else {
            line.append(text, i, n);
            i += n;
        }
    }
    if (i < text.size())
        line += "... (" + std::to_string(text.size() - i) + " more bytes)";
    line += '\n';
    return line;
}

long long FileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// The current file becomes <path>.1 (the one before it goes) and a new one starts, so that the log
// keeps the last two files and never grows without bound. Called with the state locked.
void Rotate(LogState& s) {
    if (s.file)
        std::fclose(s.file);
    std::rename(s.filePath.c_str(), (s.filePath + ".1").c_str());
    s.file = std::fopen(s.filePath.c_str(), "ae");
    s.fileBytes = 0;
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogEntry entry{level, std::string(text)};
    std::vector<Sink> sinks;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Drops the oldest half in one go, so the costly shift of the vector happens once per
        // 10000 entries rather than on every write. At 20000 entries the first 10000 go, and the
        // push leaves 10001.
        if (s.history.size() >= MAX_HISTORY)
            s.history.erase(s.history.begin(), s.history.begin() + MAX_HISTORY / 2);
        s.history.push_back(entry);
        if (s.terminal || s.file) {
            const std::string line = OneLine(level, entry.text);
            if (s.terminal)
                std::fputs(line.c_str(), stderr);
            if (s.file) {
                // Rotates before the line that would pass the limit, so no line is split between
                // files. With a limit of 100 and 90 bytes written, a 10-byte line still fits and
                // an 11-byte one rotates. An empty file is never rotated, so a line longer than
                // the limit is written whole.
                if (s.fileBytes > 0 && s.fileBytes + static_cast<long long>(line.size()) > s.rotateBytes)
                    Rotate(s);
                // Checked again because Rotate leaves a null file when the new one cannot be
                // opened.
                if (s.file) {
                    std::fputs(line.c_str(), s.file);
                    // Flushed per line, so the entry has left the process's buffer if the program
                    // aborts next, as Assert::Fail does.
                    std::fflush(s.file);
                    s.fileBytes += static_cast<long long>(line.size());
                }
            }
        }
        // Copied so that the sinks run without the lock: a sink may then log, or add and remove
        // sinks, without deadlock.
        for (auto& [id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    for (auto& sink : sinks)
        sink(entry);
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

void Log::EnableTerminal(bool on) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.terminal = on;
}

bool Log::OpenFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.filePath = path;
    s.file = std::fopen(path.c_str(), "ae");
    s.fileBytes = s.file ? FileSize(path) : 0;
    if (s.file && s.fileBytes >= s.rotateBytes)
        Rotate(s);
    return s.file != nullptr;
}

void Log::SetRotateBytes(long long bytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.rotateBytes = bytes > 0 ? bytes : DEFAULT_ROTATE_BYTES;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
}

std::vector<LogEntry> Log::History() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.history;
}

void Log::ClearHistory() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.history.clear();
}

LogCapture::LogCapture() {
    sinkId = Log::AddSink([this](const LogEntry& e) {
        // Sinks run outside the log's lock, on whichever thread wrote the entry, so the list needs
        // a mutex of its own.
        std::lock_guard lock(mutex);
        entries.push_back(e);
    });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex);
    return entries;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (auto& e : entries)
        if (e.level == level)
            out.push_back(e.text);
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    entries.clear();
}

} // namespace eng
