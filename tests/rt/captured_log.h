#ifndef TESSOM_CAPTURED_LOG_H
#define TESSOM_CAPTURED_LOG_H

// Catches the log messages of one test through the log callback and puts the
// previous callback back afterwards.

#include "rt/tessom_log.h"

#include <string>
#include <vector>

struct CapturedMessage
{
    int32 Type;
    int32 Origin;
    std::string Text;
};

struct CapturedLog
{
    std::vector<CapturedMessage> Messages;
    LogCallback Previous;

    CapturedLog() : Previous(GetLogCallback())
    {
        LogCallback Callback = {&CapturedLog::Receive, this};
        SetLogCallback(Callback);
    }
    ~CapturedLog() { SetLogCallback(Previous); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    static void Receive(int32 Type, int32 Origin, const char *Message, void *UserData)
    {
        static_cast<CapturedLog *>(UserData)->Messages.push_back({Type, Origin, Message});
    }

    // The text after the "file(line): " prefix of message Index.
    std::string Body(size_t Index) const
    {
        const std::string &Text = Messages.at(Index).Text;
        size_t Colon = Text.find("): ");
        return Colon == std::string::npos ? Text : Text.substr(Colon + 3);
    }
};

#endif
