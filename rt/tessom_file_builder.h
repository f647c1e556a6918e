#ifndef TESSOM_FILE_BUILDER_H
#define TESSOM_FILE_BUILDER_H

// The TS2 file builder. Section data goes to three temporary stream files
// per section while it is appended (32-bit and pointer data, 16-bit data,
// everything else), fixups are recorded in pools, and the final write
// compresses every section and assembles the file.
//
// Life cycle: NewFileBuilder; SetFileBuilderSectionFormat where a section
// differs from the default; any number of AppendSectionData, AddPointerFixup
// and AddMarshallingFixup; SetFileBuilderRoot; then exactly one of
// WriteFileBuilderToPath, WriteFileBuilderToWriter or DiscardFileBuilder,
// after which the builder is gone with all its temporary files.
//
// The first failure (a stream write, a fixup record that cannot be had, a
// location in a section that does not exist) clears the builder's Ok: later
// appends are not written and the final write fails. Every failure is logged
// (origin 8).

#include "rt/tessom_file_format.h"
#include "rt/tessom_types.h"

struct FileBuilder;
struct FileWriter;

// A place in the builder: section, stream (0 to 2) and offset in the stream.
struct FileLocation
{
    int32 SectionIndex;
    int32 StreamIndex;
    uint32 Offset;
};

// A builder of SectionCount sections (compression 0, alignment 4) whose
// stream files "<dir>/<base>_<pid>_<section>_<stream>.utf" are created in
// TemporaryDirectory, and at the write one "<dir>/<base>_<pid>_<section>.ctf"
// per section for its stored block. Each is created exclusively (a taken
// name gets a suffix) and its name removed at once: the builder leaves
// nothing in the directory, also when the process is killed. Null (logged)
// when SectionCount is negative or too large, or a stream file or the
// builder cannot be made.
FileBuilder *NewFileBuilder(int32 SectionCount, uint32 TypeTag, const char *TemporaryDirectory,
                            const char *BaseName);

// Sets one section's compression (FileCompressionType) and alignment; an
// index out of range or Alignment 0 is logged and changes nothing.
void SetFileBuilderSectionFormat(FileBuilder *Builder, int32 SectionIndex, uint32 Compression, uint32 Alignment);

// Appends Size bytes to the stream that Marshalling selects (0 and 4: stream
// 0, 2: stream 1, others: stream 2), then zero bytes up to the section's
// alignment; returns where they begin. A section out of range gives an
// all-zero location.
FileLocation AppendSectionData(FileBuilder *Builder, int32 SectionIndex, int32 Marshalling, uint32 Size,
                               const void *Data);
FileLocation AdvanceFileLocation(FileLocation Location, uint32 ByteOffset);

// Records that the 32-bit pointer at From + FromOffset points to To.
void AddPointerFixup(FileBuilder *Builder, FileLocation From, uint32 FromOffset, FileLocation To);
// Records that Count objects at Object are of the type defined at Type.
void AddMarshallingFixup(FileBuilder *Builder, FileLocation Type, FileLocation Object, uint32 Count);
// Sets the root type and object written into the header.
void SetFileBuilderRoot(FileBuilder *Builder, FileLocation RootType, FileLocation RootObject);

// Writes the file in place of FileName and frees the builder; true on
// success. The file is written beside its target and moved onto it once
// whole (BeginFileReplacement: a symbolic link keeps pointing to the file it
// names, an existing file's permission bits are kept), so a write that fails
// anywhere, or a builder that has already failed, leaves the target as it
// was and no partial file. A target that is not a regular file, or is
// read-only, is refused with an error naming it.
bool32 WriteFileBuilderToPath(FileBuilder *Builder, const char *FileName);
// Writes the file at the writer's position, leaves the writer just after its
// header and frees the builder; true on success, false for null.
bool32 WriteFileBuilderToWriter(FileBuilder *Builder, FileWriter *Writer);
// Frees the builder and deletes its temporary files; null is ignored.
void DiscardFileBuilder(FileBuilder *Builder);

#endif
