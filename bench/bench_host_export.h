#ifndef TESSOM_BENCH_HOST_EXPORT_H
#define TESSOM_BENCH_HOST_EXPORT_H

// One TessomExport through the stand-in host, timed, with the process's
// peak memory before it (the scene's) and after it.

#include "bench/bench_child_process.h"
#include "standin/maya/host/maya_host.h"

#include <chrono>
#include <string>

struct HostExportTiming
{
    bool Exported;
    double Seconds, SceneMegabytes, PeakMegabytes;
};

// Runs TessomExport into Output (after Flags, such as "-s false").
inline HostExportTiming TimeHostExport(const std::string &Output, const std::string &Flags = "")
{
    HostExportTiming Timing;
    Timing.SceneMegabytes = PeakResidentMegabytes();
    auto Start = std::chrono::steady_clock::now();
    Timing.Exported = (bool)RunMel("TessomExport " + Flags + (Flags.empty() ? "" : " ") + "\"" + Output + "\"");
    Timing.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    Timing.PeakMegabytes = PeakResidentMegabytes();
    return Timing;
}

#endif
