#ifndef TESSOM_TRACK_GROUP_BUILDER_H
#define TESSOM_TRACK_GROUP_BUILDER_H

// The track group builder: collects the fitted curves of one model (vector
// tracks, transform tracks of bones, text tracks of time-stamped strings)
// and lays the finished track_group into one caller-provided block. Also
// the services around track groups: the test whether fitted controls reduce
// to the identity or a constant, the two halves of AccumulationFlags, and
// the basis change of a finished group.
//
// Life cycle: BeginTrackGroup; any mix of PushVectorTrack,
// BeginTransformTrack + the three curve setters + EndTransformTrack, and
// BeginTextTrack + AddTextEntry... + EndTextTrack; then
// GetResultingTrackGroupSize and EndTrackGroupInPlace into a block of at
// least that size. A Begin while a track of the same kind is open ends that
// track first, and the size and the result end any track still open, so
// that every track added is written and counted.
//
// Tracks come out ordered by name (CompareStringsWithCallback); tracks of
// equal names keep the order in which they were added. Names and texts are
// not copied: the result points at the caller's strings, which must outlive
// it. Knots and controls are copied.

#include "rt/tessom_object_types.h"
#include "rt/tessom_types.h"

struct TrackGroupBuilder;

// A new builder; the three counts are hints and not used. Null when the
// builder cannot be allocated (the hooks log it).
TrackGroupBuilder *BeginTrackGroup(const char *Name, int32 VectorTrackCount, int32 TransformTrackCount,
                                   int32 TextTrackCount, bool32 IncludeLODErrorSpace);

// Adds a vector track of KnotCount knots and Dimension x KnotCount control
// reals (both copied; a null or empty array is not copied and comes out
// empty). A negative count, or arrays that would not fit in 2 GB, is logged
// (origin 40) and gives a track with an empty curve. A track whose tree
// node cannot be had is not added.
void PushVectorTrack(TrackGroupBuilder *Builder, const char *Name, int32 Degree, int32 Dimension, int32 KnotCount,
                     const real32 *Knots, const real32 *Controls);

// Adds a transform track with three empty curves and makes it current.
void BeginTransformTrack(TrackGroupBuilder *Builder, const char *Name);
// Set the current transform track's curves: 3, 4 and 9 x KnotCount control
// reals, copied as PushVectorTrack copies them. Without a current track they
// do nothing. A second call for a curve replaces it (the first copy stays
// in the builder's memory and in the result size).
void SetTransformTrackPositionCurve(TrackGroupBuilder *Builder, int32 Degree, int32 KnotCount, const real32 *Knots,
                                    const real32 *Controls);
void SetTransformTrackOrientationCurve(TrackGroupBuilder *Builder, int32 Degree, int32 KnotCount,
                                       const real32 *Knots, const real32 *Controls);
void SetTransformTrackScaleShearCurve(TrackGroupBuilder *Builder, int32 Degree, int32 KnotCount,
                                      const real32 *Knots, const real32 *Controls);
void EndTransformTrack(TrackGroupBuilder *Builder);

// Adds a text track without entries and makes it current; AddTextEntry
// appends to it (nothing without a current track, or when the entry's
// memory cannot be had).
void BeginTextTrack(TrackGroupBuilder *Builder, const char *Name);
void AddTextEntry(TrackGroupBuilder *Builder, real32 TimeStamp, const char *Text);
void EndTextTrack(TrackGroupBuilder *Builder);

// Bytes that EndTrackGroupInPlace fills: the track_group record, the vector
// track records, the LOD error slots (one per transform track when asked
// for), the transform and text track records, the text entries, every knot
// and every control real, each part at a multiple of 4. 0 when the result
// would not fit in 2 GB (logged). Ends open tracks.
uint32 GetResultingTrackGroupSize(TrackGroupBuilder *Builder);
// Lays the track group into Memory (at least GetResultingTrackGroupSize
// bytes), frees the builder and returns the group; null for a null builder
// or Memory (the builder is freed all the same). LOD error slots hold the
// real whose bits are 0x7F0FFFFF; AccumulationFlags is 2; no periodic loop,
// root motion or extended data; the placement is the identity and the loop
// translation zero, for the caller to fill.
track_group *EndTrackGroupInPlace(TrackGroupBuilder *Builder, void *Memory);

// Over SampleCount samples of Dimension reals: the largest L1 distance of a
// sample from Identity and from the first sample (both 0 without samples).
void MeasureSampleDeviation(int32 Dimension, int32 SampleCount, const real32 *Samples, const real32 *Identity,
                            real32 *MaxFromIdentity, real32 *MaxFromFirst);
// Treats Count control points of Dimension reals as samples: every one
// strictly within Tolerance of Identity gives degree 0 and count 0 (no
// curve), every one strictly within Tolerance of the first gives degree 0
// and count 1 (a constant); true in both cases. Otherwise the degree and
// count come back unchanged and the answer is false. Knots are not read; a
// NaN deviation never reduces.
bool32 ClassifyConstantSamples(int32 Degree, int32 Dimension, int32 Count, const real32 *Knots,
                               const real32 *Controls, const real32 *Identity, real32 Tolerance, int32 *OutDegree,
                               int32 *OutCount);

// AccumulationFlags: Low = its lower 16 bits, High = its upper 16 bits as a
// signed value; writing stores (High << 16) | Low (Low is not masked).
void ReadTrackGroupFlags(const track_group *Group, int32 *Low, int32 *High);
void WriteTrackGroupFlags(track_group *Group, int32 Low, int32 High);

// Converts the group in place by the basis change (Affine3, L, InverseL) of
// tessom_basis_conversion.h: position controls become L p + Affine3,
// orientation controls L R L⁻¹ (length kept, the run made continuous),
// scale-shear controls L S L⁻¹; the loop translation, a displacement, L t;
// the periodic loop's vectors L v renormalised (dZ and Radius scaled by the
// lengths of Axis and BasisX), with Axis and dZ negated when L mirrors so
// that the loop turns the way the converted orientations do; the initial
// placement as a transform. Vector and text tracks, LOD errors and root
// motion are left as they are.
void ApplyBasisToTrackGroup(track_group *Group, const real32 *Affine3, const real32 *L, const real32 *InverseL);

#endif
