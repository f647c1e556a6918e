/*
 * Parses a TS2 file held in memory, expands its sections and writes real addresses into its
 * pointer slots, in that order. The parsing checks share one ByteCursor, whose error text
 * ParseTs2File copies into Ts2File::Error at the end. Later steps rely on earlier checks instead
 * of repeating them: LoadTs2Sections uses alignments accepted by CheckSectionHeader, and
 * ApplyTs2PointerFixups uses offsets accepted by CheckFixups and the memory that LoadTs2Sections
 * set up. The table of decompressors is shared by the whole process.
 */
#include "tests/support/ts2_reader.h"

#include "tests/support/byte_cursor.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/tavik_section_decoder.h"

#include <zlib.h>

#include <cstring>
#include <map>

namespace
{

// Sections whose alignment exceeds this are refused rather than allocated.
const uint32_t LargestLoadableAlignment = 1u << 16;

std::map<uint32_t, Ts2Decompressor *> &Decompressors()
{
    // Built on the first call, so a decompressor can be registered even during static
    // initialisation. A replacement stays in force for every file loaded later in the same
    // process.
    static std::map<uint32_t, Ts2Decompressor *> Registered = {{FileCompressionTavik0, DecodeTavik0Section},
                                                               {FileCompressionTavik1, DecodeTavik1Section}};
    return Registered;
}

std::string Named(const char *Field, uint64_t Value)
{
    return std::string(Field) + " " + std::to_string(Value);
}

bool CheckMagicBlock(const ByteCursor &Bytes, const FileMagicBlock &Magic)
{
    return Bytes.Check(std::memcmp(Magic.Magic, FileMagicBytes, FileMagicSize) == 0, "wrong magic bytes") &&
           Bytes.Check(Magic.Reserved[0] == 0 && Magic.Reserved[1] == 0 && Magic.Reserved[2] == 0,
                       "magic block padding is not zero");
}

// TableEnd is computed in 64 bits, so a huge SectionCount cannot wrap around and pass the size
// check. That check has to hold before ParseTs2File allocates one Ts2Section per counted section.
bool CheckHeader(const ByteCursor &Bytes, const Ts2File &File)
{
    const FileHeader &Header = File.Header;
    uint64_t TableEnd = FileSectionArrayStart + (uint64_t)SectionHeaderSize * Header.SectionCount;
    return Bytes.Check(Header.Version == FileFormatVersion, Named("version", Header.Version)) &&
           Bytes.Check(Header.SectionArrayOffset == FileHeaderSize,
                       Named("section array offset", Header.SectionArrayOffset)) &&
           Bytes.Check(Header.TotalSize == Bytes.Size(),
                       Named("total size", Header.TotalSize) + " in a file of " + std::to_string(Bytes.Size())) &&
           Bytes.Check(TableEnd <= Bytes.Size(), Named("section count", Header.SectionCount) + " exceeds the file") &&
           Bytes.Check(File.Magic.HeaderSize == TableEnd, Named("header size", File.Magic.HeaderSize)) &&
           Bytes.Check(Header.ExtraTags[0] == 0 && Header.ExtraTags[1] == 0 && Header.ExtraTags[2] == 0 &&
                           Header.ExtraTags[3] == 0,
                       "extra tags are not zero") &&
           Bytes.Check(File.ComputedCRC == Header.CRC, Named("CRC", Header.CRC) + ", computed " +
                                                           std::to_string(File.ComputedCRC));
}

// The parts of a section lie in file order right after the previous
// section's: pointer fixups, marshalling fixups, stored data.
bool CheckSectionHeader(const ByteCursor &Bytes, const SectionHeader &Header, uint32_t Index, uint64_t *Running)
{
    std::string In = "section " + std::to_string(Index) + ": ";
    // Running is the offset where the next part has to start, carried on from section to section.
    // With Running at 400 and 100 bytes of stored data, DataOffset must be 400 and the next
    // section's pointer fixup offset 500, even if that table is empty.
    auto Place = [&](uint32_t Offset, uint64_t Size, const char *What) {
        bool Placed = Bytes.Check(Offset == *Running, In + Named(What, Offset) + ", expected " +
                                                           std::to_string(*Running));
        *Running += Size;
        return Placed;
    };
    uint32_t Alignment = Header.Alignment;
    // The alignment range is tested before the remainders are taken, since alignment 0 would
    // divide by zero. Stream starts may coincide, which makes a stream empty, but stored and
    // expanded size must be zero together.
    return Bytes.Check(Header.Compression <= FileCompressionTavik1, In + Named("compression", Header.Compression)) &&
           Bytes.Check(Alignment >= 1 && Alignment <= LargestLoadableAlignment, In + Named("alignment", Alignment)) &&
           Bytes.Check(Header.Start16BitPart <= Header.Start8BitPart && Header.Start8BitPart <= Header.ExpandedSize,
                       In + "stream starts out of order") &&
           Bytes.Check(Header.Start16BitPart % Alignment == 0 && Header.Start8BitPart % Alignment == 0 &&
                           Header.ExpandedSize % Alignment == 0,
                       In + "streams are not padded to the alignment") &&
           Bytes.Check(Header.Compression != FileCompressionNone || Header.DataSize == Header.ExpandedSize,
                       In + Named("stored size", Header.DataSize) + " of an uncompressed section") &&
           Bytes.Check((Header.DataSize == 0) == (Header.ExpandedSize == 0), In + "empty and non-empty sizes") &&
           Place(Header.PointerFixupOffset, (uint64_t)sizeof(PointerFixup) * Header.PointerFixupCount,
                 "pointer fixup offset") &&
           Place(Header.MarshallingFixupOffset, (uint64_t)sizeof(MarshallingFixup) * Header.MarshallingFixupCount,
                 "marshalling fixup offset") &&
           Place(Header.DataOffset, Header.DataSize, "data offset") &&
           Bytes.Check(*Running <= Bytes.Size(), In + "extends past the end of the file");
}

template <typename Record>
bool ReadRecords(const ByteCursor &Bytes, uint32_t Offset, uint32_t Count, const char *What,
                 std::vector<Record> *Records)
{
    // The product fits 32 bits because CheckSectionHeader has already found the whole table to lie
    // inside the file.
    ByteCursor Table = Bytes.Slice(Offset, (uint32_t)(sizeof(Record) * (uint64_t)Count), What);
    // Allocates only while the cursor has no error; after a failure the list is empty and the loop
    // below does nothing.
    Records->resize(Bytes.Ok() ? Count : 0);
    for (Record &Each : *Records)
    {
        Table.Read(&Each);
    }
    return Bytes.Ok();
}

// End is the offset just past the referenced bytes, so it may equal ExpandedSize. The section
// index is tested first because the second check indexes Sections with it. Callers add in 64 bits
// to keep offsets near the 32-bit limit from wrapping.
bool CheckReference(const ByteCursor &Bytes, const Ts2File &File, uint32_t Section, uint64_t End,
                    const std::string &What)
{
    return Bytes.Check(Section < File.Sections.size(), What + Named(" section", Section)) &&
           Bytes.Check(End <= File.Sections[Section].Header.ExpandedSize,
                       What + Named(" ends at", End) + " past its section");
}

bool CheckFixups(const ByteCursor &Bytes, const Ts2File &File)
{
    for (uint32_t Index = 0; Index < File.Sections.size() && Bytes.Ok(); ++Index)
    {
        std::string In = "section " + std::to_string(Index) + ": ";
        const Ts2Section &Section = File.Sections[Index];
        for (const PointerFixup &Fixup : Section.PointerFixups)
        {
            // The slot to be patched takes four bytes: in a 16-byte section offset 12 passes and
            // 13 fails. The size of the target is not known here, so only its start is checked,
            // and it may lie at the very end of its section.
            CheckReference(Bytes, File, Index, (uint64_t)Fixup.FromOffset + 4, In + "pointer fixup source") &&
                CheckReference(Bytes, File, Fixup.ToSection, Fixup.ToOffset, In + "pointer fixup target");
        }
        for (const MarshallingFixup &Fixup : Section.MarshallingFixups)
        {
            // A fixup with a count of zero needs no object byte, so its offset may equal the
            // section's end. Otherwise at least the first byte must lie inside; the full extent
            // would need the type's size.
            CheckReference(Bytes, File, Index, (uint64_t)Fixup.ObjectOffset + (Fixup.Count ? 1 : 0),
                           In + "marshalling fixup objects") &&
                CheckReference(Bytes, File, Fixup.TypeSection, (uint64_t)Fixup.TypeOffset + 1,
                               In + "marshalling fixup type");
        }
    }
    return Bytes.Ok();
}

bool CheckRoots(const ByteCursor &Bytes, const Ts2File &File)
{
    const FileHeader &Header = File.Header;
    // Without sections there is nothing a root could point to, so both references must be all
    // zero.
    if (File.Sections.empty())
    {
        return Bytes.Check(Header.RootType.SectionIndex == 0 && Header.RootType.Offset == 0 &&
                               Header.RootObject.SectionIndex == 0 && Header.RootObject.Offset == 0,
                           "roots in a file without sections");
    }
    return CheckReference(Bytes, File, Header.RootType.SectionIndex, Header.RootType.Offset, "root type") &&
           CheckReference(Bytes, File, Header.RootObject.SectionIndex, Header.RootObject.Offset, "root object");
}

// Has the signature of a Ts2Decompressor, so that LoadTs2Sections can treat uncompressed sections
// like the others.
bool CopyStoredData(const Ts2Section &Section, uint8_t *Expanded, std::string *Error)
{
    if (Section.Stored.size() != Section.Header.ExpandedSize)
    {
        *Error = "stored size differs from the expanded size";
        return false;
    }
    std::memcpy(Expanded, Section.Stored.data(), Section.Stored.size());
    return true;
}

} // namespace

