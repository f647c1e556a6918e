// Vertex annotations: blind data and moving morph curves beside a mesh's
// vertices, and the append rule of annotation sets.

#include "export/tessom_vertex_annotations.h"

#include "export/tessom_scene_parser.h"
#include "export/tessom_settings_tree.h"
#include "export/tessom_tool_interface.h"
#include "rt/tessom_math.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_mesh_builder.h"
#include "rt/tessom_object_types.h"
#include "rt/tessom_string.h"

namespace
{
// Writes a mesh's per-vertex annotation sets into arena memory: blind-data sets first, then one
// set for each morph curve set with movement. Blind values pass through an appender: the caller
// writes a value into the record slot after the stored ones, and the append step either advances
// the count to keep it or leaves the count alone so that the next value overwrites it. Begin,
// append and end must run in that order, since the hash table is allocated at the start and freed
// at the end. Curve sets do not use the appender; they are counted first and then filled directly,
// under their own rule for shared records.
const uint32 SparseAnnotationSetting = 208;
const char PositionCurveSetName[] = "VertexMorphCurvePosition";
// Sizes are computed in 64 bits and compared with this limit before they are narrowed to the
// uint32 that the allocators take, so a huge mesh is refused instead of wrapping to a small block.
const uint64 MaximumBlockSize = 0x7FFFFFFF;

uint8 *RecordAt(const AnnotationAppender *Appender, int32 Number)
{
    // Number may equal RecordCount: that is the slot being filled, one past the stored records.
    // The cast to size_t keeps the byte offset from overflowing 32 bits.
    return Appender->Records + (size_t)Number * Appender->RecordSize;
}

uint32 RecordHash(const AnnotationAppender *Appender, const uint8 *Record)
{
    // FNV-1a over the raw bytes of the record. Equality is also by bytes, so two reals that
    // compare equal but differ in bits, such as 0.0 and -0.0, stay separate records.
    uint32 Hash = 2166136261u;
    for (uint32 Byte = 0; Byte < Appender->RecordSize; ++Byte)
    {
        Hash = (Hash ^ Record[Byte]) * 16777619u;
    }
    return Hash;
}

// The number of the first stored record equal to the next one, or -1; the
// slot where the next one goes when it is stored.
int32 FindEqualRecord(const AnnotationAppender *Appender, uint32 *Slot)
{
    const uint8 *Next = RecordAt(Appender, Appender->RecordCount);
    // HashRoom is a power of two, so this mask replaces a modulo and also wraps the linear probe
    // from the last slot to the first.
    uint32 Mask = Appender->HashRoom - 1;
    // The loop has no other exit than an equal record or an empty slot, so the table must never be
    // full; the caller ensures this by searching only while fewer than half as many records as
    // slots are stored.
    for (uint32 Probe = RecordHash(Appender, Next) & Mask;; Probe = (Probe + 1) & Mask)
    {
        // Slots hold the record number plus 1, so a zeroed slot reads as -1 here, and record 0 is
        // stored as 1.
        int32 Stored = Appender->Hashed[Probe] - 1;
        if (Stored < 0)
        {
            *Slot = Probe;
            return -1;
        }
        // Different records can share a probe run, so the hash only picks the starting slot and
        // the bytes decide.
        if (BytesEqual(Appender->RecordSize, RecordAt(Appender, Stored), Next))
        {
            return Stored;
        }
    }
}

void StoreRecord(AnnotationAppender *Appender, bool32 Indexed)
{
    if (Indexed)
    {
        // The index must be taken before the count rises: it is the number of the record just
        // written.
        Appender->Indices[Appender->IndexCount++] = Appender->RecordCount;
    }
    ++Appender->RecordCount;
}
} // namespace

