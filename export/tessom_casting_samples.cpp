// The inner loop of casting: each rasterised piece of a low-resolution
// triangle is weighed by its area and cast as one or several sample rays;
// each sample finds the high-resolution surface and adds its weighted
// normal, bump value and texture colours to the texel. Around them: texel
// fetches, bump gradients, normal perturbation, the tangent-space
// conversion, the mirror-plane test and the jitter generator.

#include "export/tessom_casting_records.h"

#include "rt/tessom_log.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

// Shared by all supersampled casting and never reseeded by CastTexel, so a sample's position
// depends on how many were drawn before it.
uint32 CastingJitterState = 2390209;

namespace
{

// Maps the generator's largest result, 32767, to about 1, so both ends of the unit interval can
// occur.
const real32 JitterScale = 1.0f / 32767.0f;
const real32 ZAxis[3] = {0, 0, 1};

// Pointers into a frame of nine reals, not copies: the frame must outlive this view.
struct FrameVectors
{
    const real32 *Tangent;
    const real32 *Binormal;
    const real32 *Normal;
};

FrameVectors SplitFrame(const real32 *Frame)
{
    return {Frame, Frame + 3, Frame + 6};
}

int32 NearestInteger(real32 Value)
{
    return RoundToInt32(Value);
}

// Count must be at least 1; with 0 the result would be -1, an index outside the array.
int32 ClampIndex(int32 Value, int32 Count)
{
    return Value < 0 ? 0 : Value >= Count ? Count - 1 : Value;
}

// The coordinate's place in the repeating unit interval: value - r with r
// the nearest integer to value - 0.5 (so 1.0 stays 1.0).
real32 WrappedCoordinate(real32 Value)
{
    // 2.3 gives 2.3 - 2 = 0.3, and -0.25 gives -0.25 + 1 = 0.75, so negative coordinates repeat in
    // the same direction as positive ones.
    return Value - (real32)NearestInteger(Value - 0.5f);
}

// Adds to what the texel already holds. The weight channel has to grow by the same Weight, or the
// sums can no longer be turned into averages.
void AddScaledChannels(real32 *Texel, int32 Count, real32 Weight, const real32 *Values)
{
    for (int32 Channel = 0; Channel < Count; ++Channel)
    {
        Texel[Channel] += Weight * Values[Channel];
    }
}

// The three corners' values blended by the hit's barycentrics.
void BlendCorners(const real32 *V0, const real32 *V1, const real32 *V2, real32 B1, real32 B2, int32 Count,
                  real32 *Result)
{
    // The three weights sum to 1, so a value shared by all corners comes back unchanged: B1 = 0.25
    // and B2 = 0.5 leave 0.25 for the first corner.
    real32 B0 = 1 - (B1 + B2);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Result[Index] = B0 * V0[Index] + B1 * V1[Index] + B2 * V2[Index];
    }
}

// Null covers a hit without a source material, a slot of -1 and a slot past the material's
// textures; CastSample then keeps its white default.
const CastingTexture *SlotTexture(const CastingSourceMaterial *Source, int32 Slot)
{
    return Source && Slot >= 0 && Slot < Source->TextureCount ? &Source->Textures[Slot] : nullptr;
}

const CastingSourceMaterial *HitSourceMaterial(const CastingMesh *Mesh, int32 Triangle)
{
    // The index comes from the mesh's material groups and may exceed the materials loaded, so it
    // is checked before use.
    int32 Material = Mesh->MaterialIndices[Triangle];
    return Material >= 0 && Material < Mesh->MaterialCount ? &Mesh->SourceMaterials[Material] : nullptr;
}

void AddMissedSample(const CastingState *State, real32 *Texel, int32 WeightIndex, real32 Weight,
                     const real32 *Direction)
{
    // Leaving the weight alone as well keeps a missed ray from diluting the hits already summed in
    // this texel.
    if (!State->Parameters.UseRayNormalForMisses)
    {
        return;
    }
    if (State->Parameters.BumpFormat == ObjectSpaceNormalMap)
    {
        AddScaledChannels(Texel, 3, Weight, Direction);
    }
    else if (State->Parameters.BumpFormat == TangentSpaceNormalMap)
    {
        // In tangent space the unperturbed low-resolution normal is the Z axis, so a miss counts
        // as a flat surface.
        AddScaledChannels(Texel, 3, Weight, ZAxis);
    }
    Texel[WeightIndex] += Weight;
}

