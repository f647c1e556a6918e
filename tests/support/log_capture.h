#ifndef TESSOM_TESTS_LOG_CAPTURE_H
#define TESSOM_TESTS_LOG_CAPTURE_H

// Records every message Log delivers while it lives (installed as the log
// callback; the previous callback is put back on destruction).

#include "rt/tessom_log.h"

#include <string>
#include <vector>

struct CapturedLogMessage
{
    int32 Type;
    int32 Origin;
    std::string Text;
};

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const std::vector<CapturedLogMessage> &Messages() const { return Captured; }
    // Messages of Type (any origin) and of Type whose text contains Part.
    int Count(int32 Type) const;
    int CountContaining(int32 Type, const std::string &Part) const;
    bool Contains(const std::string &Part) const;
    void Clear() { Captured.clear(); }

private:
    static void Receive(int32 Type, int32 Origin, const char *Message, void *UserData);
    LogCallback Previous;
    std::vector<CapturedLogMessage> Captured;
};

#endif
