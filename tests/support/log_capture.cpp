/*
 * Collects log messages by installing a static function as the log callback, with the object
 * itself as user data to find its way back. Captures that overlap must end in reverse order, since
 * each puts back the callback it found. The text is copied into a string, so a message need not
 * outlive its delivery.
 */
#include "tests/support/log_capture.h"

LogCapture::LogCapture() : Previous(GetLogCallback())
{
    SetLogCallback(LogCallback{Receive, this});
}

LogCapture::~LogCapture()
{
    SetLogCallback(Previous);
}

void LogCapture::Receive(int32 Type, int32 Origin, const char *Message, void *UserData)
{
    static_cast<LogCapture *>(UserData)->Captured.push_back({Type, Origin, Message});
}

int LogCapture::Count(int32 Type) const
{
    int Result = 0;
    for (const CapturedLogMessage &Message : Captured)
    {
        Result += Message.Type == Type;
    }
    return Result;
}

int LogCapture::CountContaining(int32 Type, const std::string &Part) const
{
    int Result = 0;
    for (const CapturedLogMessage &Message : Captured)
    {
        Result += Message.Type == Type && Message.Text.find(Part) != std::string::npos;
    }
    return Result;
}

bool LogCapture::Contains(const std::string &Part) const
{
    for (const CapturedLogMessage &Message : Captured)
    {
        if (Message.Text.find(Part) != std::string::npos)
        {
            return true;
        }
    }
    return false;
}
