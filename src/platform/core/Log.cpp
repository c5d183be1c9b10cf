#include "platform/core/Log.h"

#include <cstdio>
#include <map>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool terminal = false;
    std::FILE* file = nullptr;
    std::vector<LogEntry> history;
};

LogState& State() {
    static LogState state;
    return state;
}

// Keeps `dump log` useful in a long session without growing without bound.
constexpr size_t MAX_HISTORY = 20000;

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogEntry entry{level, std::string(text)};
    std::vector<Sink> sinks;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.history.size() >= MAX_HISTORY) s.history.erase(s.history.begin(), s.history.begin() + MAX_HISTORY / 2);
        s.history.push_back(entry);
        if (s.terminal) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), entry.text.c_str());
        if (s.file) {
            std::fprintf(s.file, "[%s] %s\n", LogLevelName(level), entry.text.c_str());
            std::fflush(s.file);
        }
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(entry);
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
    if (s.file) std::fclose(s.file);
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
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
        std::lock_guard lock(mutex);
        entries.push_back(e);
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(mutex);
    return entries;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (auto& e : entries)
        if (e.level == level) out.push_back(e.text);
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex);
    entries.clear();
}

} // namespace eng
