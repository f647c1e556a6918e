// Texture conversion of a 4096 x 4096 photograph (ImageMagick's rose: scaled
// up, with a little noise for a photograph's fine detail, saved as PNG) with
// its full MIP chain of 13 levels, raw and S3TC, stage by stage as the
// texture stage runs it:
//   read    the file through the host's MImage (stb_image), handed over top
//           row first as the Maya side does;
//   encode  the texture builder's sizing pass, every level resampled from
//           the source with the Mitchell filter, and each level encoded;
//   write   GetTextureResultSize and WriteTextureInPlace into one block.
// Per stage: milliseconds and the peak memory the stage adds (resident
// memory over what the process held when the stage began, from the
// kernel's high-water mark, reset before each stage; so every allocation
// counts, the host's, stb_image's and the hooks' alike).
//
// As the peer, NVIDIA's texture tools make the same chain from the same
// decoded pixels (Kaiser filter, each level from the one above, fastest
// compression; one thread), in the same process. The two differ in filter
// and in where a level is resampled from; the figures stand side by side.
//
// Run repeated and read the medians:
//   tessom_texture_conversion_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "rt/tessom_pixel_layout.h"
#include "rt/tessom_texture_builder.h"

#include "bench/imagemagick_images.h"

#include <maya/MImage.h>

#include <benchmark/benchmark.h>

#if TESSOM_HAVE_NVTT
#include <nvtt/nvtt.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

const int PhotographSize = 4096;
const int FullChain = 13; // 4096 x 4096 down to 1 x 1

// The photograph as a PNG file, made once per process; empty when
// ImageMagick is missing.
const std::string &PhotographFile()
{
    static std::string Path;
    if (Path.empty() && ImageMagickAvailable())
    {
        std::string File = (std::filesystem::temp_directory_path() / "tessom-texture-bench-rose.png").string();
        std::string Size = std::to_string(PhotographSize) + "x" + std::to_string(PhotographSize);
        std::string Command = std::string(ImageMagickConvertProgram()) + " rose: -resize " + Size +
                              "! -attenuate 0.3 +noise Gaussian -alpha set -depth 8 PNG32:" + File + " 2>/dev/null";
        if (std::system(Command.c_str()) == 0)
            Path = File;
    }
    return Path;
}

long StatusKilobytes(const char *Field)
{
    FILE *Status = std::fopen("/proc/self/status", "r");
    long Value = -1;
    char Line[256];
    size_t Length = std::strlen(Field);
    while (Status && std::fgets(Line, sizeof Line, Status))
        if (std::strncmp(Line, Field, Length) == 0)
            Value = std::atol(Line + Length);
    if (Status)
        std::fclose(Status);
    return Value;
}

// Runs Stage and gives its seconds; *PeakMegabytes the most resident
// memory it added.
double MeasureStage(const std::function<void()> &Stage, double *PeakMegabytes)
{
    if (FILE *Reset = std::fopen("/proc/self/clear_refs", "w"))
    {
        std::fputs("5", Reset);
        std::fclose(Reset);
    }
    long Before = StatusKilobytes("VmRSS:");
    auto Start = std::chrono::steady_clock::now();
    Stage();
    double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    *PeakMegabytes = (double)(StatusKilobytes("VmHWM:") - Before) / 1024.0;
    return Seconds;
}

enum Encoding
{
    RawRGBA8888,
    RawRGB565,
    S3TCNoAlpha,
    S3TCBestAlpha
};

TextureBuilder *NewBuilder(Encoding Kind)
{
    switch (Kind)
    {
    case RawRGBA8888:
        return NewRawTextureBuilder(PhotographSize, PhotographSize, &ABGR8888PixelLayout, 4);
    case RawRGB565:
        return NewRawTextureBuilder(PhotographSize, PhotographSize, &BGR565PixelLayout, 4);
    case S3TCNoAlpha:
        return NewS3TCTextureBuilder(PhotographSize, PhotographSize, 0);
    case S3TCBestAlpha:
        return NewBestS3TCTextureBuilder(PhotographSize, PhotographSize);
    }
    return nullptr;
}

struct StageFigures
{
    double Seconds[3] = {0, 0, 0};
    double PeakMegabytes[3] = {0, 0, 0};
};


// The three stages of one conversion of the photograph's file: each adds
// its seconds and keeps its peak; gives the bytes of the texture made.
typedef long long ConvertPhotograph(const std::string &File, StageFigures &Figures);

void RunConversions(benchmark::State &State, ConvertPhotograph *Convert)
{
    const std::string &File = PhotographFile();
    if (File.empty())
    {
        State.SkipWithError("ImageMagick (/usr/bin/convert) is not installed");
        return;
    }
    StageFigures Figures;
    long long Bytes = 0;
    for (auto _ : State)
    {
        Bytes = Convert(File, Figures);
        if (Bytes == 0)
        {
            State.SkipWithError("the photograph could not be converted");
            return;
        }
    }
    double Iterations = (double)State.iterations();
    static const char *const Names[3] = {"read", "encode", "write"};
    for (int Stage = 0; Stage < 3; ++Stage)
    {
        State.counters[std::string(Names[Stage]) + "_ms"] = 1e3 * Figures.Seconds[Stage] / Iterations;
        State.counters[std::string(Names[Stage]) + "_peak_MB"] = Figures.PeakMegabytes[Stage];
    }
    State.counters["texture_MB"] = (double)Bytes / 1048576.0;
}

