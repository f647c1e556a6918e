#ifndef TESSOM_FILE_FORMAT_H
#define TESSOM_FILE_FORMAT_H

// The TS2 container: a magic block, the file header, one section header per
// section, then per section its pointer fixups, its marshalling fixups and
// its stored data. Little-endian; every size and offset is unsigned 32-bit.
// The records below lie in memory exactly as they lie in the file.

#include "rt/tessom_types.h"

enum : uint32
{
    FileFormatVersion = 6,
    FileMagicSize = 16,
    FileMagicBlockSize = 32,
    FileHeaderSize = 56,
    SectionHeaderSize = 44,
    // Everything before the first section header; the CRC covers the rest.
    FileSectionArrayStart = FileMagicBlockSize + FileHeaderSize
};

extern const uint8 FileMagicBytes[FileMagicSize];

// A place in a file: section index and offset into its expanded data.
struct SectionReference
{
    uint32 SectionIndex;
    uint32 Offset;
};

struct FileMagicBlock
{
    uint8 Magic[FileMagicSize];
    uint32 HeaderSize; // FileSectionArrayStart + 44 x SectionCount
    uint32 Reserved[3];
};

struct FileHeader
{
    uint32 Version;
    uint32 TotalSize;
    uint32 CRC; // CRC-32 of every byte from FileSectionArrayStart to the end
    uint32 SectionArrayOffset; // from the start of this header: 56
    uint32 SectionCount;
    SectionReference RootType;
    SectionReference RootObject;
    uint32 TypeTag;
    uint32 ExtraTags[4];
};

// A section's expanded data is its three streams one after the other:
// 32-bit and pointer data, 16-bit data, then everything else.
struct SectionHeader
{
    uint32 Compression; // FileCompressionType
    uint32 DataOffset;
    uint32 DataSize; // stored bytes; 0 for an empty section
    uint32 ExpandedSize;
    uint32 Alignment;
    uint32 Start16BitPart;
    uint32 Start8BitPart;
    uint32 PointerFixupOffset;
    uint32 PointerFixupCount;
    uint32 MarshallingFixupOffset;
    uint32 MarshallingFixupCount;
};

// The 32-bit pointer at FromOffset of its section points ToOffset bytes into
// section ToSection.
struct PointerFixup
{
    uint32 FromOffset;
    uint32 ToSection;
    uint32 ToOffset;
};

// Count objects at ObjectOffset of their section have the type defined at
// {TypeSection, TypeOffset}; their members say which parts are 16-bit.
struct MarshallingFixup
{
    uint32 Count;
    uint32 ObjectOffset;
    uint32 TypeSection;
    uint32 TypeOffset;
};

static_assert(sizeof(FileMagicBlock) == FileMagicBlockSize, "magic block is 32 bytes");
static_assert(sizeof(FileHeader) == FileHeaderSize, "file header is 56 bytes");
static_assert(sizeof(SectionHeader) == SectionHeaderSize, "section header is 44 bytes");
static_assert(sizeof(PointerFixup) == 12 && sizeof(MarshallingFixup) == 16, "fixup records");

// Compression of a section's stored data.
enum FileCompressionType
{
    FileCompressionNone = 0,
    FileCompressionTavik0 = 1,
    FileCompressionTavik1 = 2
};

enum StandardSection
{
    StandardMainSection = 0,
    StandardRigidVertexSection = 1,
    StandardRigidIndexSection = 2,
    StandardDeformableVertexSection = 3,
    StandardDeformableIndexSection = 4,
    StandardTextureSection = 5,
    StandardDiscardableSection = 6,
    StandardUnloadedSection = 7,
    StandardSectionCount = 8
};

// "0 - StandardMainSection" ... "7 - StandardUnloadedSection"; any other
// index gives "(non-standard section)" and logs an error (origin 9).
const char *StandardSectionName(int32 SectionIndex);

#endif