void BeginAnnotationAppend(AnnotationAppender *Appender, const MemberDefinition *Layout, void *Records,
                           int32 *Indices, int32 Room, bool32 Sparse)
{
    FillBytes(sizeof(*Appender), 0, Appender);
    Appender->Layout = Layout;
    Appender->RecordSize = GetTotalObjectSize(Layout);
    Appender->Records = (uint8 *)Records;
    Appender->Indices = Indices;
    Appender->Sparse = Sparse;
    // Only this mode looks for duplicates. Sparse and plain sets keep each value they are given,
    // so a table would be no use to them.
    if (Indices && !Sparse && Room > 0)
    {
        uint32 HashRoom = 16;
        // Doubles until there are two slots per element: Room 100 gives 16, 32, 64, 128, 256. The
        // cap of 2^29 slots keeps the byte size at 2^31, which still fits a uint32.
        while (HashRoom < 2 * (uint64)Room && HashRoom < (1u << 29))
        {
            HashRoom *= 2;
        }
        Appender->Hashed = (int32 *)TessomAllocate(HashRoom * sizeof(int32));
        if (Appender->Hashed)
        {
            FillWords(HashRoom, 0, Appender->Hashed);
            Appender->HashRoom = HashRoom;
        }
    }
}

void *NextAnnotationRecord(AnnotationAppender *Appender)
{
    return RecordAt(Appender, Appender->RecordCount);
}

void AppendAnnotation(AnnotationAppender *Appender, bool32 HasValue, int32 ElementNumber)
{
    bool32 Indexed = Appender->Indices != nullptr;
    if (!HasValue)
    {
        if (!Indexed)
        {
            // A plain set has no indices, so a record's position is its element number; a missing
            // value must still take up a slot or later records would shift.
            MakeEmptyDataTypeObject(Appender->Layout, NextAnnotationRecord(Appender));
            ++Appender->RecordCount;
        }
        else if (!Appender->Sparse)
        {
            // RecordCount stays, so whatever was written to the pending slot is overwritten by the
            // next element.
            Appender->Indices[Appender->IndexCount++] = -1;
        }
        return;
    }
    if (Indexed && Appender->Sparse)
    {
        // Here the index is the element number, not a record number: values on elements 3 and 8
        // give records 0 and 1 with indices 3 and 8.
        Appender->Indices[Appender->IndexCount++] = ElementNumber;
        ++Appender->RecordCount;
        return;
    }
    if (Indexed && Appender->Hashed && Appender->RecordCount < (int32)(Appender->HashRoom / 2))
    {
        uint32 Slot = 0;
        int32 Equal = FindEqualRecord(Appender, &Slot);
        if (Equal >= 0)
        {
            // The duplicate is dropped by not raising RecordCount. Values A, B, A give two records
            // and the indices 0, 1, 0.
            Appender->Indices[Appender->IndexCount++] = Equal;
            return;
        }
        // Done before StoreRecord raises the count, while RecordCount is still this record's own
        // number.
        Appender->Hashed[Slot] = Appender->RecordCount + 1;
    }
    StoreRecord(Appender, Indexed);
}

void EndAnnotationAppend(AnnotationAppender *Appender)
{
    TessomDeallocate(Appender->Hashed);
    Appender->Hashed = nullptr;
    Appender->HashRoom = 0;
}