// The hit surface's normal, perturbed by its bump texture and, for
// tangent-space maps, expressed in the low-resolution frame; normalised.
void HitNormal(const CastingState *State, const CastVertex *const *Corners, const RayHit &Hit,
               const CastingTexture *Bump, const real32 *UV, const real32 *LowResFrame, real32 *Normal)
{
    // The blend is left unnormalised here because the bump perturbation and the change of frame
    // still follow.
    BlendCorners(Corners[0]->Normal, Corners[1]->Normal, Corners[2]->Normal, Hit.B1, Hit.B2, 3, Normal);
    if (State->Parameters.BumpHeight != 0 && Bump && Bump->Pixels && Bump->Gradient)
    {
        // The bump is applied in the high-resolution surface's own frame, since its texture runs
        // along that surface's UVs. LowResFrame comes into play only afterwards.
        real32 Frames[3][TangentFrameReals], Blended[TangentFrameReals];
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            GetCastVertexFrame(Corners[Corner], Frames[Corner]);
        }
        InterpolateTangentFrame(Frames[0], Frames[1], Frames[2], Hit.B1, Hit.B2, Blended);
        PerturbNormalByBump(State, Blended, Bump, UV, Normal);
    }
    if (State->Parameters.BumpFormat == TangentSpaceNormalMap)
    {
        // NormalToTangentSpace writes its first component before it has read the whole input for
        // the others, so it needs a copy, not the same array for both.
        real32 ObjectSpace[3];
        VectorCopy3(ObjectSpace, Normal);
        NormalToTangentSpace(State, ObjectSpace, LowResFrame, Normal);
    }
    // Blending shortens the normal, the bump offsets lengthen it and the multipliers rescale it,
    // so one normalisation at the end serves all three.
    NormalizeOrZero3(Normal);
}

// Texture targets j whose channels 3 + j x c onward fit before the weight:
// all of them for per-material maps, the first only in the single map.
int32 FittingTextureTargets(const CastingMaterial *Material, const HDRTexture *Target, int32 ChannelsPerTarget)
{
    // The first three channels hold the normal or height. A WeightIndex of 15 leaves 12 channels:
    // room for four targets of 3 channels or three of 4.
    int32 Room = (Target->WeightIndex - 3) / ChannelsPerTarget;
    return Material->TextureTargetCount < Room ? Material->TextureTargetCount : Room;
}

} // namespace

// A second ray under the same five rules would repeat the first one's miss. A rule added to the
// casting must be compared here too, or a difference in it alone will not enable the fallback.
bool32 FallbackRayCanHelp(const CastingParameters *Parameters)
{
    const CastRayRules &A = Parameters->PrimaryRay, &B = Parameters->FallbackRay;
    bool Same = A.UseAbsoluteValue == B.UseAbsoluteValue && A.Floor == B.Floor && A.Ceiling == B.Ceiling &&
                A.PickClosest == B.PickClosest && A.AllowFrontFacing == B.AllowFrontFacing;
    return Parameters->AllowFallback && !Same;
}

void CastLowResTriangle(CastingState *State, const CastingMaterial *Material, const CastingMesh *Mesh,
                        int32 Triangle, HDRTexture *Target)
{
    real32 Positions[3][RasterPositionRealCount], Frames[3][TangentFrameReals];
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        SplitCastVertex(&Mesh->Vertices[Mesh->Indices[3 * Triangle + Corner]], Positions[Corner], Frames[Corner]);
    }
    // The initialiser follows the field order of CastTexelUser. User and Callback are locals, so
    // CastTexel can use them only while RasterizeTriangle is running.
    CastTexelUser User = {State, Material, Target, Mesh, Triangle};
    PixelCallback Callback = {&User, CastTexel};
    RasterizeTriangle(Target->Width, Target->Height, Positions[0], Frames[0], Positions[1], Frames[1], Positions[2],
                      Frames[2], &Callback);
}

