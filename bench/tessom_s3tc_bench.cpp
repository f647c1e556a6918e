// S3TC encoding of photographs side by side: our encoder against libsquish
// (cluster fit and range fit, uniform colour weights), stb_dxt (high quality)
// and NVIDIA's texture tools, as DXT1 (colour) and DXT5 (colour with a smooth
// alpha). The texture tools run in their fastest mode: their normal and
// production modes crash inside Debian's build of the library (in its calls
// into the system's libsquish). The images are ImageMagick's rose:, logo:,
// wizard:, a plasma and a gradient, each scaled to 1024 x 1024 (5 Mpixels).
// Every encoder's blocks are decoded by libsquish: the PSNR counter is over
// R, G, B (and A for DXT5) of all images, Mpixel/s the speed in wall time.
// Every encoder runs on one thread (Debian's libsquish would otherwise
// spread its image functions over all processors with OpenMP).
//
// Run side by side and repeated, and read the medians:
//   tessom_s3tc_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                     --benchmark_report_aggregates_only=true

#include "rt/tessom_s3tc.h"
#include "rt/tessom_texture.h"

#include "bench/imagemagick_images.h"

#include <benchmark/benchmark.h>

#if TESSOM_HAVE_SQUISH
#include <squish.h>
#endif
#if TESSOM_HAVE_STB
#include <stb/stb_dxt.h>
#endif
#if TESSOM_HAVE_NVTT
#include <nvtt/nvtt.h>
#endif

#include <cmath>
#include <dlfcn.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{

const int ImageSize = 1024;
const char *const Sources[] = {"rose:", "logo:", "wizard:", "-seed 7 plasma:fractal", "gradient:navy-orange"};

struct Corpus
{
    std::vector<BenchImage> Images;
    long long Pixels = 0;
};

// With WithAlpha, each image's alpha is the brightness of a second plasma:
// smooth, like the alpha channels of painted textures.
const Corpus &Photographs(bool WithAlpha)
{
    static Corpus Colour, Alpha;
    Corpus &Made = WithAlpha ? Alpha : Colour;
    if (Made.Images.empty())
    {
        BenchImage Mask = MakeImageMagickImage("-seed 3 plasma:fractal", ImageSize, ImageSize);
        for (const char *Source : Sources)
        {
            BenchImage Image = MakeImageMagickImage(Source, ImageSize, ImageSize);
            if (Image.Rgba.empty() || Mask.Rgba.empty())
            {
                Made.Images.clear();
                break;
            }
            for (size_t I = 0; I < Image.Rgba.size(); I += 4)
            {
                Image.Rgba[I + 3] = WithAlpha ? (unsigned char)((Mask.Rgba[I] * 3 + Mask.Rgba[I + 1] * 6 + Mask.Rgba[I + 2]) / 10)
                                              : 255;
            }
            Made.Images.push_back(Image);
            Made.Pixels += (long long)Image.Width * Image.Height;
        }
    }
    return Made;
}

int BlockBytes(bool WithAlpha)
{
    return WithAlpha ? 16 : 8;
}

typedef void EncodeImage(const BenchImage &Image, bool WithAlpha, unsigned char *Blocks);

void TessomEncode(const BenchImage &Image, bool WithAlpha, unsigned char *Blocks)
{
    if (WithAlpha)
    {
        EncodeS3TCInterpolatedAlpha(Blocks, Image.Rgba.data(), 4 * Image.Width, Image.Width, Image.Height);
    }
    else
    {
        EncodeS3TCRGB555(Blocks, Image.Rgba.data(), 4 * Image.Width, Image.Width, Image.Height);
    }
}

#if TESSOM_HAVE_SQUISH
void SquishEncode(const BenchImage &Image, bool WithAlpha, unsigned char *Blocks, int Fit)
{
    squish::CompressImage(Image.Rgba.data(), Image.Width, Image.Height, Blocks,
                          (WithAlpha ? squish::kDxt5 : squish::kDxt1) | Fit);
}
void SquishClusterEncode(const BenchImage &Image, bool WithAlpha, unsigned char *Blocks)
{
    SquishEncode(Image, WithAlpha, Blocks, squish::kColourClusterFit);
}
void SquishRangeEncode(const BenchImage &Image, bool WithAlpha, unsigned char *Blocks)
{
    SquishEncode(Image, WithAlpha, Blocks, squish::kColourRangeFit);
}
#endif

#if TESSOM_HAVE_STB
void StbEncode(const BenchImage &Image, bool WithAlpha, unsigned char *Blocks)
{
    unsigned char Block[64];
    for (int Y = 0; Y < Image.Height; Y += 4)
    {
        for (int X = 0; X < Image.Width; X += 4, Blocks += BlockBytes(WithAlpha))
        {
            for (int Row = 0; Row < 4; ++Row)
            {
                memcpy(Block + 16 * Row, &Image.Rgba[4 * ((size_t)(Y + Row) * Image.Width + X)], 16);
            }
            stb_compress_dxt_block(Blocks, Block, WithAlpha, STB_DXT_HIGHQUAL);
        }
    }
}
#endif

#if TESSOM_HAVE_NVTT
struct BlockCollector : nvtt::OutputHandler
{
    unsigned char *Out;
    void beginImage(int, int, int, int, int, int) override {}
    bool writeData(const void *Data, int Size) override
    {
        memcpy(Out, Data, (size_t)Size);
        Out += Size;
        return true;
    }
};