namespace
{
// The entry's curve sets in which some vertex's curve has more than one
// knot (it moves), into Moving; their number.
int32 FindMovingCurveSets(const ToolMeshEntry *Entry, int32 *Moving)
{
    int32 Count = 0;
    for (int32 Set = 0; Set < Entry->MorphCurveSetCount; ++Set)
    {
        const curve *Curves = Entry->MorphCurves + (size_t)Set * (size_t)Entry->MorphVertexCount;
        for (int32 Vertex = 0; Vertex < Entry->MorphVertexCount; ++Vertex)
        {
            if (Curves[Vertex].KnotCount > 1)
            {
                Moving[Count++] = Set;
                // One moving vertex is enough. Stopping here lists a set once, so Moving needs no
                // more room than the number of sets.
                break;
            }
        }
    }
    return Count;
}

void BuildBlindDataSet(SceneFileData *Data, MeshBuilder *Builder, MayaMeshReader *Reader, int32 Type,
                       bool32 Indexed, bool32 Sparse, vertex_annotation_set *Set)
{
    MayaVertexAnnotationType *Handle = OpenVertexAnnotationType(Reader, Type);
    if (!Handle)
    {
        return;
    }
    MemoryArena *Arena = Data->Arena;
    int32 Vertices = GetBuilderResultVertexCount(Builder);
    Set->Name = CopyVertexAnnotationTypeName(Handle, Arena);
    Set->VertexAnnotationType = GetVertexAnnotationLayout(Handle, Arena);
    uint64 Bytes = (uint64)Vertices * GetTotalObjectSize(Set->VertexAnnotationType);
    uint64 IndexBytes = (uint64)Vertices * sizeof(int32);
    void *Records = Set->VertexAnnotationType && Bytes > 0 && Bytes <= MaximumBlockSize
                        ? ArenaPush(Arena, (uint32)Bytes)
                        : nullptr;
    int32 *Indices =
        Indexed && IndexBytes <= MaximumBlockSize ? (int32 *)ArenaPush(Arena, (uint32)IndexBytes) : nullptr;
    // Indices is null both for a plain set and after a failed allocation; only the second case
    // leaves the set without records, though it keeps its name and layout.
    if (Records && (!Indexed || Indices))
    {
        Set->VertexAnnotations = Records;
        Set->VertexAnnotationIndices = Indices;
        Set->IndicesMapFromVertexToAnnotation = Indexed && !Sparse ? 1 : 0;
        AnnotationAppender Appender;
        BeginAnnotationAppend(&Appender, Set->VertexAnnotationType, Records, Indices, Vertices, Sparse);
        for (int32 Vertex = 0; Vertex < Vertices; ++Vertex)
        {
            // The value is read straight into the appender's pending slot. Welded copies read the
            // same input point, so with indexing their equal values share one record.
            bool32 HasValue = GetVertexAnnotationValue(Handle, Arena, FindInputVertex(Builder, Vertex),
                                                       Set->VertexAnnotationType, NextAnnotationRecord(&Appender));
            AppendAnnotation(&Appender, HasValue, Vertex);
        }
        EndAnnotationAppend(&Appender);
        Set->VertexAnnotationCount = Appender.RecordCount;
        Set->VertexAnnotationIndexCount = Appender.IndexCount;
    }
    CloseVertexAnnotationType(Handle);
}

// One moving curve set as curve records: all of them in vertex order; or
// indexed, those of more than one knot, each vertex an index (-1 for none;
// in the position set a welded copy of a point takes the point's); or
// sparse, those of more than one knot with their vertex numbers.
void BuildCurveSet(SceneFileData *Data, MeshBuilder *Builder, const ToolMeshEntry *Entry, int32 SetNumber,
                   bool32 Indexed, bool32 Sparse, vertex_annotation_set *Set)
{
    MemoryArena *Arena = Data->Arena;
    int32 Vertices = Entry->MorphVertexCount;
    const curve *Curves = Entry->MorphCurves + (size_t)SetNumber * (size_t)Vertices;
    Set->Name = Entry->MorphCurveSetNames[SetNumber];
    Set->VertexAnnotationType = CurveType;
    if (!Indexed)
    {
        // The copy is shallow: the records still point at the knots and controls of the entry's
        // curves.
        Set->VertexAnnotations = ArenaPushCopy(Arena, (uint32)((size_t)Vertices * sizeof(curve)), Curves);
        Set->VertexAnnotationCount = Set->VertexAnnotations ? Vertices : 0;
        return;
    }
    // Counted ahead to size the record array. Welded copies that share a record make the final
    // count smaller, never larger.
    int32 Moving = 0;
    for (int32 Vertex = 0; Vertex < Vertices; ++Vertex)
    {
        Moving += Curves[Vertex].KnotCount > 1 ? 1 : 0;
    }
    curve *Records = (curve *)ArenaPush(Arena, (uint32)((size_t)Moving * sizeof(curve)));
    int32 *Indices = (int32 *)ArenaPush(Arena, (uint32)((size_t)(Sparse ? Moving : Vertices) * sizeof(int32)));
    if (!Records || !Indices)
    {
        return;
    }
    bool32 Positions = StringsAreEqual(Set->Name, PositionCurveSetName);
    int32 Count = 0, IndexCount = 0;
    for (int32 Vertex = 0; Vertex < Vertices; ++Vertex)
    {
        bool32 Moves = Curves[Vertex].KnotCount > 1;
        if (Sparse)
        {
            if (Moves)
            {
                Records[Count++] = Curves[Vertex];
                Indices[IndexCount++] = Vertex;
            }
            continue;
        }
        int32 Point = FindInputVertex(Builder, Vertex);
        if (!Moves)
        {
            Indices[IndexCount++] = -1;
        }
        else if (Positions && Point != Vertex && Point >= 0 && Point < Vertex && Indices[Point] >= 0)
        {
            // Point comes before Vertex, so its index is already set. If point 2 has index 1, its
            // copy at vertex 7 also gets 1 and adds no record. Other curve sets skip this, since
            // copies of a point may differ in normal, colour or coordinates.
            Indices[IndexCount++] = Indices[Point];
        }
        else
        {
            Indices[IndexCount++] = Count;
            Records[Count++] = Curves[Vertex];
        }
    }
    Set->VertexAnnotations = Records;
    Set->VertexAnnotationCount = Count;
    Set->IndicesMapFromVertexToAnnotation = Sparse ? 0 : 1;
    Set->VertexAnnotationIndices = Indices;
    Set->VertexAnnotationIndexCount = IndexCount;
}
} // namespace