void SetTs2Decompressor(uint32_t Compression, Ts2Decompressor *Decompressor)
{
    // Replaces an earlier entry for the same value. A null Decompressor makes loading such
    // sections fail. An entry for FileCompressionNone has no effect, as LoadTs2Sections does not
    // look that value up.
    Decompressors()[Compression] = Decompressor;
}

bool ParseTs2File(const std::vector<uint8_t> &Contents, Ts2File *File)
{
    *File = Ts2File();
    // Offsets and sizes in the format are 32 bits wide, and the casts below depend on this limit.
    if (Contents.size() > 0xFFFFFFFFu)
    {
        File->Error = "file larger than 4 GB";
        return false;
    }
    ByteCursor Bytes(Contents.data(), (uint32_t)Contents.size());
    if (!Bytes.Read(&File->Magic) || !Bytes.Read(&File->Header))
    {
        File->Error = "file shorter than its header: " + Bytes.Error();
        return false;
    }
    // The sum covers everything from the section array to the end of the file, so the section
    // table counts too.
    File->ComputedCRC = (uint32_t)crc32(0, Contents.data() + FileSectionArrayStart,
                                        (uInt)(Contents.size() - FileSectionArrayStart));
    if (CheckMagicBlock(Bytes, File->Magic) && CheckHeader(Bytes, *File))
    {
        File->Sections.resize(File->Header.SectionCount);
        // CheckHeader has confirmed that HeaderSize is the end of the section table, which is
        // where the first section's parts begin.
        uint64_t Running = File->Magic.HeaderSize;
        for (uint32_t Index = 0; Index < File->Sections.size() && Bytes.Ok(); ++Index)
        {
            Ts2Section &Section = File->Sections[Index];
            Bytes.Read(&Section.Header) && CheckSectionHeader(Bytes, Section.Header, Index, &Running);
        }
        Bytes.Check(Running == Bytes.Size(), "bytes after the last section");
        // The tables are read only after every section header has passed, so their offsets and
        // sizes are known to fit the file.
        for (uint32_t Index = 0; Index < File->Sections.size() && Bytes.Ok(); ++Index)
        {
            Ts2Section &Section = File->Sections[Index];
            const SectionHeader &Header = Section.Header;
            ReadRecords(Bytes, Header.PointerFixupOffset, Header.PointerFixupCount, "pointer fixups",
                        &Section.PointerFixups);
            ReadRecords(Bytes, Header.MarshallingFixupOffset, Header.MarshallingFixupCount, "marshalling fixups",
                        &Section.MarshallingFixups);
            // The bytes are copied, so Contents may be freed before LoadTs2Sections runs.
            ByteCursor Stored = Bytes.Slice(Header.DataOffset, Header.DataSize, "stored data");
            Section.Stored.assign(Stored.Data(), Stored.Data() + Stored.Size());
        }
        // Runs last because a fixup or root may refer to any section, including a later one, and
        // needs its ExpandedSize.
        CheckFixups(Bytes, *File) && CheckRoots(Bytes, *File);
    }
    File->Error = Bytes.Error();
    return File->Error.empty();
}

