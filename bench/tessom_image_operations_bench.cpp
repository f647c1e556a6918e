// A full MIP chain of a 4096 x 4096 photograph (ImageMagick's wizard: scaled
// up), every level resampled from the source with the Mitchell filter as the
// texture builder makes it: ours against ImageMagick's Mitchell resize. The
// ImageMagick runs read the raw source, make the same twelve levels from it
// in one process and write them; the time of a run that only reads and
// writes the source is measured apart (ImageMagickReadOnly) and is part of
// both ImageMagick figures. ImageMagick runs on one thread and on all of them;
// ours is single-threaded. The counter PSNRvsImageMagick compares our level 1
// with ImageMagick's.
//
// Run repeated and read the medians:
//   tessom_image_operations_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                                 --benchmark_report_aggregates_only=true

#include "rt/tessom_image_operations.h"

#include "bench/imagemagick_images.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

const int SourceSize = 4096;
const int LevelCount = 12; // 2048 x 2048 down to 1 x 1

const BenchImage &Source()
{
    static BenchImage Image = MakeImageMagickImage("wizard:", SourceSize, SourceSize);
    return Image;
}

std::string ScratchFile(const char *Name)
{
    static std::string Directory = [] {
        char Template[] = "/tmp/tessom-bench-XXXXXX";
        const char *Made = mkdtemp(Template);
        return std::string(Made ? Made : "/tmp");
    }();
    return Directory + "/" + Name;
}

const std::string &SourceFile()
{
    static std::string Path = [] {
        std::string File = ScratchFile("source.rgba");
        if (FILE *Out = fopen(File.c_str(), "wb"))
        {
            fwrite(Source().Rgba.data(), 1, Source().Rgba.size(), Out);
            fclose(Out);
        }
        return File;
    }();
    return Path;
}

bool SkipWithoutImageMagick(benchmark::State &State)
{
    if (Source().Rgba.empty())
    {
        State.SkipWithError("ImageMagick (/usr/bin/convert) is not installed: no source image");
        return true;
    }
    return false;
}

void TessomMipChain(benchmark::State &State)
{
    if (SkipWithoutImageMagick(State))
    {
        return;
    }
    std::vector<uint32> Level((size_t)SourceSize / 2 * SourceSize / 2);
    for (auto _ : State)
    {
        for (int L = 1; L <= LevelCount; ++L)
        {
            int Size = SourceSize >> L;
            ScaleImage(MitchellPixelFilter, SourceSize, SourceSize, 4 * SourceSize, Source().Rgba.data(), Size, Size,
                       4 * Size, Level.data());
            benchmark::DoNotOptimize(Level.data());
        }
    }
}

// Reads the source, makes each level from it (or none), writes what it made.
std::string ImageMagickCommand(bool MakeLevels, bool OneThread)
{
    std::string Size = std::to_string(SourceSize);
    std::string Command = std::string(ImageMagickConvertProgram()) + (OneThread ? " -limit thread 1" : "") +
                          " -size " + Size + "x" + Size + " -depth 8 rgba:" + SourceFile() + " -filter Mitchell";
    if (MakeLevels)
    {
        for (int L = 1; L <= LevelCount; ++L)
        {
            std::string Level = std::to_string(SourceSize >> L);
            Command += " \\( +clone -resize " + Level + "x" + Level + "! -write rgba:" +
                       ScratchFile(("level" + std::to_string(L) + ".rgba").c_str()) + " +delete \\)";
        }
        Command += " null:";
    }
    else
    {
        Command += " rgba:" + ScratchFile("copy.rgba");
    }
    return Command + " 2>/dev/null";
}

double LevelOnePSNR()
{
    int Size = SourceSize / 2;
    std::vector<uint32> Ours((size_t)Size * Size);
    ScaleImage(MitchellPixelFilter, SourceSize, SourceSize, 4 * SourceSize, Source().Rgba.data(), Size, Size, 4 * Size,
               Ours.data());
    std::vector<unsigned char> Theirs(4 * Ours.size());
    FILE *In = fopen(ScratchFile("level1.rgba").c_str(), "rb");
    if (!In)
    {
        return 0;
    }
    size_t Read = fread(Theirs.data(), 1, Theirs.size(), In);
    fclose(In);
    if (Read != Theirs.size())
    {
        return 0;
    }
    const unsigned char *Mine = (const unsigned char *)Ours.data();
    double SquaredError = 0;
    for (size_t I = 0; I < Theirs.size(); ++I)
    {
        double D = (double)Mine[I] - Theirs[I];
        SquaredError += D * D;
    }
    return 10.0 * log10(255.0 * 255.0 / (SquaredError / (double)Theirs.size()));
}

void ImageMagickRun(benchmark::State &State, bool MakeLevels, bool OneThread)
{
    if (SkipWithoutImageMagick(State))
    {
        return;
    }
    std::string Command = ImageMagickCommand(MakeLevels, OneThread);
    for (auto _ : State)
    {
        if (system(Command.c_str()) != 0)
        {
            State.SkipWithError(("ImageMagick failed: " + Command).c_str());
            return;
        }
    }
    if (MakeLevels)
    {
        State.counters["PSNRvsImageMagick"] = LevelOnePSNR();
    }
}

BENCHMARK(TessomMipChain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ImageMagickRun, MipChainOneThread, true, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ImageMagickRun, MipChainAllThreads, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(ImageMagickRun, ReadOnly, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
