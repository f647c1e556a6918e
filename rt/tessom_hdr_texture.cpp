// The floating-point casting target, its hole fill and its conversions to
// 32-bit pixels.

#include "rt/tessom_hdr_texture.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_string.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{

// Accumulates weighted samples in real channels, fills the texels that no sample reached and packs
// chosen channels into 32-bit pixels. CreateHDRTexture gives a zeroed target, callers add values
// and weights through the texel pointers, FillUncastTexels runs after that, and the converters
// only read the result. The fill is a breadth-first walk outward from the covered texels. Its
// queue is threaded through the texels' own link words, and the generation word records the ring
// of each texel, so no extra memory is needed.
enum : uint32
{
    // No real link can equal this, since coordinates stay below 32767 and so never set the top bit
    // of either half.
    EndOfQueue = 0xFFFFFFFF,
    OpaqueAlpha = 0xFF000000,
    // (0, 0, 0) mapped to bytes: 127.5 rounds to 128.
    UncastNormalPixel = 0xFF808080
};

enum
{
    MaxChannels = 1024,
    MaxFillRadius = 8
};

// Copying the bytes reads an integer stored in a real slot without any conversion. Some of these
// patterns, EndOfQueue among them, are not a number when seen as a real.
uint32 ReadWord(const real32 *Word)
{
    uint32 Value;
    std::memcpy(&Value, Word, 4);
    return Value;
}

void WriteWord(real32 *Word, uint32 Value)
{
    std::memcpy(Word, &Value, 4);
}

// Texel (5, 2) packs to 0x00020005.
uint32 PackLink(int32 X, int32 Y)
{
    return ((uint32)Y << 16) | ((uint32)X & 0xFFFF);
}

// A linked list whose links live in the texels: Head is where the walk begins, Tail is where
// Enqueue appends, and both are EndOfQueue while it is empty.
struct FillQueue
{
    HDRTexture *Texture;
    uint32 Head;
    uint32 Tail;
};

real32 *LinkedTexel(const FillQueue &Queue, uint32 Link)
{
    return HDRTexel(Queue.Texture, (int32)(Link & 0xFFFF), (int32)(Link >> 16));
}

void Enqueue(FillQueue &Queue, int32 X, int32 Y, uint32 Generation)
{
    HDRTexture *Texture = Queue.Texture;
    real32 *Texel = HDRTexel(Texture, X, Y);
    // Setting the generation on entry marks the texel as reached, which keeps QueueNextRing from
    // queuing it a second time.
    WriteWord(Texel + Texture->GenerationIndex, Generation);
    WriteWord(Texel + Texture->LinkIndex, EndOfQueue);
    uint32 Link = PackLink(X, Y);
    if (Queue.Tail == EndOfQueue)
    {
        Queue.Head = Link;
    }
    else
    {
        // The old tail's link word must still hold a link here, so KeepInverseWeight may overwrite
        // it only once the walk has moved past that texel.
        WriteWord(LinkedTexel(Queue, Queue.Tail) + Texture->LinkIndex, Link);
    }
    Queue.Tail = Link;
}

bool Inside(const HDRTexture *Texture, int32 X, int32 Y)
{
    return X >= 0 && X < Texture->Width && Y >= 0 && Y < Texture->Height;
}

bool HasCoveredNeighbour(const HDRTexture *Texture, int32 X, int32 Y)
{
    for (int32 Y1 = Y - 1; Y1 <= Y + 1; ++Y1)
    {
        for (int32 X1 = X - 1; X1 <= X + 1; ++X1)
        {
            if (Inside(Texture, X1, Y1) && HDRTexel(Texture, X1, Y1)[Texture->WeightIndex] != 0)
            {
                return true;
            }
        }
    }
    return false;
}

// A texel that has its final value (covered, or filled and passed by the
// queue) no longer needs its link word: it keeps 1 / weight there, so that
// the texels filled from it multiply instead of dividing.
void KeepInverseWeight(const HDRTexture *Texture, real32 *Texel)
{
    real32 Weight = Texel[Texture->WeightIndex];
    Texel[Texture->LinkIndex] = Weight > 0 ? 1.0f / Weight : 0.0f;
}

// Generation 1 for covered texels, 2 (queued) for uncovered ones touching
// them, 0 for the rest.
void MarkFirstRing(FillQueue &Queue)
{
    HDRTexture *Texture = Queue.Texture;
    for (int32 Y = 0; Y < Texture->Height; ++Y)
    {
        for (int32 X = 0; X < Texture->Width; ++X)
        {
            real32 *Texel = HDRTexel(Texture, X, Y);
            // Weights do not change during this scan, so the result of the neighbour test does not
            // depend on the scan order.
            if (Texel[Texture->WeightIndex] != 0)
            {
                WriteWord(Texel + Texture->GenerationIndex, 1);
                KeepInverseWeight(Texture, Texel);
            }
            else if (HasCoveredNeighbour(Texture, X, Y))
            {
                Enqueue(Queue, X, Y, 2);
            }
            else
            {
                WriteWord(Texel + Texture->GenerationIndex, 0);
            }
        }
    }
}