void CastTexel(void *UserData, int32 X, int32 Y, const RasterVertex *TopLeft, const RasterVertex *TopRight,
               const RasterVertex *BottomLeft, const RasterVertex *BottomRight)
{
    // Of each corner's 18 values, 0 to 2 give the place in the map, 3 to 5 the ray's origin, 6 to
    // 8 its direction and 9 to 17 the tangent frame.
    const CastTexelUser *User = static_cast<const CastTexelUser *>(UserData);
    real32 Side1[3], Side2[3], Side3[3], Cross1[3], Cross2[3];
    VectorSubtract3(Side1, TopLeft->Values, TopRight->Values);
    VectorSubtract3(Side2, TopRight->Values, BottomLeft->Values);
    VectorSubtract3(Side3, BottomLeft->Values, BottomRight->Values);
    VectorCrossProduct3(Cross1, Side1, Side2);
    VectorCrossProduct3(Cross2, Side2, Side3);
    // The quad is split along the diagonal from TopRight to BottomLeft; each cross product is
    // twice one triangle's area. A unit square gives (1 + 1) x 0.5 = 1. A piece with two equal
    // corners still gets its true area, as one half is zero.
    real32 Area = (VectorLength3(Cross1) + VectorLength3(Cross2)) * 0.5f;
    // Written as a negated comparison so that a NaN area is rejected along with slivers of 0.01 or
    // less.
    if (!(Area > 0.01f))
    {
        return;
    }
    CastingState *State = User->State;
    // Settings of 1, 0 or less give a single sample, which stays at the piece's centre and draws
    // no random numbers.
    int32 Samples = State->Parameters.Supersampling > 1 ? State->Parameters.Supersampling : 1;
    for (int32 Sample = 0; Sample < Samples; ++Sample)
    {
        real32 U = 0.5f, V = 0.5f;
        if (State->Parameters.Supersampling > 1)
        {
            // V is drawn before U; swapping the two would change the sample pattern.
            V = JitterUniform(&CastingJitterState);
            U = JitterUniform(&CastingJitterState);
        }
        RasterVertex Point;
        BilinearInterpolateQuad(TopLeft, TopRight, BottomLeft, BottomRight, U, V, &Point);
        // Each sample carries the piece's full Area, not a share of it: four hits on a piece of
        // 0.5 add 2.0 to the weight. The values grow alike, so their ratio is unaffected.
        CastSample(State, User->Material, User->Target, Point.Values + 3, Point.Values + 9, Area, X, Y,
                   Point.Values + 6);
    }
}

void CastSample(CastingState *State, const CastingMaterial *Material, HDRTexture *Target, const real32 *Origin,
                const real32 *Frame, real32 Weight, int32 X, int32 Y, const real32 *Direction)
{
    // Pieces beyond the map's edges (a triangle reaching u or v = 1) have
    // no texel.
    if (X < 0 || X >= Target->Width || Y < 0 || Y >= Target->Height)
    {
        return;
    }
    real32 *Texel = HDRTexel(Target, X, Y);
    const CastingParameters &Parameters = State->Parameters;
    RayHit Hit;
    const VoxelEntry *Entry = CastVoxelGridRay(State->Grid, &Parameters.PrimaryRay, Origin, Direction, &Hit);
    // The second ray is cast only after a miss, so a primary hit is never replaced by a fallback
    // one.
    if (!Entry && State->CastFallback)
    {
        Entry = CastVoxelGridRay(State->Grid, &Parameters.FallbackRay, Origin, Direction, &Hit);
    }
    if (!Entry)
    {
        AddMissedSample(State, Texel, Target->WeightIndex, Weight, Direction);
        return;
    }
    // The entry's mesh index refers to State->HighRes, so the order of that array must not change
    // once the grid holds entries.
    const CastingMesh *Mesh = &State->HighRes[Entry->MeshIndex];
    const CastVertex *Corners[3];
    for (int32 Corner = 0; Corner < 3; ++Corner)
    {
        Corners[Corner] = &Mesh->Vertices[Mesh->Indices[3 * Entry->TriangleIndex + Corner]];
    }
    real32 UV[2];
    // These are the high-resolution surface's coordinates; bump and colour textures are both
    // sampled with them.
    BlendCorners(Corners[0]->UV, Corners[1]->UV, Corners[2]->UV, Hit.B1, Hit.B2, 2, UV);
    const CastingSourceMaterial *Source = HitSourceMaterial(Mesh, Entry->TriangleIndex);
    const CastingTexture *Bump = Source ? Source->Bump : nullptr;
    if (Parameters.BumpFormat == BumpMap)
    {
        // SampleTextureNearest may return without writing, so zero stands for a missing or empty
        // bump texture and the value is then the hit distance alone.
        real32 Color[4] = {0, 0, 0, 0};
        if (Bump)
        {
            SampleTextureNearest(Bump, UV, Color);
        }
        // Texture height and hit distance are summed before weighing: red 0.5, BumpHeight 2, T 3
        // and Weight 0.5 give (1 + 3) x 0.5 = 2 in all three channels.
        real32 Value = (Color[0] * Parameters.BumpHeight + Hit.T) * Weight;
        for (int32 Channel = 0; Channel < 3; ++Channel)
        {
            Texel[Channel] += Value;
        }
    }
    else
    {
        real32 Normal[3];
        HitNormal(State, Corners, Hit, Bump, UV, Frame, Normal);
        AddScaledChannels(Texel, 3, Weight, Normal);
    }
    int32 ChannelsPerTarget = Parameters.CastAlpha ? 4 : 3;
    int32 Targets = FittingTextureTargets(Material, Target, ChannelsPerTarget);
    for (int32 Index = 0; Index < Targets; ++Index)
    {
        const CastingTexture *Texture = SlotTexture(Source, Material->TextureTargets[Index].Slot);
        // White stays when the hit has no material or no texture in this slot. A texture without
        // pixels supplies its flat Color instead.
        real32 Color[4] = {1, 1, 1, 1};
        if (Texture && Texture->Pixels)
        {
            SampleTextureNearest(Texture, UV, Color);
        }
        else if (Texture)
        {
            VectorCopy4(Color, Texture->Color);
        }
        // With 4 channels per target, the second target starts at channel 3 + 1 x 4 = 7.
        AddScaledChannels(Texel + 3 + Index * ChannelsPerTarget, ChannelsPerTarget, Weight, Color);
    }
    // Added once per sample, not once per map, because all of the texel's channels share this
    // weight.
    Texel[Target->WeightIndex] += Weight;
}

