// The TS2 file builder.

#include "rt/tessom_file_builder.h"

#include "rt/tessom_file_compressor.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_file_reader.h"
#include "rt/tessom_file_writer.h"
#include "rt/tessom_format.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_platform.h"
#include "rt/tessom_stack_allocator.h"
#include "rt/tessom_string.h"

#include <cstddef>
#include <cstring>

namespace
{

// Bounds and block sizes of the builder. MaxSectionCount comes from the header size WriteFileBody
// stores: FileSectionArrayStart plus one SectionHeaderSize per section must still fit 32 bits.
enum : uint32
{
    // Stream 0 holds the data swapped in 32-bit units or not at all, stream 1 the 16-bit data and
    // stream 2 the 8-bit and mixed data. They follow one another in this order in the finished
    // section.
    StreamCount = 3,
    FixupRecordsPerBlock = 256,
    CopyBufferSize = 65536,
    // Appends are gathered per stream and written in pieces of this size.
    StreamStagingSize = 16384,
    BuilderTextCapacity = 512,
    // Directory, base name, process id and two indices always fit: temporary
    // names are never cut (a cut name could fall together with another).
    TemporaryNameCapacity = 2 * BuilderTextCapacity + 64,
    MaxSectionCount = (0xFFFFFFFFu - FileSectionArrayStart) / SectionHeaderSize
};

// Both ends stay relative to their stream until the file is written: where stream 1 or 2 starts in
// its section depends on the final size of the streams before it, which is unknown while data is
// still being appended.
struct PointerFixupRecord
{
    FileLocation From;
    FileLocation To;
    PointerFixupRecord *Next;
};

// Filed in the list of the object's section, while Type may lie in another one. Count is handed on
// to the file as it was given.
struct MarshallingFixupRecord
{
    uint32 Count;
    FileLocation Type;
    FileLocation Object;
    MarshallingFixupRecord *Next;
};

} // namespace

// One section while it is being built. StreamSizes counts the bytes appended so far, padding
// included, whether they already are in the stream file or still wait in StagedBytes; StagedSize
// counts only the waiting ones.
struct FileBuilderSection
{
    // Filled in steps: the fixup counts as fixups are added, the part sizes in FinishStreams,
    // DataSize in CompressSection and the offsets in LayOutSections. Only then is it copied into
    // the file.
    SectionHeader Header;
    uint32 StreamSizes[StreamCount];
    FileWriter *StreamFiles[StreamCount];
    PointerFixupRecord *FirstPointerFixup;
    PointerFixupRecord *LastPointerFixup;
    MarshallingFixupRecord *FirstMarshallingFixup;
    MarshallingFixupRecord *LastMarshallingFixup;
    uint8 *StagedBytes[StreamCount]; // allocated at the stream's first append
    uint32 StagedSize[StreamCount];
    FileWriter *StoredFile; // the compressed block, while the file is written
};

// The builder and its section array are one allocation, so freeing the builder frees both. The
// fixup pools, staging buffers and open files are held separately, and FreeFileBuilder releases
// them first.
struct FileBuilder
{
    StackAllocator PointerFixupPool;
    StackAllocator MarshallingFixupPool;
    uint32 TypeTag;
    uint32 ExtraTags[4];
    char TemporaryDirectory[BuilderTextCapacity];
    char BaseName[BuilderTextCapacity];
    FileLocation RootObject;
    FileLocation RootType;
    int32 SectionCount;
    FileBuilderSection *Sections;
    // Set to true once, at the end of NewFileBuilder. A failure clears it and nothing sets it
    // again, so callers may go on appending and learn of the failure when the file is written.
    uint8 Ok;
};

