// The host program's command line: the stand-in for batch mode.

#include "standin/maya/host/maya_host.h"
#include "standin/maya/host/maya_host_state.h"

#include <maya/MFileIO.h>
#include <maya/MGlobal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Runs a command line of option and value pairs in two passes. The first checks the options, that
// each has a value, and the API versions, so a usage error returns 2 before any step has run; the
// second carries out the steps in order until one fails. The steps share the one host state, so a
// plug-in or scene that one pair loads is there for the next. At the end the host is shut down,
// and the API version and batch flag found at the start are put back for the caller.
void PrintUsage()
{
    std::fprintf(stderr,
                 "usage: maya_host [-api version] [-plugin file] [-file scene.ma] [-command mel]\n"
                 "                 [-script file.mel] [-save scene.ma] ...\n"
                 "Runs the steps in order and stops at the first that fails.\n");
}

// strtol stops at the first character it can't use, so "2024x" leaves End on the "x" and is
// refused. Empty text needs its own test, because End then points at the terminating null as well.
// Version is written only on success.
bool ParseVersion(const char *Text, int &Version)
{
    char *End = nullptr;
    long Value = std::strtol(Text, &End, 10);
    if (!*Text || *End || Value <= 0 || Value > 9999)
        return false;
    Version = (int)Value;
    return true;
}
}  // namespace

int RunMayaBatch(int ArgumentCount, char **Arguments)
{
    if (ArgumentCount < 2)
    {
        PrintUsage();
        return 2;
    }
    for (int Index = 1; Index < ArgumentCount; Index += 2)
    {
        static const char *const Options[] = {"-api", "-plugin", "-file", "-command", "-script", "-save"};
        bool Known = false;
        for (const char *Option : Options)
            Known = Known || std::strcmp(Arguments[Index], Option) == 0;
        // Only the odd positions are checked as options: "-file -save" takes "-save" as the file
        // name, while a lone "-save" at the end has no value and is refused.
        if (!Known || Index + 1 >= ArgumentCount)
        {
            std::fprintf(stderr, "maya_host: %s %s\n", Known ? "missing value after" : "unknown option",
                         Arguments[Index]);
            PrintUsage();
            return 2;
        }
        int Version = 0;
        if (std::strcmp(Arguments[Index], "-api") == 0 && !ParseVersion(Arguments[Index + 1], Version))
        {
            std::fprintf(stderr, "maya_host: bad API version %s\n", Arguments[Index + 1]);
            return 2;
        }
    }
    int Exit = 0, SavedVersion = GetMayaApiVersion();
    bool SavedBatch = HostState().Batch;
    HostState().Batch = true;
    for (int Index = 1; Index < ArgumentCount && Exit == 0; Index += 2)
    {
        std::string Option = Arguments[Index], Value = Arguments[Index + 1];
        MStatus Status = MS::kSuccess;
        if (Option == "-api")
        {
            int Version = 0;
            // The result can be ignored, since the first pass already accepted this same text.
            ParseVersion(Value.c_str(), Version);
            SetMayaApiVersion(Version);
        }
        else if (Option == "-plugin")
            Status = LoadMayaPlugin(Value);
        else if (Option == "-file")
            Status = MFileIO::open(MString(Value));
        else if (Option == "-command")
            Status = RunMel(Value, nullptr, true);
        else if (Option == "-script")
            Status = RunMelFile(Value, true);
        else if (Option == "-save")
            Status = MFileIO::saveAs(MString(Value));
        if (!Status)
            Exit = 1;
    }
    // Reached after a failed step too. Batch is still true here, so plug-ins being uninitialized
    // still see batch mode.
    ShutdownMaya();
    SetMayaApiVersion(SavedVersion);
    HostState().Batch = SavedBatch;
    return Exit;
}
