// Pelk compression of photographs: ImageMagick's rose:, wizard: and a plasma
// fractal, each scaled to 2048 x 2048, coded in colour (the colour transform
// on) at ratios 4, 15 and 64.
//
// BM_PelkCompress: seconds per image for Pelk0 and Pelk1 (the plane split
// and the codec, what CompressPelkImage runs), with the rate-control passes
// each took and how close the stream came to its target.
//
// BM_PsnrAtEqualBytes: per ratio, our stream's quality next to OpenJPEG's
// irreversible 9/7 (opj_compress -I -r) given the same number of bytes,
// decoded by opj_decompress, ours by the test decoder; PSNR over R, G, B of
// all three images. Skips when OpenJPEG's tools are absent.
//
// Run side by side and repeated, and read the medians:
//   tessom_pelk_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "rt/tessom_memory.h"
#include "rt/tessom_pelk.h"
#include "rt/tessom_pelk0_compression.h"
#include "rt/tessom_pelk1_compression.h"

#include "bench/imagemagick_images.h"
#include "tests/support/pelk_reference.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

const int ImageSize = 2048;
const char *const Sources[] = {"rose:", "wizard:", "-seed 7 plasma:fractal"};
const char *const OpenJpegCompress = "/usr/bin/opj_compress";
const char *const OpenJpegDecompress = "/usr/bin/opj_decompress";

const std::vector<BenchImage> &Photographs()
{
    static std::vector<BenchImage> Images;
    if (Images.empty())
    {
        for (const char *Source : Sources)
        {
            BenchImage Image = MakeImageMagickImage(Source, ImageSize, ImageSize);
            if (Image.Rgba.empty())
            {
                Images.clear();
                break;
            }
            Images.push_back(Image);
        }
    }
    return Images;
}

struct PelkRun
{
    std::vector<uint8> Stream;
    int32 Passes = 0;
};

// The front's work on a colour image, done here so that the codec can report
// its passes and take any target: the planes through the colour transform,
// then the codec toward TargetSize bytes.
PelkRun CompressColour(const BenchImage &Image, int32 Version, int64 TargetSize)
{
    int32 W = Image.Width, H = Image.Height;
    PelkRun Run;
    Run.Stream.resize((size_t)(Version ? Pelk1OutputBound(W, H, 3, TargetSize) : Pelk0OutputBound(W, H, 3, TargetSize)));
    std::vector<std::vector<int16>> Planes(3, std::vector<int16>((size_t)W * H));
    int16 *Addresses[4] = {Planes[0].data(), Planes[1].data(), Planes[2].data(), nullptr};
    SplitPlanesYUV(Addresses, W, H, Image.Rgba.data(), 4 * W, W, H);
    const real32 Weights[3] = {6, 1, 1};
    uint32 Size = Version ? Pelk1Compress(Run.Stream.data(), (uint32)Run.Stream.size(), TargetSize, Addresses,
                                          Weights, 3, W, H, nullptr, 0, &Run.Passes)
                          : Pelk0Compress(Run.Stream.data(), (uint32)Run.Stream.size(), TargetSize, Addresses,
                                          Weights, 3, W, H, nullptr, 0, &Run.Passes);
    Run.Stream.resize(Size);
    return Run;
}

int64 ColourTarget(const BenchImage &Image, int32 Ratio)
{
    return GetPelkTargetSize(Ratio, 0, Image.Width, Image.Height);
}

// The PSNR over R, G, B of a Pelk stream of the image, by the test decoder;
// negative when the decoder refuses it.
real64 PelkStreamPsnr(const BenchImage &Image, int32 Version, const PelkRun &Run)
{
    std::vector<uint8> Decoded;
    std::string Error;
    uint32 Flags = Version ? PelkUsesVersion1 : 0;
    if (!DecodePelkImage(Run.Stream.data(), (uint32)Run.Stream.size(), Image.Width, Image.Height, Flags, &Decoded,
                         &Error))
    {
        return -1;
    }
    return PelkPsnr(Image.Rgba.data(), Decoded.data(), Image.Width * Image.Height, 3);
}