namespace
{

// Every temporary file is created exclusively and its name removed at once
// (OpenTemporaryFileWriter): a name planted beforehand is never opened, and
// nothing is left in the directory, however the export ends.
void StreamFileName(const FileBuilder *Builder, int32 Section, int32 Stream, char (&Name)[TemporaryNameCapacity])
{
    FormatText(sizeof(Name), Name, "%s/%s_%u_%d_%d.utf", Builder->TemporaryDirectory, Builder->BaseName,
               PlatformProcessId(), Section, Stream);
}

void CompressedFileName(const FileBuilder *Builder, int32 Section, char (&Name)[TemporaryNameCapacity])
{
    FormatText(sizeof(Name), Name, "%s/%s_%u_%d.ctf", Builder->TemporaryDirectory, Builder->BaseName,
               PlatformProcessId(), Section);
}

// Also takes a builder whose creation stopped halfway: the sections were zeroed beforehand, so
// streams not yet opened or never appended to hold null here.
void FreeFileBuilder(FileBuilder *Builder)
{
    for (int32 Index = 0; Index < Builder->SectionCount; ++Index)
    {
        FileBuilderSection &Section = Builder->Sections[Index];
        for (int32 Stream = 0; Stream < (int32)StreamCount; ++Stream)
        {
            CloseFileWriter(Section.StreamFiles[Stream]);
            Section.StreamFiles[Stream] = nullptr;
            TessomDeallocate(Section.StagedBytes[Stream]);
        }
        CloseFileWriter(Section.StoredFile);
        Section.StoredFile = nullptr;
    }
    // The pools are members of the builder and must be emptied before its own memory goes.
    StackCleanUp(&Builder->PointerFixupPool);
    StackCleanUp(&Builder->MarshallingFixupPool);
    TessomDeallocate(Builder);
}

// Maps a marshalling value to a stream: 0 and 4 give stream 0, 2 gives stream 1, and other values,
// such as 1 or a combination like 6, give stream 2.
int32 StreamForMarshalling(int32 Marshalling)
{
    return Marshalling == 0 || Marshalling == 4 ? 0 : Marshalling == 2 ? 1 : 2;
}

// Empties the stage into the stream's file. The result is the state of the whole builder, so it is
// also false when an earlier step had failed and this write went well.
bool32 FlushStream(FileBuilder *Builder, FileBuilderSection &Section, int32 Stream)
{
    uint32 Staged = Section.StagedSize[Stream];
    // Reset before the write, so a failed write drops the staged bytes; Ok then records that the
    // stream is incomplete.
    Section.StagedSize[Stream] = 0;
    if (Staged && !FileWriterWrite(Section.StreamFiles[Stream], Staged, Section.StagedBytes[Stream]))
    {
        Builder->Ok = false;
    }
    return Builder->Ok;
}

// Adds Size bytes of Data (zeros when Data is null) to the stream's file.
void StageStreamBytes(FileBuilder *Builder, FileBuilderSection &Section, int32 Stream, uint32 Size, const void *Data)
{
    // Allocated on demand, so a stream that is never appended to costs no buffer.
    if (!Section.StagedBytes[Stream])
    {
        Section.StagedBytes[Stream] = (uint8 *)TessomAllocate(StreamStagingSize);
        if (!Section.StagedBytes[Stream])
        {
            Builder->Ok = false;
            return;
        }
    }
    const uint8 *From = (const uint8 *)Data;
    while (Size && Builder->Ok)
    {
        // Large data skips the stage, but only while the stage is empty, or it would overtake
        // bytes appended earlier. With 100 bytes staged, 40000 new ones first fill the stage with
        // 16284; it is flushed, and the remaining 23716 go out in one direct write.
        if (From && Size >= StreamStagingSize && Section.StagedSize[Stream] == 0)
        {
            if (!FileWriterWrite(Section.StreamFiles[Stream], Size, From))
            {
                Builder->Ok = false;
            }
            return;
        }
        // Room is never 0 here, because a full stage is flushed at the end of the round that
        // filled it; each round therefore makes progress.
        uint32 Room = StreamStagingSize - Section.StagedSize[Stream];
        uint32 Piece = Size < Room ? Size : Room;
        uint8 *To = Section.StagedBytes[Stream] + Section.StagedSize[Stream];
        if (From)
        {
            std::memcpy(To, From, Piece);
            From += Piece;
        }
        else
        {
            // Zeros have no source memory to write from directly, so even a long run of them
            // passes through the stage piece by piece.
            std::memset(To, 0, Piece);
        }
        Section.StagedSize[Stream] += Piece;
        Size -= Piece;
        if (Section.StagedSize[Stream] == StreamStagingSize)
        {
            FlushStream(Builder, Section, Stream);
        }
    }
}

bool32 IsSectionIndex(const FileBuilder *Builder, int32 SectionIndex)
{
    return SectionIndex >= 0 && SectionIndex < Builder->SectionCount;
}

// A location must name an existing section and stream, or the fixup or root
// that uses it would dangle; such a location fails the builder.
bool32 CheckLocation(FileBuilder *Builder, FileLocation Location, const char *Name, int32 Line)
{
    if (!IsSectionIndex(Builder, Location.SectionIndex))
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): %s.SectionIndex %d is out of range [0, %d)", __FILE__, Line, Name,
            Location.SectionIndex, Builder->SectionCount);
        Builder->Ok = false;
        return false;
    }
    if (Location.StreamIndex < 0 || Location.StreamIndex >= (int32)StreamCount)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): %s.StreamIndex %d is out of range [0, %d)", __FILE__, Line, Name,
            Location.StreamIndex, (int32)StreamCount);
        Builder->Ok = false;
        return false;
    }
    return true;
}