void BilinearInterpolateQuad(const RasterVertex *TopLeft, const RasterVertex *TopRight, const RasterVertex *BottomLeft,
                             const RasterVertex *BottomRight, real32 U, real32 V, RasterVertex *Result)
{
    // U runs from left to right and V from top to bottom; at 0.5 and 0.5 each corner counts for
    // 0.25. This first call overwrites Result and the rest add to it, so it must stay first.
    VectorSetScaled18(Result->Values, (1 - U) * (1 - V), TopLeft->Values);
    VectorAddScaled18(Result->Values, U * (1 - V), TopRight->Values);
    VectorAddScaled18(Result->Values, (1 - U) * V, BottomLeft->Values);
    VectorAddScaled18(Result->Values, U * V, BottomRight->Values);
}

int32 JitterRandom(uint32 *State)
{
    *State = *State * 214013u + 2531011u;
    // The unsigned multiplication wraps modulo 2^32. The low bits of such a generator repeat after
    // short periods, so bits 16 to 30 are returned, giving 0 to 32767.
    return (int32)((*State >> 16) & 0x7FFF);
}

real32 JitterUniform(uint32 *State)
{
    return (real32)JitterRandom(State) * JitterScale;
}

bool32 TriangleOnMirrorSide(const real32 *P0, const real32 *P1, const real32 *P2, const real32 *Plane)
{
    if (!Plane)
    {
        // Without a mirror plane the whole mesh is kept.
        return true;
    }
    // The corner farthest from the plane decides, so a triangle that crosses it belongs to the
    // side it reaches deeper into: distances -0.1, 0.5 and 0.2 keep it. One lying entirely in the
    // plane leaves 0 and is not kept.
    real32 Farthest = 0;
    for (const real32 *Point : {P0, P1, P2})
    {
        real32 Side = Plane[0] * Point[0] + Plane[1] * Point[1] + Plane[2] * Point[2] + Plane[3];
        if (ScalarAbs(Side) > ScalarAbs(Farthest))
        {
            Farthest = Side;
        }
    }
    return Farthest > 0;
}