void BM_PelkCompress(benchmark::State &State)
{
    int32 Version = (int32)State.range(0), Ratio = (int32)State.range(1);
    const std::vector<BenchImage> &Images = Photographs();
    if (Images.empty())
    {
        State.SkipWithError("ImageMagick's convert is not installed");
        return;
    }
    int64 Bytes = 0, Passes = 0, Target = 0;
    for (auto _ : State)
    {
        Bytes = Passes = 0;
        for (const BenchImage &Image : Images)
        {
            PelkRun Run = CompressColour(Image, Version, ColourTarget(Image, Ratio));
            Bytes += (int64)Run.Stream.size();
            Passes += Run.Passes;
        }
    }
    for (const BenchImage &Image : Images)
    {
        Target += GetPelkTargetSize(Ratio, 0, Image.Width, Image.Height) + 72 * 3;
    }
    int64 Count = (int64)Images.size();
    State.SetLabel(Version ? "Pelk1" : "Pelk0");
    State.counters["s_per_image"] = benchmark::Counter((real64)Count, benchmark::Counter::kIsIterationInvariantRate |
                                                                          benchmark::Counter::kInvert);
    State.counters["passes"] = (real64)Passes / Count;
    State.counters["ratio"] = 3.0 * ImageSize * ImageSize * Count / (real64)Bytes;
    State.counters["size_vs_target_pct"] = 100.0 * ((real64)Bytes / (real64)Target - 1.0);
}
BENCHMARK(BM_PelkCompress)
    ->ArgsProduct({{0, 1}, {4, 15, 64}})
    ->ArgNames({"pelk1", "ratio"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

bool ProgramAvailable(const char *Path)
{
    return access(Path, X_OK) == 0;
}

bool WritePpm(const std::string &Path, const BenchImage &Image)
{
    FILE *File = fopen(Path.c_str(), "wb");
    if (!File)
    {
        return false;
    }
    fprintf(File, "P6\n%d %d\n255\n", Image.Width, Image.Height);
    for (size_t I = 0; I < Image.Rgba.size(); I += 4)
    {
        fwrite(&Image.Rgba[I], 1, 3, File);
    }
    return fclose(File) == 0;
}

// The next number of a PPM header, past white space and comment lines.
bool ReadPpmNumber(FILE *File, int *Value)
{
    int C = fgetc(File);
    while (C == '#' || isspace(C))
    {
        if (C == '#')
        {
            while (C != '\n' && C != EOF)
            {
                C = fgetc(File);
            }
        }
        C = fgetc(File);
    }
    ungetc(C, File);
    return fscanf(File, "%d", Value) == 1;
}

// Reads the 8-bit binary PPM opj_decompress writes into 4-byte pixels.
bool ReadPpm(const std::string &Path, int32 W, int32 H, std::vector<uint8> *Pixels)
{
    FILE *File = fopen(Path.c_str(), "rb");
    if (!File)
    {
        return false;
    }
    int ReadW = 0, ReadH = 0, Max = 0;
    bool Ok = fgetc(File) == 'P' && fgetc(File) == '6' && ReadPpmNumber(File, &ReadW) &&
              ReadPpmNumber(File, &ReadH) && ReadPpmNumber(File, &Max) && fgetc(File) != EOF && ReadW == W &&
              ReadH == H && Max == 255;
    Pixels->assign((size_t)4 * W * H, 255);
    for (size_t I = 0; Ok && I < Pixels->size(); I += 4)
    {
        Ok = fread(&(*Pixels)[I], 1, 3, File) == 3;
    }
    fclose(File);
    return Ok;
}

// OpenJPEG's stream of the image at CompressionRatio (raw RGB bytes over
// coded bytes), decoded; its byte count in *Bytes.
bool OpenJpegRoundTrip(const BenchImage &Image, real64 CompressionRatio, std::vector<uint8> *Decoded, int64 *Bytes)
{
    std::string Directory = "/tmp/tessom_pelk_bench_" + std::to_string(getpid());
    std::string In = Directory + "_in.ppm", Coded = Directory + ".j2k", Out = Directory + "_out.ppm";
    char Ratio[32];
    snprintf(Ratio, sizeof Ratio, "%.4f", CompressionRatio);
    bool Ok = WritePpm(In, Image) &&
              system((std::string(OpenJpegCompress) + " -i " + In + " -o " + Coded + " -I -r " + Ratio +
                      " >/dev/null 2>&1")
                         .c_str()) == 0 &&
              system((std::string(OpenJpegDecompress) + " -i " + Coded + " -o " + Out + " >/dev/null 2>&1").c_str()) ==
                  0;
    if (Ok)
    {
        FILE *File = fopen(Coded.c_str(), "rb");
        Ok = File && fseek(File, 0, SEEK_END) == 0;
        *Bytes = Ok ? ftell(File) : 0;
        if (File)
        {
            fclose(File);
        }
        Ok = Ok && ReadPpm(Out, Image.Width, Image.Height, Decoded);
    }
    remove(In.c_str());
    remove(Coded.c_str());
    remove(Out.c_str());
    return Ok;
}

// Sum of squared errors over R, G, B from a PSNR of N values.
real64 SquaredErrors(real64 Psnr, real64 Values)
{
    return 255.0 * 255.0 / std::pow(10.0, Psnr / 10.0) * Values;
}

// Per ratio: Pelk0 and Pelk1 at that ratio's target, and OpenJPEG given as
// many bytes as Pelk1 took. Where OpenJPEG stops short of them (it has
// coded all that its quantisation keeps), Pelk1 is coded again toward
// OpenJPEG's size, so that the two always compare at equal bytes.
void BM_PsnrAtEqualBytes(benchmark::State &State)
{
    int32 Ratio = (int32)State.range(0);
    const std::vector<BenchImage> &Images = Photographs();
    if (Images.empty())
    {
        State.SkipWithError("ImageMagick's convert is not installed");
        return;
    }
    if (!ProgramAvailable(OpenJpegCompress) || !ProgramAvailable(OpenJpegDecompress))
    {
        State.SkipWithError("OpenJPEG's opj_compress and opj_decompress are not installed "
                            "(tools/install-bench-peers.sh installs them)");
        return;
    }
    const char *const Codecs[3] = {"pelk0", "pelk1", "openjpeg"};
    real64 Values = 0, Errors[3] = {0, 0, 0};
    int64 Bytes[3] = {0, 0, 0};
    for (auto _ : State)
    {
        Values = Errors[0] = Errors[1] = Errors[2] = 0;
        Bytes[0] = Bytes[1] = Bytes[2] = 0;
        for (size_t Index = 0; Index < Images.size(); ++Index)
        {
            const BenchImage &Image = Images[Index];
            real64 N = 3.0 * Image.Width * Image.Height;
            Values += N;
            PelkRun Runs[2] = {CompressColour(Image, 0, ColourTarget(Image, Ratio)),
                               CompressColour(Image, 1, ColourTarget(Image, Ratio))};
            std::vector<uint8> Decoded;
            int64 PeerBytes = 0;
            if (!OpenJpegRoundTrip(Image, N / (real64)Runs[1].Stream.size(), &Decoded, &PeerBytes))
            {
                State.SkipWithError("opj_compress or opj_decompress failed");
                return;
            }
            if (PeerBytes < (int64)Runs[1].Stream.size() * 98 / 100)
            {
                Runs[1] = CompressColour(Image, 1, PeerBytes - 4 - 72 * 3);
            }
            real64 Psnr[3] = {PelkStreamPsnr(Image, 0, Runs[0]), PelkStreamPsnr(Image, 1, Runs[1]),
                              PelkPsnr(Image.Rgba.data(), Decoded.data(), Image.Width * Image.Height, 3)};
            if (Psnr[0] < 0 || Psnr[1] < 0)
            {
                State.SkipWithError("the test decoder refused a Pelk stream");
                return;
            }
            int64 Sizes[3] = {(int64)Runs[0].Stream.size(), (int64)Runs[1].Stream.size(), PeerBytes};
            for (int32 Codec = 0; Codec < 3; ++Codec)
            {
                Errors[Codec] += SquaredErrors(Psnr[Codec], N);
                Bytes[Codec] += Sizes[Codec];
                std::string Name = "img" + std::to_string(Index) + "_" + Codecs[Codec];
                State.counters[Name + "_dB"] = Psnr[Codec];
                State.counters[Name + "_ratio"] = N / (real64)Sizes[Codec];
            }
        }
    }
    for (int32 Codec = 0; Codec < 3; ++Codec)
    {
        State.counters[std::string(Codecs[Codec]) + "_dB"] =
            10.0 * std::log10(255.0 * 255.0 * Values / Errors[Codec]);
        State.counters[std::string(Codecs[Codec]) + "_ratio"] = Values / (real64)Bytes[Codec];
    }
}
BENCHMARK(BM_PsnrAtEqualBytes)->Arg(4)->Arg(15)->Arg(64)->ArgNames({"ratio"})->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
