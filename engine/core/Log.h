// The engine log: printf-style lines to standard error, capturable in tests.
#pragma once

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go (standard error when empty). Returns the previous sink.
LogSink setLogSink(LogSink sink);

// Collects log lines while alive; restores the previous sink when destroyed.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const { return text_; }
    bool contains(const std::string& piece) const { return text_.find(piece) != std::string::npos; }
    void clear() { text_.clear(); }

  private:
    std::string text_;
    LogSink previous_;
};

}  // namespace engine