// Takes one unit from the pool, or fails the builder and returns null. The section lists keep the
// returned address while more records are added, and the record lives until FreeFileBuilder
// empties the pool.
void *NewFixupRecord(FileBuilder *Builder, StackAllocator *Pool)
{
    int32 Index;
    if (!NewStackUnit(Pool, &Index))
    {
        Builder->Ok = false;
        return nullptr;
    }
    return GetStackUnit(Pool, Index);
}

// Fixups are written in the order they were recorded.
template <typename Record> void AppendRecord(Record *&First, Record *&Last, Record *Added)
{
    (Last ? Last->Next : First) = Added;
    Last = Added;
}

// Turns a stream-relative location into an offset within the whole section. It may run only after
// the last append, since it adds the final sizes of the streams in front. A location that names no
// existing section or stream gives section 0, offset 0.
SectionReference ToSectionReference(const FileBuilder *Builder, FileLocation Location)
{
    SectionReference Reference = {0, 0};
    if (IsSectionIndex(Builder, Location.SectionIndex) && Location.StreamIndex >= 0 &&
        Location.StreamIndex < (int32)StreamCount)
    {
        const FileBuilderSection &Section = Builder->Sections[Location.SectionIndex];
        Reference.SectionIndex = (uint32)Location.SectionIndex;
        Reference.Offset = Location.Offset;
        // With stream sizes 100, 40 and 8, offset 4 of stream 2 becomes 4 + 100 + 40 = 144. The
        // sum fits 32 bits because FinishStreams has refused larger sections.
        for (int32 Stream = 0; Stream < Location.StreamIndex; ++Stream)
        {
            Reference.Offset += Section.StreamSizes[Stream];
        }
    }
    return Reference;
}

// Writes the remaining staged bytes and lays out the three streams of each
// section; false when any of it failed. The stream files stay open: they
// have no name to be opened by again.
bool32 FinishStreams(FileBuilder *Builder)
{
    for (int32 Index = 0; Index < Builder->SectionCount; ++Index)
    {
        FileBuilderSection &Section = Builder->Sections[Index];
        for (int32 Stream = 0; Stream < (int32)StreamCount; ++Stream)
        {
            // After a failure nothing more is written, but the loop goes on and the headers are
            // still filled in.
            if (Builder->Ok)
            {
                FlushStream(Builder, Section, Stream);
            }
        }
        // Summed in 64 bits: each stream may hold up to 4 GB by itself, and a 32-bit sum of three
        // would wrap unnoticed.
        uint64 Expanded = (uint64)Section.StreamSizes[0] + Section.StreamSizes[1] + Section.StreamSizes[2];
        if (Expanded > 0xFFFFFFFFu)
        {
            Log(LogError, LogOriginFileBuilder, "%s(%d): Section %d holds more than 4 GB", __FILE__, __LINE__, Index);
            Builder->Ok = false;
        }
        Section.Header.Start16BitPart = Section.StreamSizes[0];
        Section.Header.Start8BitPart = Section.StreamSizes[0] + Section.StreamSizes[1];
        Section.Header.ExpandedSize = (uint32)Expanded;
    }
    return Builder->Ok;
}