// 1 - d^2 / 128 for the squared distances within the largest radius.
struct FillFalloff
{
    // Indexed by squared distance. The window's corner at (8, 8) has 128, the last index, and
    // weighs 0; an offset of (2, 1) has 5 and weighs 0.9609375.
    real32 Weights[2 * MaxFillRadius * MaxFillRadius + 1];
    FillFalloff()
    {
        for (int32 Distance = 0; Distance <= 2 * MaxFillRadius * MaxFillRadius; ++Distance)
        {
            Weights[Distance] = 1.0f - (real32)Distance / 128.0f;
        }
    }
};
const FillFalloff Falloff;

// The window of texels within the radius of (X, Y), cut to the image.
struct FillWindow
{
    int32 FirstX, LastX, FirstY, LastY;
};

FillWindow WindowAround(const HDRTexture *Texture, int32 X, int32 Y, int32 Radius)
{
    // Offsets are relative to the texel: in an image 10 wide, X = 2 with Radius 8 gives -2 to 7,
    // which covers columns 0 to 9.
    return {X - Radius < 0 ? -X : -Radius, X + Radius >= Texture->Width ? Texture->Width - 1 - X : Radius,
            Y - Radius < 0 ? -Y : -Radius, Y + Radius >= Texture->Height ? Texture->Height - 1 - Y : Radius};
}

// Sums Count words from First of the window's texels of earlier generations,
// each normalised and weighed by its distance, in window order. The sums are
// kept in registers (Width words at a time) rather than in the texel, which
// its neighbours' reads would otherwise keep reloading.
template <int32 Width>
void SumEarlierTexels(const HDRTexture *Texture, int32 X, int32 Y, const FillWindow &Window, uint32 Generation,
                      int32 First, int32 Count, real32 *Sums)
{
    real32 Sum[Width] = {};
    for (int32 DY = Window.FirstY; DY <= Window.LastY; ++DY)
    {
        const real32 *Neighbour = HDRTexel(Texture, X + Window.FirstX, Y + DY);
        for (int32 DX = Window.FirstX; DX <= Window.LastX; ++DX, Neighbour += Texture->FloatsPerTexel)
        {
            // Texels not yet reached have generation 0 and would pass the second test, so the
            // weight test has to reject them. Leaving out the texel's own ring makes the result
            // independent of the order within the ring, and ensures that the link word read below
            // already holds an inverse weight.
            if (!(Neighbour[Texture->WeightIndex] > 0) ||
                ReadWord(Neighbour + Texture->GenerationIndex) >= Generation)
            {
                continue;
            }
            real32 Share = Falloff.Weights[DX * DX + DY * DY] * Neighbour[Texture->LinkIndex];
            // Width is a compile-time constant that bounds the loop, while Count cuts it short for
            // a last group of fewer words.
            for (int32 Word = 0; Word < Width && Word < Count; ++Word)
            {
                Sum[Word] += Share * Neighbour[First + Word];
            }
        }
    }
    for (int32 Word = 0; Word < Width && Word < Count; ++Word)
    {
        Sums[Word] = Sum[Word];
    }
}

// Adds the normalised values of the texels of earlier generations within
// the radius, each weighed by its distance. The texel's words are all 0
// before (it was not covered), so the sums are its new words.
void GatherEarlierTexels(const HDRTexture *Texture, real32 *Texel, int32 X, int32 Y, uint32 Generation)
{
    // Generation is at least 2 for a queued texel: ring 2 looks 1 texel far, and from ring 9 on
    // the radius stays at 8.
    int32 Radius = Generation - 1 > MaxFillRadius ? MaxFillRadius : (int32)(Generation - 1);
    FillWindow Window = WindowAround(Texture, X, Y, Radius);
    // Channels and weight are summed, the link and generation words are not. A neighbour's weight
    // times its inverse is 1, so the new weight is the sum of the falloffs. Two neighbours at
    // distance 1 with averages 2 and 4 give a channel of 5.953125 and a weight of 1.984375, which
    // averages to 3.
    int32 Words = Texture->WeightIndex + 1;
    // With 4 channels there are 5 words, summed as a group of 4 and a group of 1.
    for (int32 First = 0; First < Words; First += 4)
    {
        real32 Sums[4];
        int32 Count = Words - First < 4 ? Words - First : 4;
        if (Count == 4)
        {
            SumEarlierTexels<4>(Texture, X, Y, Window, Generation, First, Count, Sums);
        }
        else
        {
            SumEarlierTexels<3>(Texture, X, Y, Window, Generation, First, Count, Sums);
        }
        for (int32 Word = 0; Word < Count; ++Word)
        {
            Texel[First + Word] += Sums[Word];
        }
    }
}