void BuildVertexAnnotations(SceneFileData *Data, MeshBuilder *Builder, MayaMeshReader *Reader,
                            vertex_data *VertexData, bool32 Indexed, ToolMeshEntry *Entry, bool32 IncludeBlindData,
                            bool32 CreateCurves)
{
    if (!VertexData || !Builder)
    {
        return;
    }
    bool32 Sparse = GetSettingBool(Entry->SettingsItem, SparseAnnotationSetting);
    int32 BlindTypes = IncludeBlindData && Reader ? GetVertexAnnotationTypeCount(Reader) : 0;
    // A negative count would shift the curve sets' offset below the start of the array.
    BlindTypes = BlindTypes > 0 ? BlindTypes : 0;
    // Curves of the builder's vertices only (the hand-over is of this mesh).
    bool32 Curves = CreateCurves && Entry->MorphCurveSetCount > 0 && Entry->MorphCurves &&
                    Entry->MorphVertexCount == GetBuilderResultVertexCount(Builder);
    int32 *MovingSets =
        Curves ? (int32 *)TessomAllocate((uint32)(Entry->MorphCurveSetCount * sizeof(int32))) : nullptr;
    int32 MovingCount = MovingSets ? FindMovingCurveSets(Entry, MovingSets) : 0;
    int32 SetCount = BlindTypes + MovingCount;
    vertex_annotation_set *Sets =
        SetCount > 0 && (uint64)SetCount * sizeof(vertex_annotation_set) <= MaximumBlockSize
            ? (vertex_annotation_set *)ArenaPush(Data->Arena, (uint32)(SetCount * sizeof(vertex_annotation_set)))
            : nullptr;
    if (Sets)
    {
        // Every set is made empty before any is built, so a builder that returns early leaves a
        // valid empty set within the count.
        for (int32 Set = 0; Set < SetCount; ++Set)
        {
            MakeEmptyDataTypeObject(VertexAnnotationSetType, &Sets[Set]);
        }
        VertexData->VertexAnnotationSets = Sets;
        VertexData->VertexAnnotationSetCount = SetCount;
        for (int32 Type = 0; Type < BlindTypes; ++Type)
        {
            BuildBlindDataSet(Data, Builder, Reader, Type, Indexed, Sparse, &Sets[Type]);
        }
        for (int32 Moving = 0; Moving < MovingCount; ++Moving)
        {
            // Curve sets follow the blind ones without gaps: with 2 blind types and moving sets 0
            // and 3, they land in Sets[2] and Sets[3].
            BuildCurveSet(Data, Builder, Entry, MovingSets[Moving], Indexed, Sparse, &Sets[BlindTypes + Moving]);
        }
    }
    TessomDeallocate(MovingSets);
}