// Runs the section's three streams, in stream order, through one compressor into a temporary file
// of its own. This happens ahead of the final file because DataSize, and with it the offsets of
// what follows, is known only afterwards.
bool32 CompressSection(FileBuilder *Builder, int32 Index, void *CopyBuffer)
{
    FileBuilderSection &Section = Builder->Sections[Index];
    Section.Header.DataSize = 0;
    // An empty section gets no stored file; DataSize stays 0, and WriteSectionContents stops on
    // that value before it would open one.
    if (Section.Header.ExpandedSize == 0)
    {
        return true;
    }
    char Name[TemporaryNameCapacity];
    CompressedFileName(Builder, Index, Name);
    Section.StoredFile = OpenTemporaryFileWriter(Name);
    FileCompressor *Compressor =
        Section.StoredFile ? BeginFileCompression(Section.Header.ExpandedSize, StreamCount,
                                                  (int32)Section.Header.Compression, Section.StoredFile)
                           : nullptr;
    bool32 Ok = Compressor != nullptr;
    for (int32 Stream = 0; Ok && Stream < (int32)StreamCount; ++Stream)
    {
        StreamFileName(Builder, Index, Stream, Name);
        // The stream is read back through its still open writer. The name built above only goes
        // along to the compression call and opens nothing.
        FileReader *Reader = OpenReaderOfWriter(__FILE__, __LINE__, Section.StreamFiles[Stream]);
        Ok = CompressContentsOfReader(Compressor, Section.StreamSizes[Stream], Reader, Name, CopyBufferSize,
                                      CopyBuffer);
        if (Reader)
        {
            CloseFileReader(Reader);
        }
    }
    if (Compressor)
    {
        // The call stands in front of the test of Ok so that a compressor that was begun is also
        // ended after a stream failed; its success cannot hide that earlier failure.
        Ok = EndFileCompression(Compressor, &Section.Header.DataSize) && Ok;
    }
    if (!Ok)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): Unable to store section %d", __FILE__, __LINE__, Index);
    }
    return Ok;
}

// Small records go out through the copy buffer in large writes.
struct RecordOutput
{
    FileWriter *Writer;
    uint8 *Buffer;
    uint32 Used;
    bool32 Ok;
};

// Used is reset even when nothing could be written, so PutRecord has room again after a failure.
// Once Ok is false, later records are dropped.
void FlushRecords(RecordOutput &Out)
{
    if (Out.Ok && Out.Used)
    {
        Out.Ok = FileWriterWrite(Out.Writer, Out.Used, Out.Buffer);
    }
    Out.Used = 0;
}

// A record is never split: with 65530 bytes used, a 12-byte record first sends those out and then
// starts at 0. Size must not exceed CopyBufferSize.
void PutRecord(RecordOutput &Out, const void *Record, uint32 Size)
{
    if (Out.Used + Size > CopyBufferSize)
    {
        FlushRecords(Out);
    }
    std::memcpy(Out.Buffer + Out.Used, Record, Size);
    Out.Used += Size;
}

