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

void Log(int32 Type, int32 Origin, const char *Format, ...);
bool32 SetLogFileName(const char *FileName, bool32 Erase);
LogCallback GetLogCallback(void);
void SetLogCallback(LogCallback Callback);
bool32 LoggingIsActive(void);
void WriteLogMessage(int32 Type, int32 Origin, const char *Message, int32 Length);

// Counters, raised for every message (for tests and diagnostics).
int32 GetLogMessageCount(int32 Type);
int32 GetLogOriginCount(int32 Origin);

// Logs the thread's last platform error, if any, with the failing call's name
// (error when IsError, else warning; origin 2).
void ReportWin32Error(bool32 IsError, const char *SourceFile, int32 SourceLine, const char *FunctionName);

#endif
