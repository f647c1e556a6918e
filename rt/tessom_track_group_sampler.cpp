// The track group sampler: one block holding every transform's samples.

#include "rt/tessom_track_group_sampler.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <cstddef>

// Reals per sample in each array. The same constants size the arrays in NewTrackGroupSampler and
// scale the offsets in the accessors, so the two uses stay in step.
enum
{
    PositionReals = 3,
    OrientationReals = 4,
    ScaleShearReals = 9
};

// The two offsets say which members of the record take the count and the array address.
// NewTrackGroupSampler assigns neither itself, so each array needs its own call before
// EndMultiAlloc.
static void RegisterSampleArray(int32 Owner, size_t CountMember, size_t ArrayMember, int32 Count)
{
    MultiAllocInnerArray(Owner, (int32)CountMember, (int32)ArrayMember, Count, sizeof(real32));
}

TrackGroupSampler *NewTrackGroupSampler(int32 TransformCount, int32 SampleCount)
{
    // Widened before multiplying, because the product of two int32 counts can exceed int32: 65536
    // x 65536 is already 2^32.
    int64 Samples = (int64)TransformCount * SampleCount;
    // Scale-shears are the largest array at 36 bytes a sample, so they are the one measured: 100
    // transforms at 1000 samples need 3,600,000 bytes.
    if (TransformCount < 0 || SampleCount < 0 || Samples * ScaleShearReals * sizeof(real32) > 0x7FFFFFFF)
    {
        Log(LogError, LogOriginMemory, "%s(%d): Unable to sample %d transforms at %d samples.", __FILE__, __LINE__,
            TransformCount, SampleCount);
        return nullptr;
    }
    TrackGroupSampler *Sampler;
    int32 Owner = MultiAllocPointer(&Sampler, sizeof(TrackGroupSampler));
    RegisterSampleArray(Owner, offsetof(TrackGroupSampler, PositionCount), offsetof(TrackGroupSampler, Positions),
                        (int32)(Samples * PositionReals));
    RegisterSampleArray(Owner, offsetof(TrackGroupSampler, OrientationCount),
                        offsetof(TrackGroupSampler, Orientations), (int32)(Samples * OrientationReals));
    RegisterSampleArray(Owner, offsetof(TrackGroupSampler, ScaleShearCount),
                        offsetof(TrackGroupSampler, ScaleShears), (int32)(Samples * ScaleShearReals));
    // The record is written only after this succeeds; until then Sampler must not be dereferenced.
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    Sampler->TransformCount = TransformCount;
    Sampler->SampleCount = SampleCount;
    Sampler->CurrentSample = 0;
    return Sampler;
}

void FreeTrackGroupSampler(TrackGroupSampler *Sampler)
{
    // The arrays lie in the record's own block, so this one call releases them too and they must
    // not be freed separately.
    TessomDeallocate(Sampler);
}

static size_t FirstSample(const TrackGroupSampler *Sampler, int32 TransformIndex)
{
    // With 30 samples per transform, transform 2 starts at sample 60, which is real 180 of
    // Positions and real 540 of ScaleShears.
    return (size_t)TransformIndex * Sampler->SampleCount;
}

real32 *SamplerPositions(TrackGroupSampler *Sampler, int32 TransformIndex)
{
    return Sampler->Positions + FirstSample(Sampler, TransformIndex) * PositionReals;
}

real32 *SamplerOrientations(TrackGroupSampler *Sampler, int32 TransformIndex)
{
    return Sampler->Orientations + FirstSample(Sampler, TransformIndex) * OrientationReals;
}

real32 *SamplerScaleShears(TrackGroupSampler *Sampler, int32 TransformIndex)
{
    return Sampler->ScaleShears + FirstSample(Sampler, TransformIndex) * ScaleShearReals;
}

void SetSamplerTransform(TrackGroupSampler *Sampler, int32 TransformIndex, const real32 *Position,
                         const real32 *Orientation, const real32 *ScaleShear)
{
    size_t Sample = FirstSample(Sampler, TransformIndex) + Sampler->CurrentSample;
    CopyWords(PositionReals, Position, Sampler->Positions + Sample * PositionReals);
    CopyWords(OrientationReals, Orientation, Sampler->Orientations + Sample * OrientationReals);
    CopyWords(ScaleShearReals, ScaleShear, Sampler->ScaleShears + Sample * ScaleShearReals);
}

void AdvanceSamplerFrame(TrackGroupSampler *Sampler)
{
    // The counter is shared by all transforms, so advance only once each has been set. With
    // CurrentSample equal to SampleCount, a write for transform i would land on sample 0 of
    // transform i + 1.
    ++Sampler->CurrentSample;
}