// Places every section's fixups and data after the section headers; false
// when the file would not fit 32-bit offsets.
bool32 LayOutSections(FileBuilder *Builder)
{
    // Offsets count from the start of the file's own data, which need not be position 0 of the
    // writer. Each section takes its pointer fixups, its marshalling fixups and then its data, the
    // order in which WriteSectionContents writes them.
    uint64 Running = FileSectionArrayStart + (uint64)SectionHeaderSize * Builder->SectionCount;
    for (int32 Index = 0; Index < Builder->SectionCount; ++Index)
    {
        SectionHeader &Header = Builder->Sections[Index].Header;
        Header.PointerFixupOffset = (uint32)Running;
        Running += (uint64)sizeof(PointerFixup) * Header.PointerFixupCount;
        Header.MarshallingFixupOffset = (uint32)Running;
        Running += (uint64)sizeof(MarshallingFixup) * Header.MarshallingFixupCount;
        Header.DataOffset = (uint32)Running;
        Running += Header.DataSize;
        // One test per section is enough: Running only grows, so an offset cut to 32 bits above
        // also ends in this failure and is never written.
        if (Running > 0xFFFFFFFFu)
        {
            Log(LogError, LogOriginFileBuilder, "%s(%d): The file would be larger than 4 GB", __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

// Writes exactly the bytes LayOutSections reserved, in the same order. It does not seek, so a part
// of another size would shift everything behind it away from its stored offset.
bool32 WriteSectionContents(FileBuilder *Builder, int32 Index, RecordOutput &Out)
{
    const FileBuilderSection &Section = Builder->Sections[Index];
    for (const PointerFixupRecord *Record = Section.FirstPointerFixup; Record; Record = Record->Next)
    {
        SectionReference From = ToSectionReference(Builder, Record->From);
        SectionReference To = ToSectionReference(Builder, Record->To);
        // The section of From is not stored: the fixup lies in that section's own list, so its
        // offset is enough. The target may be in another section and needs both values.
        PointerFixup Fixup = {From.Offset, To.SectionIndex, To.Offset};
        PutRecord(Out, &Fixup, sizeof(Fixup));
    }
    for (const MarshallingFixupRecord *Record = Section.FirstMarshallingFixup; Record; Record = Record->Next)
    {
        SectionReference Object = ToSectionReference(Builder, Record->Object);
        SectionReference Type = ToSectionReference(Builder, Record->Type);
        MarshallingFixup Fixup = {Record->Count, Object.Offset, Type.SectionIndex, Type.Offset};
        PutRecord(Out, &Fixup, sizeof(Fixup));
    }
    // The records must be out before the copy below, both to lie in front of the data and because
    // the copy uses the same buffer.
    FlushRecords(Out);
    if (!Out.Ok || Section.Header.DataSize == 0)
    {
        return Out.Ok;
    }
    uint32 Copied = 0;
    FileReader *Stored = OpenReaderOfWriter(__FILE__, __LINE__, Section.StoredFile);
    // A copy of the wrong length counts as a failure too, since later offsets were computed from
    // DataSize.
    Out.Ok = Stored && CopyReaderToWriter(Out.Writer, Stored, CopyBufferSize, Out.Buffer, &Copied) &&
             Copied == Section.Header.DataSize;
    if (Stored)
    {
        CloseFileReader(Stored);
    }
    if (!Out.Ok)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): Unable to copy section %d into the file: %u of %u bytes arrived",
            __FILE__, __LINE__, Index, Copied, Section.Header.DataSize);
    }
    return Out.Ok;
}

// Writes the file from the section headers to the end, then returns to fill in the magic block and
// header, which hold the total size and CRC. CopyBuffer must hold CopyBufferSize bytes, and the
// sections must be compressed already.
bool32 WriteFileBody(FileBuilder *Builder, FileWriter *Writer, uint8 *CopyBuffer)
{
    uint32 Start = FileWriterTell(Writer);
    // Leaves a gap for the magic block and header. The checksum starts behind it, with the section
    // headers.
    if (Start == 0xFFFFFFFFu || !LayOutSections(Builder) ||
        FileWriterSeekCurrent(Writer, FileSectionArrayStart) != Start + FileSectionArrayStart)
    {
        return false;
    }
    FileWriterStartCRC(Writer);
    RecordOutput Out = {Writer, CopyBuffer, 0, true};
    for (int32 Index = 0; Index < Builder->SectionCount; ++Index)
    {
        PutRecord(Out, &Builder->Sections[Index].Header, sizeof(SectionHeader));
    }
    FlushRecords(Out);
    for (int32 Index = 0; Out.Ok && Index < Builder->SectionCount; ++Index)
    {
        WriteSectionContents(Builder, Index, Out);
    }
    // Stopped before the seek back, so the magic block and header stay outside the checksum. It is
    // also stopped when writing the contents failed.
    uint32 CRC = FileWriterStopCRC(Writer);
    uint32 End = Out.Ok ? FileWriterTell(Writer) : 0xFFFFFFFFu;
    if (End == 0xFFFFFFFFu || FileWriterSeekSet(Writer, (int32)Start) != Start)
    {
        return false;
    }

    FileMagicBlock Magic = {};
    std::memcpy(Magic.Magic, FileMagicBytes, FileMagicSize);
    Magic.HeaderSize = FileSectionArrayStart + SectionHeaderSize * (uint32)Builder->SectionCount;
    FileHeader Header = {};
    Header.Version = FileFormatVersion;
    // A difference and not the end position, so a file that begins at 1000 and ends at 5000
    // records 4000.
    Header.TotalSize = End - Start;
    Header.CRC = CRC;
    Header.SectionArrayOffset = FileHeaderSize;
    Header.SectionCount = (uint32)Builder->SectionCount;
    Header.RootType = ToSectionReference(Builder, Builder->RootType);
    Header.RootObject = ToSectionReference(Builder, Builder->RootObject);
    Header.TypeTag = Builder->TypeTag;
    std::memcpy(Header.ExtraTags, Builder->ExtraTags, sizeof(Header.ExtraTags));
    // On success the writer stands just behind the header, not at the end of the file.
    return FileWriterWrite(Writer, sizeof(Magic), &Magic) && FileWriterWrite(Writer, sizeof(Header), &Header);
}

} // namespace

