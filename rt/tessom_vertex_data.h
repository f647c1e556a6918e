#ifndef TESSOM_VERTEX_DATA_H
#define TESSOM_VERTEX_DATA_H

// Vertex layouts are types of the type system and every vertex is an object
// of its layout. What the runtime knows about them: the standard component
// names ("Position", "Normal", "Tangent", "Binormal", "TangentBinormalCross",
// "BoneIndices", "BoneWeights"; every other member is a channel), the
// predefined layouts, counting, copying and writing vertices by member name
// (through ConvertObject and MergeObject, so members are found ignoring case
// and converted between kinds), exact integer bone weights, and moving
// vertices into another basis.

#include "rt/tessom_data_type.h"

struct vertex_data;

// The 29 predefined layouts, numbered 1 to 29 (StandardVertexLayouts[N - 1]
// is layout N). All members are Real32 except the bone members: a UInt32
// BoneIndices of width 1 in layouts 12 to 17, NormalUInt8 BoneWeights with
// UInt8 BoneIndices in 18 to 29.
enum
{
    StandardVertexLayoutCount = 29,
    VertexChannelNameSize = 64
};
extern const MemberDefinition *const StandardVertexLayouts[StandardVertexLayoutCount];
extern const MemberDefinition PositionLayout[];                         // 1: Position[3]
extern const MemberDefinition PositionNormalFrameLayout[];              // 7: Position, Normal, Tangent, Binormal, TangentBinormalCross
extern const MemberDefinition PositionNormalUVLayout[];                 // 8: Position, Normal, TextureCoordinates0[2]
extern const MemberDefinition PositionNormalTangentBinormalUVLayout[];  // 9

// True when Name is one of the seven standard component names (case
// matters).
bool32 IsStandardVertexComponent(const char *Name);
// Members other than "BoneWeights" (case matters); 0 for a null layout.
int32 GetVertexComponentCount(const MemberDefinition *VertexType);
// Members that are not standard components.
int32 GetVertexChannelCount(const MemberDefinition *VertexType);
// The width of the member named BoneWeights, else of BoneIndices (names
// found as by FindMemberByName), else 0.
int32 GetVertexBoneWeightCount(const MemberDefinition *VertexType);
// "TextureCoordinates" or "DiffuseColor" followed by Index, into a buffer of
// VertexChannelNameSize characters.
void MakeTextureCoordinatesName(int32 Index, char *Buffer);
void MakeDiffuseColorName(int32 Index, char *Buffer);

// ConvertObject of vertex Index of Vertices (laid out as VertexType) into
// Dest in layout AsType; members that VertexType lacks are cleared.
void ConvertVertexAt(const MemberDefinition *VertexType, const void *Vertices, int32 Index,
                     const MemberDefinition *AsType, void *Dest);
// ConvertVertexAt on the vertex data's own layout and vertices. Logs an
// error (origin 14) for a null As or Dest, and for an index outside
// [0, VertexCount), in which case Dest becomes the empty object of As.
void CopyVertex(const vertex_data *VertexData, int32 VertexIndex, const MemberDefinition *As, void *Dest);

// Writers: merge one component into a vertex of any layout; a component the
// layout lacks changes nothing, narrower members take the leading values.
// Position, Normal and the colour and coordinate channels are three reals.
void WriteVertexPosition(const MemberDefinition *VertexType, void *Vertex, const real32 *Position);
void WriteVertexNormal(const MemberDefinition *VertexType, void *Vertex, const real32 *Normal);
void WriteVertexDiffuseColor(const MemberDefinition *VertexType, void *Vertex, int32 Index, const real32 *Colour);
void WriteVertexTextureCoordinates(const MemberDefinition *VertexType, void *Vertex, int32 Index,
                                   const real32 *Coordinates);

// Makes the integer weights of WeightsMember's kind (BinormalInt8,
// NormalUInt8, BinormalInt16, NormalUInt16) sum exactly to the kind's one,
// moving each element by at most one: a deficit goes to the first (heaviest)
// weights, a surplus is taken from the last. A mismatch larger than the
// element count changes nothing; Real32 weights are left alone; other kinds
// log an error (origin 15) and change nothing.
void EnsureExactOneNorm(const MemberDefinition *WeightsMember, void *Weights);

// Moves every vertex into another basis in place: positions by L p + Affine3,
// tangents and binormals by L, normals and tangent-binormal crosses by the
// inverse transpose of L; with Renormalise the directions become unit length
// (zero at lengths not above 0.00001). Only components the layout has change.
void ApplyBasisToVertices(int32 VertexCount, const MemberDefinition *VertexType, void *Vertices,
                          const real32 *Affine3, const real32 *L, const real32 *InverseL, bool32 Renormalise);

#endif