// Widens the bounds it is given, so the caller must set them first and can pass the same pair for
// several meshes. Kept is filled on the way.
void MeshBoundsOnMirrorSide(CastingMesh *Mesh, const real32 *Plane, real32 *Minimum, real32 *Maximum)
{
    for (int32 Triangle = 0; Triangle < Mesh->TriangleCount; ++Triangle)
    {
        const real32 *Corners[3];
        for (int32 Corner = 0; Corner < 3; ++Corner)
        {
            Corners[Corner] = Mesh->Vertices[Mesh->Indices[3 * Triangle + Corner]].Position;
        }
        Mesh->Kept[Triangle] = TriangleOnMirrorSide(Corners[0], Corners[1], Corners[2], Plane) ? 1 : 0;
        // Testing Kept in the condition keeps dropped triangles from widening the bounds.
        for (int32 Corner = 0; Mesh->Kept[Triangle] && Corner < 3; ++Corner)
        {
            VectorMin3(Minimum, Corners[Corner]);
            VectorMax3(Maximum, Corners[Corner]);
        }
    }
}

// Position takes eight reals: position, normal, then UV. The normal is also repeated at the end of
// the frame.
void SplitCastVertex(const CastVertex *Vertex, real32 *Position, real32 *Frame)
{
    VectorCopy3(Position, Vertex->Position);
    VectorCopy3(Position + 3, Vertex->Normal);
    Position[6] = Vertex->UV[0];
    Position[7] = Vertex->UV[1];
    GetCastVertexFrame(Vertex, Frame);
}

// SplitFrame relies on this order of tangent, binormal and normal.
void GetCastVertexFrame(const CastVertex *Vertex, real32 *Frame)
{
    VectorCopy3(Frame, Vertex->Tangent);
    VectorCopy3(Frame + 3, Vertex->Binormal);
    VectorCopy3(Frame + 6, Vertex->Normal);
}

void FetchTexelColor(const CastingTexture *Texture, int32 X, int32 Y, real32 *Color)
{
    // No range check: callers clamp X and Y first. Stride counts pixels, not bytes, and widening
    // it before multiplying avoids 32-bit overflow on large images.
    uint32 Pixel = Texture->Pixels[(ptrdiff_t)Texture->Stride * Y + X];
    for (int32 Component = 0; Component < 4; ++Component)
    {
        // Component 0 is the lowest byte: 0xFF800040 gives about 0.25, 0, 0.5 and 1.
        Color[Component] = (real32)((Pixel >> (8 * Component)) & 0xFF) / 255.0f;
    }
}

void SampleTextureNearest(const CastingTexture *Texture, const real32 *UV, real32 *Color)
{
    if (Texture->Width < 1 || Texture->Height < 1 || !Texture->Pixels)
    {
        // Color is left as it was, so the caller's initial value acts as the default.
        return;
    }
    // Subtracting 0.5 makes texel centres the whole numbers: with width 4, 0.6 gives 2.4 - 0.5 =
    // 1.9, texel 2. Coordinates at the very edges can round outside the image, hence the clamping
    // below.
    int32 X = NearestInteger(WrappedCoordinate(UV[0]) * (real32)Texture->Width - 0.5f);
    int32 Y = NearestInteger(WrappedCoordinate(UV[1]) * (real32)Texture->Height - 0.5f);
    FetchTexelColor(Texture, ClampIndex(X, Texture->Width), ClampIndex(Y, Texture->Height), Color);
}

void SampleBumpGradient(const CastingTexture *Texture, const real32 *UV, real32 *Gradient)
{
    int32 X = NearestInteger(WrappedCoordinate(UV[0]) * (real32)(Texture->Width - 1) - 0.5f);
    int32 Y = NearestInteger(WrappedCoordinate(UV[1]) * (real32)(Texture->Height - 1) - 0.5f);
    // The gradient map is packed by Width, without the image's Stride: with width 4, X = 2 and Y =
    // 1 is texel 6, whose pair starts at real 12.
    ptrdiff_t Texel = (ptrdiff_t)Texture->Width * ClampIndex(Y, Texture->Height) + ClampIndex(X, Texture->Width);
    const real32 *Entry = Texture->Gradient + 2 * Texel;
    Gradient[0] = Entry[0];
    Gradient[1] = Entry[1];
}