// Opens a temporary file for each of the three streams of each section. Returns null when the
// count is out of range, memory is short or one of the files cannot be created; what was made
// until then is released.
FileBuilder *NewFileBuilder(int32 SectionCount, uint32 TypeTag, const char *TemporaryDirectory, const char *BaseName)
{
    if (SectionCount < 0 || (uint32)SectionCount > MaxSectionCount)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): SectionCount %d is out of range [0, %u]", __FILE__, __LINE__,
            SectionCount, (uint32)MaxSectionCount);
        return nullptr;
    }
    FileBuilder *Builder;
    int32 BuilderOffset = MultiAllocPointer(&Builder, sizeof(FileBuilder));
    // Reserves the sections in the builder's own block; the two field offsets name the members
    // that receive the count and the array's address.
    MultiAllocInnerArray(BuilderOffset, offsetof(FileBuilder, SectionCount), offsetof(FileBuilder, Sections),
                         SectionCount, sizeof(FileBuilderSection));
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    StackInitialize(&Builder->PointerFixupPool, sizeof(PointerFixupRecord), FixupRecordsPerBlock);
    StackInitialize(&Builder->MarshallingFixupPool, sizeof(MarshallingFixupRecord), FixupRecordsPerBlock);
    Builder->TypeTag = TypeTag;
    std::memset(Builder->ExtraTags, 0, sizeof(Builder->ExtraTags));
    // Both texts must be in place before the loop below, because StreamFileName builds the file
    // names from them.
    StringEquals(Builder->TemporaryDirectory, BuilderTextCapacity, TemporaryDirectory);
    StringEquals(Builder->BaseName, BuilderTextCapacity, BaseName);
    Builder->RootObject = FileLocation();
    Builder->RootType = FileLocation();
    // Needed before the first file is opened: if one fails, FreeFileBuilder walks through the
    // sections and must find null in the streams not reached.
    std::memset(Builder->Sections, 0, sizeof(FileBuilderSection) * (size_t)SectionCount);
    for (int32 Index = 0; Index < SectionCount; ++Index)
    {
        // Must never be 0, since AppendSectionData divides by it; SetFileBuilderSectionFormat
        // refuses 0 for the same reason.
        Builder->Sections[Index].Header.Alignment = 4;
    }
    Builder->Ok = false;

    char Name[TemporaryNameCapacity];
    for (int32 Index = 0; Index < SectionCount; ++Index)
    {
        for (int32 Stream = 0; Stream < (int32)StreamCount; ++Stream)
        {
            StreamFileName(Builder, Index, Stream, Name);
            Builder->Sections[Index].StreamFiles[Stream] = OpenTemporaryFileWriter(Name);
            if (!Builder->Sections[Index].StreamFiles[Stream])
            {
                Log(LogError, LogOriginFileBuilder, "%s(%d): Unable to create the temporary file %s", __FILE__,
                    __LINE__, Name);
                FreeFileBuilder(Builder);
                return nullptr;
            }
        }
    }
    Builder->Ok = true;
    return Builder;
}

