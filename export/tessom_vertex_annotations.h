#ifndef TESSOM_VERTEX_ANNOTATIONS_H
#define TESSOM_VERTEX_ANNOTATIONS_H

// Per-vertex data beside a mesh's vertices: one vertex_annotation_set per
// blind-data type of the tool's vertices and one per vertex morph curve set
// in which some vertex moves; and the rule by which elements (vertices, or
// triangles for the triangle annotations) are appended to an annotation
// set, plain, indexed or sparsely indexed.

#include "rt/tessom_types.h"

struct MayaMeshReader;
struct MemberDefinition;
struct MeshBuilder;
struct SceneFileData;
struct ToolMeshEntry;
struct vertex_data;

// Appends elements to one annotation set: Records has room for the
// elements' records (RecordSize bytes each, of Layout), Indices (when
// indexed) for one index per element. Records are written by the caller at
// NextAnnotationRecord, then handed in by AppendAnnotation.
struct AnnotationAppender
{
    const MemberDefinition *Layout;
    uint32 RecordSize;
    uint8 *Records;
    int32 RecordCount;
    int32 *Indices;  // null when not indexed
    int32 IndexCount;
    bool32 Sparse;
    // Stored records by their bytes, for the indexed, non-sparse rule:
    // Room slots of record number + 1 (0 empty), from the hooks.
    int32 *Hashed;
    uint32 HashRoom;
};

// An appender over the caller's arrays for up to Room elements. Indexed,
// not sparse, it takes a table of 2 x Room words from the hooks to find
// equal records (without it every record is stored anew). Free it with
// EndAnnotationAppend.
void BeginAnnotationAppend(AnnotationAppender *Appender, const MemberDefinition *Layout, void *Records,
                           int32 *Indices, int32 Room, bool32 Sparse);
// Where the tool writes the next element's value.
void *NextAnnotationRecord(AnnotationAppender *Appender);
// The element whose value is at NextAnnotationRecord (HasValue: the tool
// gave one): not indexed, the record is stored (made empty without a
// value); indexed, a value equal byte for byte to a stored record takes
// that record's number, a new one is stored with its own, and an element
// without a value gets index -1; sparse, only elements with a value are
// stored, each with its element number as index.
void AppendAnnotation(AnnotationAppender *Appender, bool32 HasValue, int32 ElementNumber);
void EndAnnotationAppend(AnnotationAppender *Appender);

// Fills the vertex data's VertexAnnotationSets: with IncludeBlindData one
// set per vertex blind-data type of the reader (named and laid out by the
// tool, each result vertex's value read at the input point it came from,
// indexed when Indexed, sparsely by setting 208), then with CreateCurves
// one set of curve records per morph curve set of the entry in which some
// vertex's curve has more than one knot (indexed, welded copies of a point
// share its position curve; curves of fewer than two knots get index -1 or,
// sparse, nothing). Missing memory leaves sets empty; nothing is logged.
void BuildVertexAnnotations(SceneFileData *Data, MeshBuilder *Builder, MayaMeshReader *Reader,
                            vertex_data *VertexData, bool32 Indexed, ToolMeshEntry *Entry, bool32 IncludeBlindData,
                            bool32 CreateCurves);

#endif