bool LoadTs2Sections(Ts2File *File)
{
    for (uint32_t Index = 0; Index < File->Sections.size(); ++Index)
    {
        Ts2Section &Section = File->Sections[Index];
        // An empty section keeps a null Data and needs no decompressor, whatever its compression.
        if (Section.Header.ExpandedSize == 0)
        {
            continue;
        }
        uint32_t Alignment = Section.Header.Alignment;
        // The extra Alignment bytes leave room for moving the start up to an aligned address.
        Section.Storage.reset(new uint8_t[(size_t)Section.Header.ExpandedSize + Alignment]);
        uintptr_t Start = reinterpret_cast<uintptr_t>(Section.Storage.get());
        // The outer remainder turns a full step into none. With alignment 16, a start 8 past a
        // boundary moves by 8, while an aligned start gives 16 % 16 and stays.
        Section.Data = Section.Storage.get() + (Alignment - Start % Alignment) % Alignment;
        Ts2Decompressor *Expand = CopyStoredData;
        if (Section.Header.Compression != FileCompressionNone)
        {
            auto Found = Decompressors().find(Section.Header.Compression);
            Expand = Found == Decompressors().end() ? nullptr : Found->second;
        }
        // Set beforehand for the case where no decompressor is found; one that runs and fails puts
        // its own reason here.
        std::string Problem = "no decompressor for compression " + std::to_string(Section.Header.Compression);
        if (!Expand || !Expand(Section, Section.Data, &Problem))
        {
            File->Error = "section " + std::to_string(Index) + ": " + Problem;
            return false;
        }
    }
    return true;
}

