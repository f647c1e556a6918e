#ifndef TESSOM_DATA_TYPE_IO_H
#define TESSOM_DATA_TYPE_IO_H

// The object tree writer: lays a tree of typed objects into a file builder's
// sections. Starting from the root it writes every object, array and string
// reachable through the members of the type definitions, each address once
// per write (again only when a later reference needs more of it than was
// written), records a pointer fixup for every reference and a marshalling
// fixup for every object or array of mixed element widths, writes the type
// definitions themselves with their member names, and sets the builder's
// root. Pointer slots are written as zero: readers fill them through the
// fixups, and no address of the writing process reaches the file. The order
// in the streams is a depth-first walk, so equal trees give equal files.

#include "rt/tessom_data_type.h"
#include "rt/tessom_file_builder.h"

struct PointerHash;
struct StringTable;

enum DataTreeWriterFlags
{
    DataTreeWriterEmptyRootType = 1,     // the header's root type is the empty type
    DataTreeWriterEmptyVariantTypes = 4  // variants point to the empty type (objects keep their own)
};

// One per distinct address met: object, array, type definition, type list
// or string.
struct ObjectPlacement
{
    int32 Pass;            // the pass that last wrote it; 0 = never
    FileLocation Location; // where it was written; the section is decided before
    uint8 Explicit;        // the section was set by SetObjectSection
    int32 ObjectSection;   // for a type definition: the section of objects of the type
    uint32 WrittenSize;    // bytes written at Location in that pass
};

struct ObjectPlacementBlock
{
    ObjectPlacementBlock *Next;
    uint32 Count;
    ObjectPlacement *Records;
};

enum
{
    ObjectPlacementBlockSize = 0x20000
};

// What the writer asks of a type for every object: kept per write for the
// types met, so that it is worked out once.
struct WrittenTypeFacts
{
    const MemberDefinition *Type;
    uint32 ObjectSize;
    uint32 Marshalling;
    bool32 HasPointers;
};

enum
{
    WrittenTypeFactsCacheSize = 64
};

struct DataTreeWriter
{
    const MemberDefinition *RootType;
    const void *RootObject;
    int32 Pass;
    uint32 Flags;
    int32 DefaultTypeSection;   // type definitions, type lists and (until placed) arrays
    int32 DefaultObjectSection; // objects whose type has no section of its own
    uint32 PlacementCapacity;
    uint32 PlacementCount;
    ObjectPlacementBlock *Placements; // newest block first; records never move
    PointerHash *PlacementMap;        // address -> record
    ObjectPlacement *NullPlacement;   // the record of the null address
    bool32 PlacementSettingLost;      // a section choice could not be recorded

    // State of the write in progress.
    FileBuilder *Builder;
    StringTable *Strings;
    PointerHash *StringPlacements; // interned text -> record, for this write
    PointerHash *SourceStrings;    // the objects' text pointers -> record, for this write
    uint8 *Scratch;                // copies whose pointer slots are cleared
    uint32 ScratchSize;
    bool32 Failed;
    WrittenTypeFacts TypeFacts[WrittenTypeFactsCacheSize];
};

// A writer with its placement map and the record of the null address; null
// when either cannot be allocated (nothing is left allocated then).
// EndDataTreeWriter frees it; null is ignored.
DataTreeWriter *BeginDataTreeWriter(const MemberDefinition *RootType, const void *RootObject,
                                    int32 DefaultTypeSection, int32 DefaultObjectSection);
void EndDataTreeWriter(DataTreeWriter *Writer);

// Replaces the DataTreeWriterFlags.
void SetDataTreeWriterFlags(DataTreeWriter *Writer, uint32 Flags);

// Objects of Type that are first met after this call go to Section.
void SetTypeDefaultSection(DataTreeWriter *Writer, const MemberDefinition *Type, int32 Section);

// Object (or array) goes to Section, wherever its owner lies.
void SetObjectSection(DataTreeWriter *Writer, const void *Object, int32 Section);

// Writes the whole tree into Builder and sets its root. False when the tree
// could not be written completely: the string table could not be made
// ("Unable to create file string table builder"), the placement table could
// not grow, or an array was too large; the builder's data is then incomplete
// and must not be written. Failures of the builder's own writes show when the
// file is written.
bool32 WriteTreeIntoFileBuilder(DataTreeWriter *Writer, FileBuilder *Builder);

#endif
