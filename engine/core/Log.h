#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

// The debug log. Lines go to every sink; stderr is the default sink.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    static void SetStderr(bool on);
    // Standard error shows lines from this level up (the sinks, a trace among them, get all).
    static void SetStderrLevel(LogLevel lowest);
};

// Collects log lines while alive, for tests.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    int Count(std::string_view text) const;
    int Errors() const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int sink_;
    bool quiet_;
};

} // namespace engine