// Runs Stage as stage Index of Figures.
void AddStage(StageFigures &Figures, int Index, const std::function<void()> &Stage)
{
    double Peak = 0;
    Figures.Seconds[Index] += MeasureStage(Stage, &Peak);
    Figures.PeakMegabytes[Index] = std::max(Figures.PeakMegabytes[Index], Peak);
}

template <Encoding Kind>
long long ConvertWithTessom(const std::string &File, StageFigures &Figures)
{
    MImage Image;
    TextureBuilder *Builder = nullptr;
    std::vector<uint8> Result;
    AddStage(Figures, 0, [&] { Image.readFromFile(File.c_str()); });
    unsigned Width = 0, Height = 0;
    if (!Image.getSize(Width, Height))
        return 0;
    // Handed over as the Maya side does: the top row, a negative stride.
    const uint8 *Top = Image.pixels() + (size_t)(Height - 1) * Width * 4;
    AddStage(Figures, 1, [&] {
        Builder = NewBuilder(Kind);
        EncodeTextureImage(Builder, (int32)Width, (int32)Height, -(int32)(Width * 4), FullChain, Top);
    });
    AddStage(Figures, 2, [&] {
        Result.resize(GetTextureResultSize(Builder));
        WriteTextureInPlace(Builder, Result.data());
    });
    return (long long)Result.size();
}

#if TESSOM_HAVE_NVTT
struct ByteCounter : nvtt::OutputHandler
{
    long long Bytes = 0;
    void beginImage(int, int, int, int, int, int) override {}
    bool writeData(const void *, int Size) override
    {
        Bytes += Size;
        return true;
    }
};

nvtt::Format NvttFormat(Encoding Kind)
{
    return Kind == S3TCNoAlpha ? nvtt::Format_DXT1 : Kind == S3TCBestAlpha ? nvtt::Format_DXT5 : nvtt::Format_RGBA;
}

// The same stages for the texture tools: the file read as ours reads it,
// then the chain made and compressed, counted as it is handed out.
template <Encoding Kind>
long long ConvertWithNvtt(const std::string &File, StageFigures &Figures)
{
    std::vector<unsigned char> Bgra;
    // The tools read bytes B, G, R, A, top row first.
    AddStage(Figures, 0, [&] {
        MImage Image;
        Image.readFromFile(File.c_str());
        unsigned Width = 0, Height = 0;
        Image.getSize(Width, Height);
        Bgra.resize((size_t)Width * Height * 4);
        for (unsigned Row = 0; Row < Height; ++Row)
        {
            const unsigned char *In = Image.pixels() + (size_t)(Height - 1 - Row) * Width * 4;
            unsigned char *Out = &Bgra[(size_t)Row * Width * 4];
            for (unsigned Pixel = 0; Pixel < Width; ++Pixel, In += 4, Out += 4)
            {
                Out[0] = In[2], Out[1] = In[1], Out[2] = In[0], Out[3] = In[3];
            }
        }
    });
    if (Bgra.size() != (size_t)PhotographSize * PhotographSize * 4)
        return 0;
    ByteCounter Counter;
    AddStage(Figures, 1, [&] {
        nvtt::InputOptions Input;
        Input.setTextureLayout(nvtt::TextureType_2D, PhotographSize, PhotographSize);
        Input.setMipmapData(Bgra.data(), PhotographSize, PhotographSize);
        Input.setMipmapGeneration(true);
        Input.setMipmapFilter(nvtt::MipmapFilter_Kaiser);
        Input.setGamma(1.0f, 1.0f);
        nvtt::CompressionOptions Compression;
        Compression.setFormat(NvttFormat(Kind));
        Compression.setQuality(nvtt::Quality_Fastest);
        nvtt::OutputOptions Output;
        Output.setOutputHeader(false);
        Output.setOutputHandler(&Counter);
        nvtt::Compressor().process(Input, Compression, Output);
    });
    return Counter.Bytes;
}

template <Encoding Kind>
void NvttConversion(benchmark::State &State)
{
    RunConversions(State, ConvertWithNvtt<Kind>);
}
#else
template <Encoding>
void NvttConversion(benchmark::State &State)
{
    State.SkipWithError("libnvtt is not installed");
}
#endif

template <Encoding Kind>
void TessomConversion(benchmark::State &State)
{
    RunConversions(State, ConvertWithTessom<Kind>);
}

// libnvtt's OpenMP runtime, when it has one, keeps to the calling thread.
void KeepPeersOnOneThread()
{
    typedef void SetThreadCount(int);
    if (SetThreadCount *Set = (SetThreadCount *)dlsym(RTLD_DEFAULT, "omp_set_num_threads"))
        Set(1);
}

template <Encoding Kind>
void Register(const char *Name, bool WithPeer)
{
    benchmark::RegisterBenchmark((std::string("Tessom/") + Name).c_str(), TessomConversion<Kind>)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    if (WithPeer)
        benchmark::RegisterBenchmark((std::string("Nvtt/") + Name).c_str(), NvttConversion<Kind>)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
}

void RegisterConversions()
{
    KeepPeersOnOneThread();
    Register<RawRGBA8888>("RawRGBA8888", true);
    Register<RawRGB565>("RawRGB565", false);
    Register<S3TCNoAlpha>("S3TCNoAlpha", true);
    Register<S3TCBestAlpha>("S3TCBestAlpha", true);
}

const int Registered = (RegisterConversions(), 0);

} // namespace