bool ApplyTs2PointerFixups(Ts2File *File)
{
    for (Ts2Section &Section : File->Sections)
    {
        for (const PointerFixup &Fixup : Section.PointerFixups)
        {
            const uint8_t *Target = ResolveTs2Reference(*File, SectionReference{Fixup.ToSection, Fixup.ToOffset}, 0);
            // A null target is accepted only for an empty section, and the slot then receives
            // zero. The index into Sections is in range because CheckFixups tested it.
            if (!Section.Data || (!Target && File->Sections[Fixup.ToSection].Header.ExpandedSize))
            {
                File->Error = "pointer fixup into a section that is not loaded";
                return false;
            }
            uint32_t Address = (uint32_t)reinterpret_cast<uintptr_t>(Target);
            // memcpy is used because the slot's offset need not be a multiple of four.
            std::memcpy(Section.Data + Fixup.FromOffset, &Address, sizeof(Address));
        }
    }
    return true;
}

bool LoadTs2File(const std::string &Path, Ts2File *File)
{
    return ParseTs2File(ReadWholeFile(Path), File) && LoadTs2Sections(File) && ApplyTs2PointerFixups(File);
}

const uint8_t *ResolveTs2Reference(const Ts2File &File, SectionReference Reference, uint32_t Size)
{
    if (Reference.SectionIndex >= File.Sections.size())
    {
        return nullptr;
    }
    const Ts2Section &Section = File.Sections[Reference.SectionIndex];
    // The sum is taken in 64 bits so that it cannot wrap. In a 32-byte section, offset 28 with
    // size 4 resolves and size 8 gives null; size 0 allows the end itself.
    if (!Section.Data || (uint64_t)Reference.Offset + Size > Section.Header.ExpandedSize)
    {
        return nullptr;
    }
    return Section.Data + Reference.Offset;
}
