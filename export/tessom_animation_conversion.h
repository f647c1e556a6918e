#ifndef TESSOM_ANIMATION_CONVERSION_H
#define TESSOM_ANIMATION_CONVERSION_H

// The "Animations" stage's conversion: the scene is sampled over the
// animation entry's range (oversampled) once for every bone and numeric
// attribute of every tool node, and each node becomes one track group of a
// transform track per bone and a vector track per attribute, fitted as
// B-splines within the bones' tolerances or kept raw. The root bone may be
// moved to the origin and its motion made loopable (a constant translation
// per cycle, or a periodic loop). Also the curve-fitting front that the
// vertex morph curves use.

#include "rt/tessom_types.h"

struct BSplineSolver;
struct MayaExportContext;
struct SceneFileData;
struct SettingsTreeItem;
struct ToolAnimationEntry;
struct ToolBoneEntry;
struct TrackGroupBuilder;
struct Transform;
struct periodic_loop;

// Appends one animation to the file: named after the scene, Oversampling,
// TimeStep and Duration from the entry's range and the "Oversampling"
// setting, and a track group per tool node whose track-group item is
// included. When the working memory cannot be had the animation stays
// without track groups. Attributes whose value size the fitter cannot
// take are skipped with a warning (origin 10).
void ConvertAnimation(MayaExportContext *ToolContext, ToolAnimationEntry *Entry, SceneFileData *Data);

// Fits SampleCount samples of Dimension reals, TimeStep apart, with a curve
// of Degree into Knots (GetMaximumKnotCount(Degree, SampleCount) reals) and
// Controls (that many times Dimension): out degree and knot count. With
// Reduce, controls all within Tolerance of Identity give no controls, all
// alike one. A curve of at least two knots ends at Duration exactly.
void FitCurve(real32 Duration, BSplineSolver *Solver, real32 TimeStep, int32 SampleCount, const real32 *Samples,
              uint32 FitFlags, real32 Tolerance, real32 JumpTolerance, real32 CreaseTolerance, bool32 Reduce,
              const real32 *Identity, int32 Dimension, int32 Degree, int32 *OutDegree, int32 *OutKnotCount,
              real32 *Knots, real32 *Controls);

// Fit flags of a track's curve: pinned ends and leading knots, jump knots
// when the jump checkbox is on, crease knots when the crease checkbox is on.
uint32 TrackCurveFlags(const SettingsTreeItem *Item, uint32 JumpSettingId, uint32 CreaseSettingId);

// True when some sample lies strictly further than Tolerance from the
// first (sum of absolute component differences).
bool32 SamplesExceedTolerance(int32 SampleCount, int32 Dimension, const real32 *Samples, real32 Tolerance);

// The quaternion error of a turn of Degrees: 1 - cos(Degrees / 2).
real32 AngleToleranceToQuaternionError(real32 Degrees);

// The bone's text tracks (those with entries) into the builder, each named
// after the bone; true when one was written.
bool32 BuildTextTracks(SceneFileData *Data, ToolBoneEntry *Bone, ToolAnimationEntry *Entry,
                       TrackGroupBuilder *Builder);

// "Move to Origin" on a root's samples: Placement keeps the chosen axes of
// the first sample (as the model conversion's placement does), and every
// sample is taken into the placement's frame.
void MoveSamplesToOrigin(const SettingsTreeItem *Item, int32 SampleCount, real32 *Positions, real32 *Orientations,
                         Transform *Placement);

// Makes a root's motion loopable over Duration. Axes whose twist between the
// first and last sample is within the rotation tolerance (quaternion
// errors) are still, position differences below the position tolerance are
// snapped. Without a turning axis the constant translation of one cycle is
// taken out of the samples linearly (LoopTranslation, false); otherwise the
// screw motion from the first to the last sample becomes Loop and is taken
// out of every sample (LoopTranslation zero, true). Fewer than two samples
// change nothing (false).
bool32 LoopRootMotion(real32 Duration, int32 SampleCount, real32 *Positions, real32 *Orientations,
                      const real32 *PositionTolerances, const real32 *RotationTolerances, real32 *LoopTranslation,
                      periodic_loop *Loop);

// The high half of a VDA group's AccumulationFlags: bits 1 to 32 for the
// checkboxes 179 to 184 of the selected "Root Motion Type".
int32 RootMotionChoiceFlags(const SettingsTreeItem *Item);

#endif