// A refused call changes neither the format nor Ok, so the builder stays usable. Compression is
// read when the file is written, but Alignment acts on each append as it happens: set it before
// the section's first data, because blocks already written are not moved.
void SetFileBuilderSectionFormat(FileBuilder *Builder, int32 SectionIndex, uint32 Compression, uint32 Alignment)
{
    if (!IsSectionIndex(Builder, SectionIndex))
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): SectionIndex %d is out of range [0, %d)", __FILE__, __LINE__,
            SectionIndex, Builder->SectionCount);
        return;
    }
    if (Alignment == 0)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): Alignment 0 of section %d refused", __FILE__, __LINE__,
            SectionIndex);
        return;
    }
    Builder->Sections[SectionIndex].Header.Compression = Compression;
    Builder->Sections[SectionIndex].Header.Alignment = Alignment;
}

// Appends Size bytes to the stream chosen by Marshalling and returns where they begin. Null Data
// stands for zeros. Padding goes behind the block, so the next one starts aligned: at offset 8
// with alignment 4, 5 bytes end at 13, 3 zeros follow and the next block begins at 16.
FileLocation AppendSectionData(FileBuilder *Builder, int32 SectionIndex, int32 Marshalling, uint32 Size,
                               const void *Data)
{
    FileLocation Location = {0, 0, 0};
    if (!IsSectionIndex(Builder, SectionIndex))
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): InSectionIndex %d is out of range [0, %d)", __FILE__, __LINE__,
            SectionIndex, Builder->SectionCount);
        Builder->Ok = false; // the data would be missing from the file
        return Location;
    }
    FileBuilderSection &Section = Builder->Sections[SectionIndex];
    int32 Stream = StreamForMarshalling(Marshalling);
    Location.SectionIndex = SectionIndex;
    Location.StreamIndex = Stream;
    Location.Offset = Section.StreamSizes[Stream];
    // A failed builder stores nothing more and its sizes stand still; the location still names an
    // existing section and stream, so the caller can carry on with it.
    if (!Builder->Ok)
    {
        return Location;
    }
    uint32 Alignment = Section.Header.Alignment;
    uint32 Padding = 0;
    // Compared by subtraction, because Offset + Size could wrap: at offset 0xFFFFFFF0 a size of
    // 0x20 would give 0x10 and seem to fit. The padding is tested in the same way.
    bool32 Fits = Size <= 0xFFFFFFFFu - Location.Offset;
    if (Fits)
    {
        uint32 Unaligned = (Location.Offset + Size) % Alignment;
        Padding = Unaligned ? Alignment - Unaligned : 0;
        Fits = Padding <= 0xFFFFFFFFu - (Location.Offset + Size);
    }
    if (!Fits)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): Stream %d of section %d would exceed 4 GB", __FILE__, __LINE__,
            Stream, SectionIndex);
        Builder->Ok = false;
        return Location;
    }
    StageStreamBytes(Builder, Section, Stream, Size, Data);
    if (Padding)
    {
        StageStreamBytes(Builder, Section, Stream, Padding, nullptr);
    }
    // Counts staged bytes as well, so the next location is right although the stream file may
    // still be shorter.
    Section.StreamSizes[Stream] = Location.Offset + Size + Padding;
    return Location;
}

// The offset stays relative to the same stream; ToSectionReference adds the streams in front
// later.
FileLocation AdvanceFileLocation(FileLocation Location, uint32 ByteOffset)
{
    Location.Offset += ByteOffset;
    return Location;
}

// Records that the pointer FromOffset bytes into From refers to To. The bytes at From are not
// touched. An invalid location or a lack of memory adds no fixup and fails the builder.
void AddPointerFixup(FileBuilder *Builder, FileLocation From, uint32 FromOffset, FileLocation To)
{
    if (!CheckLocation(Builder, From, "From", __LINE__) || !CheckLocation(Builder, To, "To", __LINE__))
    {
        return;
    }
    PointerFixupRecord *Record = (PointerFixupRecord *)NewFixupRecord(Builder, &Builder->PointerFixupPool);
    if (!Record)
    {
        return;
    }
    Record->From = AdvanceFileLocation(From, FromOffset);
    Record->To = To;
    Record->Next = nullptr;
    FileBuilderSection &Section = Builder->Sections[From.SectionIndex];
    AppendRecord(Section.FirstPointerFixup, Section.LastPointerFixup, Record);
    // Must match the length of the list: LayOutSections reserves space by this count, while
    // WriteSectionContents walks the list.
    ++Section.Header.PointerFixupCount;
}

