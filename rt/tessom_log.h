#ifndef TESSOM_LOG_H
#define TESSOM_LOG_H

// The log: every diagnostic of the system goes through Log, which counts the
// message and hands the formatted text to the log file and the LogCallback.
// Every format begins with "%s(%d): " followed by the caller's __FILE__ and
// __LINE__; Log adds nothing of its own to the text.

#include "rt/tessom_types.h"

enum LogMessageType
{
    LogCountOnly = 0,
    LogWarning = 2,
    LogError = 3,
    LogMessageTypeCount = 4
};

enum LogOrigin
{
    LogOriginWin32 = 2,
    LogOriginExportOperation = 5,
    LogOriginMaya = 6,
    LogOriginFileBuilder = 8,
    LogOriginFileFormat = 9,
    LogOriginExporter = 10,
    LogOriginCompressor = 11,
    LogOriginString = 12,
    LogOriginVertexData = 14,
    LogOriginTriTopology = 15,
    LogOriginSkeletonBuilder = 17,
    LogOriginTexture = 20,
    LogOriginBSpline = 21,
    LogOriginPointerHash = 22,
    LogOriginBasisConversion = 38,
    LogOriginMemory = 40,
    LogOriginVoxelGrid = 42,
    LogOriginImageWriter = 43,
    LogOriginCount = 45
};

typedef void LogCallbackFunction(int32 Type, int32 Origin, const char *Message, void *UserData);

struct LogCallback
{
    LogCallbackFunction *Function;
    void *UserData;
};

// Counts the message by type and origin; unless Type is 0, formats it (into
// static buffers, never allocating) and hands it to WriteLogMessage when it
// is more severe than every message before it or when logging is active.
// A message raised while another is being delivered gets a buffer of its
// own, so the text being delivered is never overwritten.
void Log(int32 Type, int32 Origin, const char *Format, ...);
// Sets the log file (null or an empty name clears it; a name is cut to 511
// characters with the string overflow warning). Opens it once, emptying it
// when Erase; false when it cannot be opened (the name stays set). A name
// of something other than a regular file (a FIFO, a device, a directory) is
// refused with an error naming it and leaves no log file set.
bool32 SetLogFileName(const char *FileName, bool32 Erase);
LogCallback GetLogCallback(void);
// Installs Callback; a null Function removes it.
void SetLogCallback(LogCallback Callback);
// True when a log file name is set or a callback is installed.
bool32 LoggingIsActive(void);
// Appends Message and "\n" to the log file (opened and closed per line) and
// calls the callback; used by Log only.
void WriteLogMessage(int32 Type, int32 Origin, const char *Message, int32 Length);

// The echo of batch use, where no window shows the log: while it is on,
// every warning and error that no callback receives is also written to the
// standard error stream as it is logged, one line each, and EchoLogText
// writes what a window shows of the log instead (the progress window's pane
// lines), carriage returns dropped. Off at start.
void SetLogEcho(bool32 On);
bool32 LogEchoIsOn(void);
void EchoLogText(const char *Text);

// Messages counted so far of one type or origin; 0 outside their ranges.
int32 GetLogMessageCount(int32 Type);
int32 GetLogOriginCount(int32 Origin);

// Logs the thread's last platform error, if any, with the failing call's name
// and the system's text for it (error when IsError, else warning; origin 2).
void ReportWin32Error(bool32 IsError, const char *SourceFile, int32 SourceLine, const char *FunctionName);

#endif