// Queues the neighbours no ring has reached yet as the next ring.
void QueueNextRing(FillQueue &Queue, int32 X, int32 Y, uint32 Generation)
{
    HDRTexture *Texture = Queue.Texture;
    for (int32 Y1 = Y - 1; Y1 <= Y + 1; ++Y1)
    {
        for (int32 X1 = X - 1; X1 <= X + 1; ++X1)
        {
            // Generation 0 means unreached; covered texels have 1 and queued ones 2 or more, so
            // both are passed over.
            if ((X1 != X || Y1 != Y) && Inside(Texture, X1, Y1) &&
                ReadWord(HDRTexel(Texture, X1, Y1) + Texture->GenerationIndex) == 0)
            {
                Enqueue(Queue, X1, Y1, Generation + 1);
            }
        }
    }
}

void FillQueuedTexel(FillQueue &Queue, int32 X, int32 Y)
{
    HDRTexture *Texture = Queue.Texture;
    real32 *Texel = HDRTexel(Texture, X, Y);
    uint32 Generation = ReadWord(Texel + Texture->GenerationIndex);
    GatherEarlierTexels(Texture, Texel, X, Y, Generation);
    QueueNextRing(Queue, X, Y, Generation);
}

uint32 ClampedByte(real32 Value)
{
    int32 Rounded = RoundToInt32(Value);
    return Rounded < 0 ? 0 : Rounded > 255 ? 255 : (uint32)Rounded;
}

uint32 PackPixel(real32 Red, real32 Green, real32 Blue)
{
    // Red 255, green 128 and blue 0 give 0xFF0080FF.
    return OpaqueAlpha | ClampedByte(Blue) << 16 | ClampedByte(Green) << 8 | ClampedByte(Red);
}

real32 InverseWeight(const HDRTexture *Texture, const real32 *Texel)
{
    real32 Weight = Texel[Texture->WeightIndex];
    // The test avoids a division by zero, so an uncovered texel scales to 0.
    return Weight != 0 ? 1.0f / Weight : 0.0f;
}

real32 AverageValue(const HDRTexture *Texture, const real32 *Texel, int32 Channel)
{
    real32 Weight = Texel[Texture->WeightIndex];
    return Weight != 0 ? Texel[Channel] / Weight : 0.0f;
}

int32 TexelCount(const HDRTexture *Texture)
{
    return Texture->Width * Texture->Height;
}

} // namespace

HDRTexture *CreateHDRTexture(int32 Width, int32 Height, int32 Channels)
{
    if (Width < 1 || Width > HDRTextureMaxSize || Height < 1 || Height > HDRTextureMaxSize || Channels < 0 ||
        Channels > MaxChannels)
    {
        Log(LogError, LogOriginTexture, "%s(%d): A casting target of %d x %d texels and %d channels is out of range "
            "(sizes 1 to %d)", __FILE__, __LINE__, Width, Height, Channels, HDRTextureMaxSize);
        return nullptr;
    }
    int64 FloatCount = (int64)Width * Height * (Channels + 3);
    // Keeps the texel array's size in bytes within an int32. The product is 64-bit because the
    // sizes allowed above can exceed 32 bits: 16384 x 16384 with 3 channels needs 1610612736
    // floats and is refused, 8192 x 8192 needs 402653184 and passes.
    if (FloatCount > INT32_MAX / 4)
    {
        Log(LogError, LogOriginTexture, "%s(%d): A casting target of %d x %d texels and %d channels exceeds 2 GB",
            __FILE__, __LINE__, Width, Height, Channels);
        return nullptr;
    }
    HDRTexture *Texture;
    int32 Offset = MultiAllocPointer(&Texture, sizeof(HDRTexture));
    // FloatCount and Texels are passed as field offsets because the record does not exist yet;
    // nothing below assigns them, and the clearing loop relies on both.
    MultiAllocInnerArray(Offset, offsetof(HDRTexture, FloatCount), offsetof(HDRTexture, Texels), (int32)FloatCount,
                         sizeof(real32));
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    Texture->Width = Width;
    Texture->Height = Height;
    Texture->FloatsPerTexel = Channels + 3;
    Texture->WeightIndex = Channels;
    Texture->LinkIndex = Channels + 1;
    Texture->GenerationIndex = Channels + 2;
    // All bits zero is also the real 0, so each texel starts with weight 0 and counts as
    // uncovered.
    FillWords((uint32)Texture->FloatCount, 0, Texture->Texels);
    return Texture;
}

void DestroyHDRTexture(HDRTexture *Texture)
{
    TessomDeallocate(Texture);
}

