// The log: counting, formatting into static buffers, delivery to the log file
// and the callback.

#include "rt/tessom_log.h"

#include "rt/tessom_file_writer.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_format.h"
#include "rt/tessom_platform.h"
#include "rt/tessom_string.h"

#include <cstdarg>

enum
{
    LogFileNameCapacity = 512,
    LogBufferSize = 32768,
    // Messages raised while another is being delivered (by the log file's
    // open, say, or by the callback) get buffers of their own, so the text
    // being delivered stays intact. Deeper nesting is only counted.
    LogNestedBufferCount = 3
};

static char LogFileName[LogFileNameCapacity];
static LogCallback CurrentCallback;
static int32 TypeCounts[LogMessageTypeCount];
static int32 OriginCounts[LogOriginCount];
static int32 MostSevereType;
static char MostSevereMessage[LogBufferSize];
static char OtherMessage[LogBufferSize];
static char NestedMessages[LogNestedBufferCount][LogBufferSize];
static int32 DeliveryDepth;
static bool32 LogFileGuardOpen = true;
static bool32 EchoOn;

// Whether a message that is not the most severe yet is delivered at all.
static bool32 MessagesAreWanted(void)
{
    return LoggingIsActive() || EchoOn;
}

static void CountMessage(int32 Type, int32 Origin)
{
    if (Type >= 0 && Type < LogMessageTypeCount)
    {
        ++TypeCounts[Type];
    }
    if (Origin >= 0 && Origin < LogOriginCount)
    {
        ++OriginCounts[Origin];
    }
}

static char *ChooseMessageBuffer(int32 Type)
{
    bool32 MoreSevere = Type > MostSevereType && Type < LogMessageTypeCount;
    if (MoreSevere)
    {
        MostSevereType = Type;
    }
    if (DeliveryDepth > 0)
    {
        bool32 Wanted = MoreSevere || MessagesAreWanted();
        return Wanted && DeliveryDepth <= LogNestedBufferCount ? NestedMessages[DeliveryDepth - 1] : nullptr;
    }
    if (MoreSevere)
    {
        return MostSevereMessage;
    }
    return MessagesAreWanted() ? OtherMessage : nullptr;
}

void Log(int32 Type, int32 Origin, const char *Format, ...)
{
    CountMessage(Type, Origin);
    if (Type == LogCountOnly)
    {
        return;
    }
    char *Buffer = ChooseMessageBuffer(Type);
    if (!Buffer)
    {
        return;
    }
    va_list Arguments;
    va_start(Arguments, Format);
    int32 Length = FormatTextV(LogBufferSize, Buffer, Format, Arguments);
    va_end(Arguments);

    ++DeliveryDepth;
    WriteLogMessage(Type, Origin, Buffer, Length);
    --DeliveryDepth;
}

void WriteLogMessage(int32 Type, int32 Origin, const char *Message, int32 Length)
{
    if (LogFileName[0] && LogFileGuardOpen)
    {
        LogFileGuardOpen = false;
        FileWriter *Writer = OpenFileWriter(LogFileName, false);
        if (Writer)
        {
            FileWriterSeekEnd(Writer, 0);
            FileWriterWrite(Writer, Length > 0 ? (uint32)Length : 0, Message);
            FileWriterWrite(Writer, 1, "\n");
            CloseFileWriter(Writer);
        }
        LogFileGuardOpen = true;
    }
    if (CurrentCallback.Function)
    {
        CurrentCallback.Function(Type, Origin, Message, CurrentCallback.UserData);
    }
    else if (EchoOn)
    {
        PlatformWriteStandardError(Message, Length > 0 ? (uint32)Length : 0);
        PlatformWriteStandardError("\n", 1);
    }
}

void SetLogEcho(bool32 On)
{
    EchoOn = On;
}

bool32 LogEchoIsOn(void)
{
    return EchoOn;
}

void EchoLogText(const char *Text)
{
    if (!EchoOn || !Text)
    {
        return;
    }
    for (const char *Run = Text; *Run;)
    {
        const char *End = Run;
        while (*End && *End != '\r')
        {
            ++End;
        }
        PlatformWriteStandardError(Run, (uint32)(End - Run));
        Run = *End ? End + 1 : End;
    }
}

bool32 SetLogFileName(const char *FileName, bool32 Erase)
{
    if (!FileName)
    {
        LogFileName[0] = 0;
        return true;
    }
    StringEquals(LogFileName, LogFileNameCapacity, FileName);
    if (!LogFileName[0])
    {
        return true;
    }
    // A FIFO or device would block or swallow every line: refused for good,
    // not tried again at every message.
    if (IsNonRegularFile(LogFileName))
    {
        LogFileName[0] = 0;
        Log(LogError, LogOriginFileFormat, "%s(%d): The log file %s is not a regular file; nothing is logged to it",
            __FILE__, __LINE__, FileName);
        return false;
    }
    // The name later lines go to, which is FileName unless it was cut.
    FileWriter *Writer = OpenFileWriter(LogFileName, Erase);
    if (!Writer)
    {
        return false;
    }
    CloseFileWriter(Writer);
    return true;
}

LogCallback GetLogCallback(void)
{
    return CurrentCallback;
}

void SetLogCallback(LogCallback Callback)
{
    CurrentCallback = Callback;
}

bool32 LoggingIsActive(void)
{
    return LogFileName[0] != 0 || CurrentCallback.Function != nullptr;
}

int32 GetLogMessageCount(int32 Type)
{
    return Type >= 0 && Type < LogMessageTypeCount ? TypeCounts[Type] : 0;
}

int32 GetLogOriginCount(int32 Origin)
{
    return Origin >= 0 && Origin < LogOriginCount ? OriginCounts[Origin] : 0;
}