void AddMarshallingFixup(FileBuilder *Builder, FileLocation Type, FileLocation Object, uint32 Count)
{
    if (!CheckLocation(Builder, Type, "Type", __LINE__) || !CheckLocation(Builder, Object, "Object", __LINE__))
    {
        return;
    }
    MarshallingFixupRecord *Record =
        (MarshallingFixupRecord *)NewFixupRecord(Builder, &Builder->MarshallingFixupPool);
    if (!Record)
    {
        return;
    }
    Record->Count = Count;
    Record->Type = Type;
    Record->Object = Object;
    Record->Next = nullptr;
    // The file keeps only the object's offset, so the fixup has to be filed under the section that
    // holds the object.
    FileBuilderSection &Section = Builder->Sections[Object.SectionIndex];
    AppendRecord(Section.FirstMarshallingFixup, Section.LastMarshallingFixup, Record);
    ++Section.Header.MarshallingFixupCount;
}

// Sets both locations or neither; an invalid one fails the builder and leaves the earlier root as
// it was.
void SetFileBuilderRoot(FileBuilder *Builder, FileLocation RootType, FileLocation RootObject)
{
    if (CheckLocation(Builder, RootType, "RootType", __LINE__) &&
        CheckLocation(Builder, RootObject, "RootObject", __LINE__))
    {
        Builder->RootType = RootType;
        Builder->RootObject = RootObject;
    }
}

// Uses up the builder: it is freed on success and on failure and must not be used after the
// return. The writer is not closed here and remains the caller's.
bool32 WriteFileBuilderToWriter(FileBuilder *Builder, FileWriter *Writer)
{
    if (!Builder)
    {
        return false;
    }
    // A null Writer is accepted and gives false, with the builder freed as usual.
    bool32 Ok = FinishStreams(Builder) && Writer;
    uint8 *CopyBuffer = Ok ? (uint8 *)TessomAllocate(CopyBufferSize) : nullptr;
    Ok = Ok && CopyBuffer;
    // The sections are all compressed before the body starts, since the section headers come first
    // in the file and hold offsets that depend on each DataSize.
    for (int32 Index = 0; Ok && Index < Builder->SectionCount; ++Index)
    {
        Ok = CompressSection(Builder, Index, CopyBuffer);
    }
    Ok = Ok && WriteFileBody(Builder, Writer, CopyBuffer);
    if (!Ok)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): The file could not be written", __FILE__, __LINE__);
    }
    TessomDeallocate(CopyBuffer);
    FreeFileBuilder(Builder);
    return Ok;
}

// Writes through a file replacement, so success is decided only when that has ended as well. The
// builder is used up here too, including on the early returns.
bool32 WriteFileBuilderToPath(FileBuilder *Builder, const char *FileName)
{
    if (!Builder)
    {
        return false;
    }
    // A builder that already failed cannot write a file: leave an existing
    // file of that name as it is.
    if (!Builder->Ok)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): %s was not written: an earlier step failed", __FILE__, __LINE__,
            FileName);
        FreeFileBuilder(Builder);
        return false;
    }
    FileReplacement Replacement;
    FileWriter *Writer = BeginFileReplacement(&Replacement, FileName, Builder->BaseName);
    if (!Writer)
    {
        Log(LogError, LogOriginFileBuilder, "%s(%d): Unable to open %s for writing", __FILE__, __LINE__, FileName);
        FreeFileBuilder(Builder);
        return false;
    }
    bool32 Written = false;
    try
    {
        // The builder no longer exists after this call; the steps below use only Replacement and
        // the result.
        Written = WriteFileBuilderToWriter(Builder, Writer);
    }
    catch (...)
    {
        // Thrown through the log (by a callback): the partial file still goes.
        EndFileReplacement(&Replacement, false);
        throw;
    }
    // Receives the outcome of the write, and its own result is returned, so a replacement that
    // fails after a good write is reported as a failure.
    return EndFileReplacement(&Replacement, Written);
}

// For a builder that will not be written; null is ignored. After one of the two write calls the
// builder is already gone and must not be passed here.
void DiscardFileBuilder(FileBuilder *Builder)
{
    if (Builder)
    {
        FreeFileBuilder(Builder);
    }
}
