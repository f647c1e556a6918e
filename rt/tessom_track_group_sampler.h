#ifndef TESSOM_TRACK_GROUP_SAMPLER_H
#define TESSOM_TRACK_GROUP_SAMPLER_H

// A buffer of the local transforms of a fixed set of transforms (the bones of
// one model) at a fixed number of animation samples, filled frame by frame
// and read back per transform as three contiguous runs for the curve fitting.
//
// Each array is transform-major: transform i owns SampleCount consecutive
// samples starting at sample i x SampleCount (positions 3 reals a sample,
// orientations 4, quaternions x, y, z, w, scale-shears 9, row-major 3x3).
//
// Calling order: for each sample, SetSamplerTransform for every transform,
// then AdvanceSamplerFrame; afterwards read (and, for example for root
// motion, adjust in place) each transform's runs and free the sampler.
// TransformIndex below TransformCount and at most SampleCount frames are the
// caller's obligations; nothing is checked while sampling.

#include "rt/tessom_types.h"

// The record and its three arrays are one block from the allocation hooks.
struct TrackGroupSampler
{
    int32 TransformCount;
    int32 SampleCount;
    int32 CurrentSample;  // the sample that SetSamplerTransform writes
    int32 PositionCount;  // 3 x TransformCount x SampleCount
    real32 *Positions;
    int32 OrientationCount;  // 4 x TransformCount x SampleCount
    real32 *Orientations;
    int32 ScaleShearCount;  // 9 x TransformCount x SampleCount
    real32 *ScaleShears;
};

// A sampler at sample 0; null when the block cannot be allocated, or, logged,
// when a count is negative or the arrays would not fit in 2 GB.
TrackGroupSampler *NewTrackGroupSampler(int32 TransformCount, int32 SampleCount);
void FreeTrackGroupSampler(TrackGroupSampler *Sampler);
// The address of the transform's first position (orientation, scale-shear)
// sample.
real32 *SamplerPositions(TrackGroupSampler *Sampler, int32 TransformIndex);
real32 *SamplerOrientations(TrackGroupSampler *Sampler, int32 TransformIndex);
real32 *SamplerScaleShears(TrackGroupSampler *Sampler, int32 TransformIndex);
// Copies 3, 4 and 9 reals into the transform's sample CurrentSample.
void SetSamplerTransform(TrackGroupSampler *Sampler, int32 TransformIndex, const real32 *Position,
                         const real32 *Orientation, const real32 *ScaleShear);
// Moves on to the next sample.
void AdvanceSamplerFrame(TrackGroupSampler *Sampler);

#endif