int32 GetHDRTextureWidth(const HDRTexture *Texture)
{
    return Texture->Width;
}

int32 GetHDRTextureHeight(const HDRTexture *Texture)
{
    return Texture->Height;
}

real32 *HDRTexel(const HDRTexture *Texture, int32 X, int32 Y)
{
    // With Width 4 and 6 floats per texel, texel (1, 2) starts at float (4 * 2 + 1) * 6 = 54.
    return Texture->Texels + ((ptrdiff_t)Texture->Width * Y + X) * Texture->FloatsPerTexel;
}

real32 *HDRTexelWeight(const HDRTexture *Texture, real32 *Texel)
{
    return Texel + Texture->WeightIndex;
}

real32 *NextHDRTexel(const HDRTexture *Texture, real32 *Texel)
{
    // Rows follow each other without padding, so stepping on from the last texel of a row gives
    // the first of the next.
    return Texel + Texture->FloatsPerTexel;
}

void FillUncastTexels(HDRTexture *Texture)
{
    FillQueue Queue = {Texture, EndOfQueue, EndOfQueue};
    MarkFirstRing(Queue);
    for (uint32 Link = Queue.Head; Link != EndOfQueue;)
    {
        FillQueuedTexel(Queue, (int32)(Link & 0xFFFF), (int32)(Link >> 16));
        real32 *Texel = LinkedTexel(Queue, Link);
        // Read only after the texel was filled: it may have been the tail, in which case its first
        // new neighbour was linked to it just now. The next line then replaces the link, so these
        // steps cannot be swapped.
        Link = ReadWord(Texel + Texture->LinkIndex);
        KeepInverseWeight(Texture, Texel);
    }
}

void HDRToColorMap(const HDRTexture *Texture, uint32 *Pixels, int32 FirstChannel)
{
    const real32 *Texel = Texture->Texels;
    for (int32 Index = 0; Index < TexelCount(Texture); ++Index, Texel += Texture->FloatsPerTexel)
    {
        real32 Scale = InverseWeight(Texture, Texel);
        Pixels[Index] = PackPixel(Scale * Texel[FirstChannel] * 255.0f, Scale * Texel[FirstChannel + 1] * 255.0f,
                                  Scale * Texel[FirstChannel + 2] * 255.0f);
    }
}

void HDRToNormalMap(const HDRTexture *Texture, uint32 *Pixels, int32 FirstChannel)
{
    const real32 *Texel = Texture->Texels;
    for (int32 Index = 0; Index < TexelCount(Texture); ++Index, Texel += Texture->FloatsPerTexel)
    {
        const real32 *Normal = Texel + FirstChannel;
        // The channels are not divided by the weight, because normalising cancels a positive
        // factor anyway.
        real32 Length = VectorLength3(Normal);
        // The negated comparison catches a length that is not a number as well as zero; the last
        // test catches an infinite one.
        if (Texel[Texture->WeightIndex] == 0 || !(Length > 0) || !std::isfinite(Length))
        {
            Pixels[Index] = UncastNormalPixel;
            continue;
        }
        real32 Scale = 1.0f / Length;
        Pixels[Index] = PackPixel((Scale * Normal[0] + 1.0f) * 127.5f, (Scale * Normal[1] + 1.0f) * 127.5f,
                                  (Scale * Normal[2] + 1.0f) * 127.5f);
    }
}

void HDRToGreyRangeMap(const HDRTexture *Texture, uint32 *Pixels, int32 Channel)
{
    // Starting from reversed extremes lets the first ordinary value set both ends. Uncovered
    // texels take part as 0, so values from 5 to 10 with one uncovered texel give the range 0 to
    // 10.
    real32 Minimum = FLT_MAX;
    real32 Maximum = -FLT_MAX;
    const real32 *Texel = Texture->Texels;
    for (int32 Index = 0; Index < TexelCount(Texture); ++Index, Texel += Texture->FloatsPerTexel)
    {
        real32 Value = AverageValue(Texture, Texel, Channel);
        Minimum = Value < Minimum ? Value : Minimum;
        Maximum = Value > Maximum ? Value : Maximum;
    }
    // Infinite when all values are equal; the choice of 0 below keeps it from being used.
    real32 Scale = 1.0f / (Maximum - Minimum);
    Texel = Texture->Texels;
    for (int32 Index = 0; Index < TexelCount(Texture); ++Index, Texel += Texture->FloatsPerTexel)
    {
        real32 Value = AverageValue(Texture, Texel, Channel);
        // In a range of 2 to 6 the value 3 gives 1 * 0.25 * 255 = 63.75, which rounds to 64.
        uint32 Grey = Maximum == Minimum ? 0 : ClampedByte((Value - Minimum) * Scale * 255.0f);
        Pixels[Index] = OpaqueAlpha | Grey << 16 | Grey << 8 | Grey;
    }
}