void BuildBumpGradientMap(CastingState *State, CastingTexture *Texture)
{
    int32 Width = Texture->Width, Height = Texture->Height;
    if (Width < 1 || Height < 1 || !Texture->Pixels)
    {
        return;
    }
    uint64 Size = (uint64)Width * (uint64)Height * 2 * sizeof(real32);
    // The size is computed in 64 bits and checked before it is narrowed. At 8 bytes a texel, 16384
    // x 16384 needs 2^31 bytes and gets no map; HitNormal then leaves the normal unperturbed.
    Texture->Gradient = Size <= INT32_MAX ? static_cast<real32 *>(ArenaPush(State->Arena, (uint32)Size)) : nullptr;
    if (!Texture->Gradient)
    {
        return;
    }
    auto Red = [Texture, Width, Height](int32 X, int32 Y) {
        real32 Color[4];
        // Clamping makes a border texel its own missing neighbour, so differences there span one
        // texel instead of two.
        FetchTexelColor(Texture, ClampIndex(X, Width), ClampIndex(Y, Height), Color);
        return Color[0];
    };
    real32 *Entry = Texture->Gradient;
    for (int32 Y = 0; Y < Height; ++Y)
    {
        for (int32 X = 0; X < Width; ++X, Entry += 2)
        {
            // Central difference: 0.1 on the left and 0.5 on the right give 0.2 per texel,
            // whatever the middle holds.
            Entry[0] = (Red(X + 1, Y) - Red(X - 1, Y)) * 0.5f;
            Entry[1] = (Red(X, Y + 1) - Red(X, Y - 1)) * 0.5f;
        }
    }
}

void PerturbNormalByBump(const CastingState *State, const real32 *Frame, const CastingTexture *Bump, const real32 *UV,
                         real32 *Normal)
{
    FrameVectors F = SplitFrame(Frame);
    real32 Gradient[2] = {0, 0};
    if (Bump->Width > 0 && Bump->Height > 0 && Bump->Gradient)
    {
        SampleBumpGradient(Bump, UV, Gradient);
    }
    real32 Handedness[3], AlongU[3], AlongV[3];
    VectorCrossProduct3(Handedness, F.Tangent, F.Binormal);
    // Mirrored UVs make the frame left-handed, which turns both cross products below around; the
    // sign turns them back, so rising height tilts the normal against the tangent and binormal
    // either way.
    real32 Sign = InnerProduct3(Handedness, F.Normal) < 0 ? -1.0f : 1.0f;
    real32 Height = State->Parameters.BumpHeight;
    VectorCrossProduct3(AlongU, F.Normal, F.Binormal);
    VectorCrossProduct3(AlongV, F.Tangent, F.Normal);
    // In a right-handed unit frame, a gradient of 0.2 along U with height 1 turns (0, 0, 1) into
    // (-0.2, 0, 1). The caller normalises afterwards.
    VectorAddScaled3(Normal, Sign * Gradient[0] * Height, AlongU);
    VectorAddScaled3(Normal, Sign * Gradient[1] * Height, AlongV);
}

void NormalToTangentSpace(const CastingState *State, const real32 *Normal, const real32 *Frame, real32 *Result)
{
    FrameVectors F = SplitFrame(Frame);
    // The dot products invert the frame's rotation as far as its vectors are perpendicular unit
    // vectors. A multiplier of -1 flips its axis. Result must not overlap Normal.
    Result[0] = InnerProduct3(F.Tangent, Normal) * State->Parameters.UMultiplier;
    Result[1] = InnerProduct3(F.Binormal, Normal) * State->Parameters.VMultiplier;
    Result[2] = InnerProduct3(F.Normal, Normal) * State->Parameters.NMultiplier;
}

void InterpolateTangentFrame(const real32 *Frame0, const real32 *Frame1, const real32 *Frame2, real32 B1, real32 B2,
                             real32 *Result)
{
    for (int32 Vector = 0; Vector < 3; ++Vector)
    {
        real32 *Out = Result + 3 * Vector;
        const real32 *F0 = Frame0 + 3 * Vector, *F1 = Frame1 + 3 * Vector, *F2 = Frame2 + 3 * Vector;
        for (int32 Component = 0; Component < 3; ++Component)
        {
            Out[Component] =
                F0[Component] + B1 * (F1[Component] - F0[Component]) + B2 * (F2[Component] - F0[Component]);
        }
        // Tangent, binormal and normal are normalised separately and not made perpendicular to one
        // another again.
        NormalizeOrZero3(Out);
    }
}