void NvttEncode(const BenchImage &Image, bool WithAlpha, unsigned char *Blocks)
{
    // The texture tools read bytes B, G, R, A.
    static std::vector<unsigned char> Bgra;
    Bgra = Image.Rgba;
    for (size_t I = 0; I < Bgra.size(); I += 4)
    {
        std::swap(Bgra[I], Bgra[I + 2]);
    }
    nvtt::InputOptions Input;
    Input.setTextureLayout(nvtt::TextureType_2D, Image.Width, Image.Height);
    Input.setMipmapData(Bgra.data(), Image.Width, Image.Height);
    Input.setMipmapGeneration(false);
    Input.setGamma(1.0f, 1.0f);
    nvtt::CompressionOptions Compression;
    Compression.setFormat(WithAlpha ? nvtt::Format_DXT5 : nvtt::Format_DXT1);
    Compression.setQuality(nvtt::Quality_Fastest);
    BlockCollector Collector;
    Collector.Out = Blocks;
    nvtt::OutputOptions Output;
    Output.setOutputHeader(false);
    Output.setOutputHandler(&Collector);
    nvtt::Compressor().process(Input, Compression, Output);
}
#endif

double PeakSignalToNoise(const Corpus &Images, bool WithAlpha, const std::vector<std::vector<unsigned char>> &Blocks)
{
#if TESSOM_HAVE_SQUISH
    double SquaredError = 0, Samples = 0;
    for (size_t Index = 0; Index < Images.Images.size(); ++Index)
    {
        const BenchImage &Image = Images.Images[Index];
        std::vector<unsigned char> Decoded(Image.Rgba.size());
        squish::DecompressImage(Decoded.data(), Image.Width, Image.Height, Blocks[Index].data(),
                                WithAlpha ? squish::kDxt5 : squish::kDxt1);
        for (size_t I = 0; I < Decoded.size(); ++I)
        {
            if (WithAlpha || I % 4 != 3)
            {
                double D = (double)Decoded[I] - Image.Rgba[I];
                SquaredError += D * D;
                Samples += 1;
            }
        }
    }
    return 10.0 * log10(255.0 * 255.0 / (SquaredError / Samples));
#else
    (void)Images, (void)WithAlpha, (void)Blocks;
    return 0;
#endif
}

void EncodePhotographs(benchmark::State &State, EncodeImage *Encode, bool WithAlpha)
{
    const Corpus &Images = Photographs(WithAlpha);
    if (Images.Images.empty())
    {
        State.SkipWithError("ImageMagick (/usr/bin/convert) is not installed: no images");
        return;
    }
    std::vector<std::vector<unsigned char>> Blocks;
    for (const BenchImage &Image : Images.Images)
    {
        Blocks.emplace_back((size_t)Image.Width * Image.Height / 16 * BlockBytes(WithAlpha));
    }
    for (auto _ : State)
    {
        for (size_t Index = 0; Index < Images.Images.size(); ++Index)
        {
            Encode(Images.Images[Index], WithAlpha, Blocks[Index].data());
        }
        benchmark::ClobberMemory();
    }
    State.counters["Mpixel/s"] =
        benchmark::Counter((double)Images.Pixels * (double)State.iterations() / 1e6, benchmark::Counter::kIsRate);
    State.counters["PSNR"] = PeakSignalToNoise(Images, WithAlpha, Blocks);
}

[[maybe_unused]] void PeerAbsent(benchmark::State &State, const char *Peer)
{
    for (auto _ : State)
    {
    }
    State.SkipWithError((std::string(Peer) + " is not installed").c_str());
}

void RegisterEncoders()
{
    for (bool WithAlpha : {false, true})
    {
        std::string Kind = WithAlpha ? "DXT5/" : "DXT1/";
        auto Add = [&](const std::string &Name, EncodeImage *Encode) {
            benchmark::RegisterBenchmark((Kind + Name).c_str(), EncodePhotographs, Encode, WithAlpha)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        Add("Tessom", TessomEncode);
#if TESSOM_HAVE_SQUISH
        Add("SquishClusterFit", SquishClusterEncode);
        Add("SquishRangeFit", SquishRangeEncode);
#else
        benchmark::RegisterBenchmark((Kind + "Squish").c_str(), PeerAbsent, "libsquish");
#endif
#if TESSOM_HAVE_STB
        Add("StbHighQuality", StbEncode);
#else
        benchmark::RegisterBenchmark((Kind + "Stb").c_str(), PeerAbsent, "stb_dxt");
#endif
#if TESSOM_HAVE_NVTT
        Add("NvttFastest", NvttEncode);
#else
        benchmark::RegisterBenchmark((Kind + "Nvtt").c_str(), PeerAbsent, "libnvtt");
#endif
    }
}

// libsquish's OpenMP runtime, when it has one, keeps to the calling thread.
void KeepPeersOnOneThread()
{
    typedef void SetThreadCount(int);
    if (SetThreadCount *Set = (SetThreadCount *)dlsym(RTLD_DEFAULT, "omp_set_num_threads"))
    {
        Set(1);
    }
}

const int Registered = (KeepPeersOnOneThread(), RegisterEncoders(), 0);

} // namespace
