/*
 * Takes file builders from creation to a finished file and reads the result back through a
 * separate test reader. A builder gathers data in three streams per section, kept in temporary
 * files, and AppendSectionData returns a location that fixups and the root then refer to. Writing
 * joins the streams, turns locations into section offsets and fills in the headers.
 * WriteFileBuilderToPath uses the builder up whether it succeeds or fails; DiscardFileBuilder is
 * the way out without a file. The later tests provoke failures and check that no temporary or
 * partial file remains.
 */
#include "rt/tessom_file_builder.h"

#include "rt/tessom_file_reader.h"
#include "rt/tessom_file_writer.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_platform.h"
#include "tests/support/allocation_faults.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/ts2_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

// Stored in the header's TypeTag field and read back by the first test.
const uint32 ExportTypeTag = 0x80000013u;

// Temporary and output files live in separate directories, so leftovers of either sort can be
// checked by listing one directory.
class FileBuilderTest : public ::testing::Test
{
protected:
    // Gives null when creation fails. Otherwise the caller must hand the builder to a write or to
    // DiscardFileBuilder, or its stream files stay open.
    FileBuilder *NewBuilder(int32 SectionCount = 8)
    {
        return NewFileBuilder(SectionCount, ExportTypeTag, Temporary.Path().c_str(), "TessomExport");
    }
    std::string OutputPath() const { return Output.File("scene.ts2"); }
    // Looks at names alone. The stream files lose theirs while still open, so open handles have to
    // be counted with OpenDeletedFiles.
    bool TemporaryFilesAreGone() const { return Temporary.Entries().empty(); }

    ScratchDirectory Temporary;
    ScratchDirectory Output;
};

TEST_F(FileBuilderTest, EmptyBuilderWithEightSectionsWritesA440ByteFile)
{
    // The builder can be passed straight in because the write releases it.
    ASSERT_TRUE(WriteFileBuilderToPath(NewBuilder(), OutputPath().c_str()));
    std::vector<uint8> Bytes = ReadWholeFile(OutputPath());
    // An 88-byte header and eight section headers of 44 bytes: 88 + 8 * 44 = 440.
    ASSERT_EQ(440u, Bytes.size());
    Ts2File File;
    ASSERT_TRUE(ParseTs2File(Bytes, &File)) << File.Error;
    EXPECT_EQ(440u, File.Magic.HeaderSize);
    EXPECT_EQ(440u, File.Header.TotalSize);
    EXPECT_EQ(6u, File.Header.Version);
    EXPECT_EQ(8u, File.Header.SectionCount);
    EXPECT_EQ(ExportTypeTag, File.Header.TypeTag);
    // The checksum starts after the 88-byte header that stores it, so it covers just the 352 bytes
    // of section headers here.
    EXPECT_EQ((uint32)crc32(0, Bytes.data() + 88, 352), File.Header.CRC);
    for (const Ts2Section &Section : File.Sections)
    {
        EXPECT_EQ(0u, Section.Header.DataSize);
        EXPECT_EQ(4u, Section.Header.Alignment);
        // Empty sections still get real offsets, all equal to the end of the file, rather than 0.
        EXPECT_EQ(440u, Section.Header.DataOffset);
        EXPECT_EQ(440u, Section.Header.PointerFixupOffset);
        EXPECT_EQ(440u, Section.Header.MarshallingFixupOffset);
    }
    EXPECT_TRUE(TemporaryFilesAreGone());
}

TEST_F(FileBuilderTest, BuilderWithoutSectionsWritesOnlyTheHeader)
{
    ASSERT_TRUE(WriteFileBuilderToPath(NewBuilder(0), OutputPath().c_str()));
    Ts2File File;
    ASSERT_TRUE(ParseTs2File(ReadWholeFile(OutputPath()), &File)) << File.Error;
    EXPECT_EQ(88u, File.Header.TotalSize);
}

TEST_F(FileBuilderTest, MarshallingChoosesTheStreamAndPiecesArePaddedToTheAlignment)
{
    FileBuilder *Builder = NewBuilder();
    struct Case
    {
        int32 Marshalling;
        uint32 Size;
        // The smallest width in the mask decides: bit 1 selects stream 2, otherwise bit 2 selects
        // stream 1, and the rest goes to stream 0. Marshalling 3 has both bits and so lands in
        // stream 2.
        int32 Stream;
        // Counted within the stream, with each piece padded to 4. In stream 2 the 6 bytes at 0 are
        // padded to 8, the next 4 end at 12, and the last byte goes there.
        uint32 Offset;
    } Cases[] = {
        {1, 6, 2, 0}, {1, 4, 2, 8}, {2, 2, 1, 0}, {0, 4, 0, 0}, {4, 1, 0, 4}, {3, 1, 2, 12}, {2, 3, 1, 4},
    };
    for (const Case &C : Cases)
    {
        FileLocation Location = AppendSectionData(Builder, 2, C.Marshalling, C.Size, "abcdefgh");
        EXPECT_EQ(2, Location.SectionIndex);
        EXPECT_EQ(C.Stream, Location.StreamIndex) << C.Marshalling;
        EXPECT_EQ(C.Offset, Location.Offset) << C.Marshalling;
    }
    ASSERT_TRUE(WriteFileBuilderToPath(Builder, OutputPath().c_str()));
    Ts2File File;
    ASSERT_TRUE(LoadTs2File(OutputPath(), &File)) << File.Error;
    const SectionHeader &Header = File.Sections[2].Header;
    // Streams are joined in the order 0, 1, 2. Streams 0 and 1 fill 8 bytes each, so stream 1
    // starts at 8 and stream 2 at 16; stream 2 fills 16 more, which makes 32.
    EXPECT_EQ(8u, Header.Start16BitPart);
    EXPECT_EQ(16u, Header.Start8BitPart);
    EXPECT_EQ(32u, Header.ExpandedSize);
    EXPECT_EQ(0, std::memcmp(File.Sections[2].Data + 16, "abcdef\0\0abcd", 12)) << "zero padding";
}

// The document the round trip writes: a record in section 0 pointing to a
// name in section 1 (stream 2) and to a table of 16-bit values (stream 1),
// with a type definition in section 5 described by a marshalling fixup.
struct WrittenRecord
{
    // The expected offsets and the 12-byte record rest on 4-byte pointers: Magic at 0, Name at 4,
    // Values at 8.
    uint32 Magic;
    // Written as null; a pointer fixup supplies the target when the file is loaded.
    const char *Name;
    const uint16 *Values;
};

// Holds locations, not final offsets: a piece's place in its section depends on how long the
// earlier streams grow, which is settled when the file is written.
struct RoundTrip
{
    FileLocation Record, Name, Values, Type;
};

// Needs a builder with at least six sections and leaves it open for the caller to write or
// discard. Pieces are appended before the fixups that name them, since a fixup takes the locations
// the appends returned.
RoundTrip FeedDocument(FileBuilder *Builder)
{
    RoundTrip Places;
    // Set before the first append to section 1, so that all its pieces are padded to 16 bytes
    // instead of the default 4.
    SetFileBuilderSectionFormat(Builder, 1, 0, 16);
    // These three appends put one padded piece into each stream of section 1. The name then lands
    // at a non-zero stream offset behind two non-empty streams, so leaving out either part of the
    // sum would give a wrong pointer.
    AppendSectionData(Builder, 1, 4, 12, "padding-word");
    AppendSectionData(Builder, 1, 2, 2, "\1\0");
    AppendSectionData(Builder, 1, 1, 3, "xyz");
    Places.Name = AppendSectionData(Builder, 1, 1, 6, "joint1");
    const uint16 Values[3] = {7, 8, 9};
    // Marshalling 2 puts the values in stream 1 although the record goes to stream 0 of the same
    // section. Their final offset therefore depends on the record's length.
    Places.Values = AppendSectionData(Builder, 0, 2, sizeof(Values), Values);
    WrittenRecord Record = {0xCAFEu, nullptr, nullptr};
    Places.Record = AppendSectionData(Builder, 0, 0, sizeof(Record), &Record);
    // The fixup is stored with the section that holds the pointer, here section 0, and names the
    // target's section and offset.
    AddPointerFixup(Builder, Places.Record, offsetof(WrittenRecord, Name), Places.Name);
    AddPointerFixup(Builder, Places.Record, offsetof(WrittenRecord, Values), Places.Values);
    Places.Type = AppendSectionData(Builder, 5, 0, 8, "typedefn");
    // Stored with the object's section while naming the type's. The values are registered before
    // the record, and the loaded fixups are expected in that order.
    AddMarshallingFixup(Builder, Places.Type, Places.Values, 3);
    AddMarshallingFixup(Builder, Places.Type, Places.Record, 1);
    SetFileBuilderRoot(Builder, Places.Type, Places.Record);
    return Places;
}

TEST_F(FileBuilderTest, DataInEveryStreamWithFixupsLoadsAndResolves)
{
    FileBuilder *Builder = NewBuilder();
    FeedDocument(Builder);
    ASSERT_TRUE(WriteFileBuilderToPath(Builder, OutputPath().c_str()));
    EXPECT_TRUE(TemporaryFilesAreGone());

    Ts2File File;
    ASSERT_TRUE(LoadTs2File(OutputPath(), &File)) << File.Error;
    // Section 0: stream 0 holds the record (12 bytes), stream 1 the values.
    EXPECT_EQ(12u, File.Sections[0].Header.Start16BitPart);
    // The 6 bytes of values are padded to 8, and 12 + 8 = 20.
    EXPECT_EQ(20u, File.Sections[0].Header.ExpandedSize);
    EXPECT_EQ(0u, File.Header.RootType.Offset);
    EXPECT_EQ(5u, File.Header.RootType.SectionIndex);
    EXPECT_EQ(0u, File.Header.RootObject.SectionIndex);

    const WrittenRecord *Record =
        reinterpret_cast<const WrittenRecord *>(ResolveTs2Reference(File, File.Header.RootObject, 12));
    ASSERT_NE(nullptr, Record);
    EXPECT_EQ(0xCAFEu, Record->Magic);
    // No terminator was written after the name, so exactly six bytes are compared.
    EXPECT_EQ(0, std::memcmp(Record->Name, "joint1", 6));
    EXPECT_EQ(File.Sections[1].Data + 48, reinterpret_cast<const uint8 *>(Record->Name))
        << "stream 2 of section 1 begins after 16 + 16 bytes; the name after the 16-byte padded xyz";
    EXPECT_EQ(9, Record->Values[2]);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(File.Sections[1].Data) % 16);

    ASSERT_EQ(2u, File.Sections[0].MarshallingFixups.size());
    const MarshallingFixup &First = File.Sections[0].MarshallingFixups[0];
    EXPECT_EQ(3u, First.Count);
    // Relative to the section, not the stream: the values sit at 0 in stream 1, which begins at
    // 12.
    EXPECT_EQ(12u, First.ObjectOffset);
    EXPECT_EQ(5u, First.TypeSection);
    EXPECT_EQ(0u, File.Sections[0].MarshallingFixups[1].ObjectOffset);
    ASSERT_EQ(2u, File.Sections[0].PointerFixups.size());
    EXPECT_EQ(4u, File.Sections[0].PointerFixups[0].FromOffset);
    EXPECT_EQ(1u, File.Sections[0].PointerFixups[0].ToSection);
    // The name's offset 16 in stream 2, plus 16 bytes for each of the two streams before it.
    EXPECT_EQ(48u, File.Sections[0].PointerFixups[0].ToOffset);
}

TEST_F(FileBuilderTest, FileWrittenIntoAWriterBeginsAtItsPosition)
{
    FileBuilder *Builder = NewBuilder();
    FeedDocument(Builder);
    FileWriter *Writer = OpenFileWriter(OutputPath().c_str(), true);
    // Five bytes in front make the start differ from 0, so an offset taken from the beginning of
    // the host file would come out wrong.
    ASSERT_TRUE(FileWriterWrite(Writer, 5, "front"));
    ASSERT_TRUE(WriteFileBuilderToWriter(Builder, Writer));
    // The header is filled in last, once sizes and checksum are known. A caller that wants to
    // write more after the builder's data has to seek to the end first.
    EXPECT_EQ(5u + 88u, FileWriterTell(Writer)) << "left just after the header";
    // The writer stays the caller's to close, unlike the builder.
    CloseFileWriter(Writer);
    std::vector<uint8> Bytes = ReadWholeFile(OutputPath());
    Ts2File File;
    // Offsets inside the document count from its own first byte, so it parses once the front is
    // cut off.
    ASSERT_TRUE(ParseTs2File(std::vector<uint8>(Bytes.begin() + 5, Bytes.end()), &File)) << File.Error;
    EXPECT_EQ(Bytes.size() - 5, File.Header.TotalSize);
    EXPECT_FALSE(WriteFileBuilderToWriter(nullptr, nullptr));
}

TEST_F(FileBuilderTest, LargeAppendsGoStraightThroughAndSmallOnesAreGathered)
{
    FileBuilder *Builder = NewBuilder();
    std::vector<uint8> Large(100000);
    for (size_t Index = 0; Index < Large.size(); ++Index)
    {
        // A varying pattern, so that lost or shifted bytes do not go unnoticed.
        Large[Index] = (uint8)(Index * 7);
    }
    // 5000 pieces of 4 bytes fill exactly 20000 bytes with no padding.
    for (int Piece = 0; Piece < 5000; ++Piece)
    {
        AppendSectionData(Builder, 3, 0, 4, &Piece);
    }
    // The small pieces still waiting in memory must reach the stream before this block does, or
    // the two would change places in the file.
    FileLocation LargeAt = AppendSectionData(Builder, 3, 0, (uint32)Large.size(), Large.data());
    int32 Last = -1;
    // Small again after the direct write: it must land behind the block, at 20000 + 100000.
    AppendSectionData(Builder, 3, 0, 4, &Last);
    ASSERT_TRUE(WriteFileBuilderToPath(Builder, OutputPath().c_str()));
    Ts2File File;
    ASSERT_TRUE(LoadTs2File(OutputPath(), &File)) << File.Error;
    const uint8 *Data = File.Sections[3].Data;
    EXPECT_EQ(20000u, LargeAt.Offset);
    EXPECT_EQ(4999, reinterpret_cast<const int32 *>(Data)[4999]);
    EXPECT_EQ(0, std::memcmp(Data + 20000, Large.data(), Large.size()));
    EXPECT_EQ(-1, *reinterpret_cast<const int32 *>(Data + 120000));
}

TEST_F(FileBuilderTest, LocationsInUnknownSectionsFailTheBuilderInsteadOfDangling)
{
    const FileLocation Valid = {0, 0, 0};
    // The first index past the eight sections.
    const FileLocation NoSection = {8, 0, 0};
    // A section has streams 0 to 2, so 3 is the first bad index.
    const FileLocation NoStream = {1, 3, 0};
    struct Case
    {
        const char *Expected;
        // The lambdas capture nothing, which lets them convert to a plain function pointer; the
        // two locations come from the row.
        void (*Act)(FileBuilder *, FileLocation, FileLocation);
        FileLocation A, B;
    } Cases[] = {
        {"From.SectionIndex 8 is out of range [0, 8)",
         [](FileBuilder *B, FileLocation X, FileLocation Y) { AddPointerFixup(B, X, 0, Y); }, NoSection, Valid},
        {"To.SectionIndex 8 is out of range [0, 8)",
         [](FileBuilder *B, FileLocation X, FileLocation Y) { AddPointerFixup(B, X, 0, Y); }, Valid, NoSection},
        {"To.StreamIndex 3 is out of range [0, 3)",
         [](FileBuilder *B, FileLocation X, FileLocation Y) { AddPointerFixup(B, X, 0, Y); }, Valid, NoStream},
        {"Type.SectionIndex 8 is out of range [0, 8)",
         [](FileBuilder *B, FileLocation X, FileLocation Y) { AddMarshallingFixup(B, X, Y, 1); }, NoSection, Valid},
        {"Object.SectionIndex 8 is out of range [0, 8)",
         [](FileBuilder *B, FileLocation X, FileLocation Y) { AddMarshallingFixup(B, X, Y, 1); }, Valid, NoSection},
        {"RootObject.SectionIndex 8 is out of range [0, 8)",
         [](FileBuilder *B, FileLocation X, FileLocation Y) { SetFileBuilderRoot(B, X, Y); }, Valid, NoSection},
        {"InSectionIndex -1 is out of range [0, 8)",
         [](FileBuilder *B, FileLocation, FileLocation) { AppendSectionData(B, -1, 0, 4, "data"); }, Valid, Valid},
    };
    for (const Case &C : Cases)
    {
        // Renewed for each case, so a refused write can be seen to leave the old three bytes
        // alone.
        WriteWholeFile(OutputPath(), {'o', 'l', 'd'});
        FileBuilder *Builder = NewBuilder();
        AppendSectionData(Builder, 0, 0, 4, "data");
        // Starts after the valid append, so the first message captured comes from the bad call.
        LogCapture Capture;
        C.Act(Builder, C.A, C.B);
        EXPECT_EQ(1, Capture.CountContaining(LogError, C.Expected)) << C.Expected;
        EXPECT_EQ(LogOriginFileBuilder, Capture.Messages()[0].Origin);
        // The bad call returned no error to its caller. The builder keeps the failure and reports
        // it here, and still cleans up its temporary files.
        EXPECT_FALSE(WriteFileBuilderToPath(Builder, OutputPath().c_str())) << C.Expected;
        EXPECT_EQ(3u, ReadWholeFile(OutputPath()).size()) << "an existing file stays untouched";
        EXPECT_TRUE(TemporaryFilesAreGone());
    }
}

TEST_F(FileBuilderTest, InvalidFormatsAndCountsAreRefused)
{
    LogCapture Capture;
    // A negative count gives no builder at all, so there is nothing to release.
    EXPECT_EQ(nullptr, NewBuilder(-1));
    EXPECT_TRUE(Capture.Contains("SectionCount -1 is out of range"));
    FileBuilder *Builder = NewBuilder(2);
    SetFileBuilderSectionFormat(Builder, 2, 0, 8);
    SetFileBuilderSectionFormat(Builder, 0, 0, 0);
    EXPECT_TRUE(Capture.Contains("SectionIndex 2 is out of range [0, 2)"));
    EXPECT_TRUE(Capture.Contains("Alignment 0 of section 0 refused"));
    // One-byte pieces make the alignment visible: the second starts where the padded first one
    // ends.
    FileLocation First = AppendSectionData(Builder, 0, 0, 1, "a");
    FileLocation Second = AppendSectionData(Builder, 0, 0, 1, "b");
    EXPECT_EQ(4u, Second.Offset - First.Offset) << "the alignment stayed 4";
    // In contrast to a bad location, a refused format does not mark the builder as failed.
    EXPECT_TRUE(WriteFileBuilderToPath(Builder, OutputPath().c_str())) << "format errors change nothing";
}

// The process's open files whose names were removed, with their names.
std::vector<std::pair<int, std::string>> OpenDeletedFiles()
{
    std::vector<std::pair<int, std::string>> Files;
    // Numbers that are not open make readlink return -1 and are passed over.
    for (int Handle = 0; Handle < 1024; ++Handle)
    {
        char Target[4096];
        // readlink adds no terminator, so the string is built from the returned length.
        ssize_t Length = readlink(("/proc/self/fd/" + std::to_string(Handle)).c_str(), Target, sizeof(Target) - 1);
        // Linux adds this suffix to the link text of an open file whose name has been removed.
        if (Length > 0 && std::string(Target, (size_t)Length).find(" (deleted)") != std::string::npos)
        {
            Files.emplace_back(Handle, std::string(Target, (size_t)Length));
        }
    }
    return Files;
}

// The builder's temporary files are made exclusively and their names removed
// at once: names planted beforehand (here links to a file of the user's) are
// never written through, and a builder alive or killed leaves nothing.
TEST_F(FileBuilderTest, TemporaryFilesLeaveNoNamesAndNeverFollowPlantedOnes)
{
    std::string Victim = Output.File("victim"), Pid = std::to_string(PlatformProcessId());
    WriteWholeFile(Victim, {'k', 'e', 'e', 'p'});
    for (const std::string &Planted : {"TessomExport_" + Pid + "_0_0.utf", "TessomExport_" + Pid + "_0.ctf"})
    {
        // An exclusive create fails on a name that exists, even when it is a link, so the builder
        // has to get past these entries rather than open the victim through them.
        ASSERT_EQ(0, symlink(Victim.c_str(), Temporary.File(Planted).c_str()));
    }
    std::vector<std::string> Planted = Temporary.Entries();
    FileBuilder *Builder = NewBuilder();
    ASSERT_NE(nullptr, Builder);
    FeedDocument(Builder);
    EXPECT_EQ(Planted, Temporary.Entries()) << "the stream files have no names";
    // Eight sections with three streams each: 8 * 3 = 24 open files.
    EXPECT_EQ(24u, OpenDeletedFiles().size());
    ASSERT_TRUE(WriteFileBuilderToPath(Builder, OutputPath().c_str()));
    EXPECT_EQ(Planted, Temporary.Entries());
    // Compares the contents as well, since a write through a link would change the victim without
    // changing the directory listing.
    EXPECT_EQ((std::vector<uint8>{'k', 'e', 'e', 'p'}), ReadWholeFile(Victim));
    Ts2File File;
    EXPECT_TRUE(LoadTs2File(OutputPath(), &File)) << File.Error;
}

TEST_F(FileBuilderTest, DiscardingClosesEveryTemporaryFile)
{
    // Counted first, so deleted files the process already holds open do not disturb the
    // comparison.
    size_t Before = OpenDeletedFiles().size();
    FileBuilder *Builder = NewBuilder();
    FeedDocument(Builder);
    EXPECT_EQ(Before + 24, OpenDeletedFiles().size());
    DiscardFileBuilder(Builder);
    // Discarding null is allowed and does nothing.
    DiscardFileBuilder(nullptr);
    EXPECT_EQ(Before, OpenDeletedFiles().size());
    EXPECT_TRUE(TemporaryFilesAreGone());
    EXPECT_EQ(0, OpenFileReaderCount());
}

TEST_F(FileBuilderTest, EveryFailedAllocationGivesAFalseResultAndNoLeftovers)
{
    int Failures = 0;
    // Run n makes allocation n fail and lets the others succeed. The first run in which no fault
    // strikes has gone past the last allocation; it must succeed, and it ends the loop.
    for (int Fail = 0;; ++Fail)
    {
        void *Marker = MarkLeakCheck();
        LogCapture Capture;
        bool32 Written;
        bool Failed;
        {
            // The inner scope switches the faults off before the checks below allocate memory of
            // their own.
            AllocationFaults Faults;
            Faults.FailOnly(Fail);
            FileBuilder *Builder = NewBuilder();
            if (Builder)
            {
                FeedDocument(Builder);
            }
            // Also called with null when creation itself failed, which must give false like any
            // other failure.
            Written = WriteFileBuilderToPath(Builder, OutputPath().c_str());
            // Read while the fault object still exists; the loop's end depends on it.
            Failed = Faults.Failed();
        }
        EXPECT_TRUE(ReportLeaksSince(Marker)) << "allocation " << Fail;
        EXPECT_TRUE(TemporaryFilesAreGone()) << "allocation " << Fail;
        EXPECT_EQ(0, OpenFileReaderCount());
        if (!Failed)
        {
            EXPECT_TRUE(Written);
            break;
        }
        ++Failures;
        EXPECT_FALSE(Written) << "allocation " << Fail;
        EXPECT_GE(Capture.Count(LogError), 1);
        EXPECT_TRUE(Output.Entries().empty()) << "neither the file nor a partial one, allocation " << Fail;
    }
    // Guards against a loop that ends at once because the faults never reached the builder's
    // allocations.
    EXPECT_GE(Failures, 5);
}

TEST_F(FileBuilderTest, UnwritableDirectoriesGiveALoggedErrorAndNoFile)
{
    WriteWholeFile(Temporary.File("plain"), {});
    // A path below a plain file cannot be created by any user, whereas permission bits would not
    // stop a privileged one.
    std::string Unwritable = Temporary.File("plain/dir");
    LogCapture Capture;
    EXPECT_EQ(nullptr, NewFileBuilder(8, ExportTypeTag, Unwritable.c_str(), "TessomExport"));
    EXPECT_TRUE(Capture.Contains("Unable to create the temporary file"));
    // Removed so that the check at the end of the test sees just what the second builder left.
    std::remove(Temporary.File("plain").c_str());

    FileBuilder *Builder = NewBuilder();
    FeedDocument(Builder);
    WriteWholeFile(Output.File("plain"), {});
    EXPECT_FALSE(WriteFileBuilderToPath(Builder, Output.File("plain/scene.ts2").c_str()));
    // The capture spans both halves, so this counts the failed creation and at least one error
    // from the failed write.
    EXPECT_GE(Capture.Count(LogError), 2);
    EXPECT_TRUE(TemporaryFilesAreGone());
}

TEST_F(FileBuilderTest, FullDiskWhileWritingTheFileIsAFailure)
{
    FileBuilder *Builder = NewBuilder();
    std::vector<uint8> Piece(30000, 2);
    for (int32 Section = 0; Section < 8; ++Section)
    {
        // Appended before the limit applies: each stream file takes 30000 bytes, but the joined
        // file needs over 8 * 30000 = 240000.
        AppendSectionData(Builder, Section, 0, (uint32)Piece.size(), Piece.data());
    }
    LogCapture Capture;
    bool32 Written;
    {
        FileSizeLimit Limit(100000); // every temporary file fits, the whole file does not
        Written = WriteFileBuilderToPath(Builder, OutputPath().c_str());
    }
    EXPECT_FALSE(Written);
    EXPECT_TRUE(Capture.Contains("WriteFile failed"));
    EXPECT_TRUE(Capture.Contains("The file could not be written"));
    EXPECT_TRUE(TemporaryFilesAreGone());
    EXPECT_TRUE(Output.Entries().empty()) << "neither the file nor its partial file";
}

// An exception raised through the log while the file is written (by a
// callback) still takes the partial file away.
TEST_F(FileBuilderTest, AnExceptionWhileWritingTheFileLeavesNoPartialFile)
{
    FileBuilder *Builder = NewBuilder();
    std::vector<uint8> Piece(30000, 2);
    // Large enough to go to its stream file at once, before the limit is set. The write that fails
    // later is then the one to the output.
    AppendSectionData(Builder, 0, 0, (uint32)Piece.size(), Piece.data());
    LogCallback Before = GetLogCallback();
    // The error logged for the failed write throws out of the middle of the builder's work, so
    // cleanup has to happen while the stack unwinds.
    SetLogCallback(LogCallback{[](int32, int32, const char *, void *) { throw std::runtime_error("log"); }, nullptr});
    bool Thrown = false;
    {
        FileSizeLimit Limit(20000);
        try
        {
            WriteFileBuilderToPath(Builder, OutputPath().c_str());
        }
        catch (const std::runtime_error &)
        {
            Thrown = true;
        }
    }
    // Put back before any expectation, since a log message from later code would throw as well.
    SetLogCallback(Before);
    EXPECT_TRUE(Thrown);
    EXPECT_TRUE(Output.Entries().empty());
}

TEST_F(FileBuilderTest, FailedStreamWriteStopsAppendingAndFailsTheWrite)
{
    FileBuilder *Builder = NewBuilder();
    std::vector<uint8> Large(200000, 1);
    LogCapture Capture;
    FileLocation After;
    {
        FileSizeLimit Limit(50000);
        // The stream file cannot grow past 50000, so the failure happens inside the append, which
        // has no error result.
        AppendSectionData(Builder, 0, 0, (uint32)Large.size(), Large.data());
        // Still returns a location after the failure, counted as if all 200000 bytes had arrived,
        // so callers can go on without checking.
        After = AppendSectionData(Builder, 0, 0, 4, "more");
    }
    EXPECT_EQ(200000u, After.Offset) << "the stream grew by the bytes meant for it";
    EXPECT_TRUE(Capture.Contains("WriteFile failed"));
    // The limit is gone by now, yet the write fails because the builder remembers the earlier
    // error.
    EXPECT_FALSE(WriteFileBuilderToPath(Builder, OutputPath().c_str()));
    EXPECT_TRUE(TemporaryFilesAreGone());
}

// A stream file cut short behind the builder's back (through its open
// handle: it has no name) fails the write instead of giving a short section.
TEST_F(FileBuilderTest, AStreamFileCutShortFailsTheWrite)
{
    size_t Before = OpenDeletedFiles().size();
    FileBuilder *Builder = NewBuilder();
    std::vector<uint8> Large(20000, 3); // large enough to go to the file at once
    AppendSectionData(Builder, 0, 0, (uint32)Large.size(), Large.data());
    std::vector<std::pair<int, std::string>> Files = OpenDeletedFiles();
    ASSERT_EQ(Before + 24, Files.size());
    for (const std::pair<int, std::string> &File : Files)
    {
        // Picks the file of section 0, stream 0, by the name it had before removal.
        if (File.second.find("_0_0.utf (deleted)") != std::string::npos)
        {
            // Truncates through the builder's own handle. The builder's count still says 20000
            // bytes, so the copy into the output finds fewer than it expects.
            ASSERT_EQ(0, ftruncate(File.first, 0));
        }
    }
    LogCapture Capture;
    EXPECT_FALSE(WriteFileBuilderToPath(Builder, OutputPath().c_str()));
    EXPECT_TRUE(Capture.Contains("bytes arrived"));
    EXPECT_TRUE(Output.Entries().empty());
}

// The file replaces what its name leads to only when that is a regular file
// that may be written, and then keeps its permission bits; a symbolic link
// stays a link to the file it names. What is refused is left as it was, with
// an error naming it, and no partial file is left anywhere.
TEST_F(FileBuilderTest, TheTargetIsAWritableRegularFileOrNothingAndKeepsItsLinkAndMode)
{
    std::string Fifo = Output.File("fifo"), Locked = Output.File("locked.ts2"), Shared = Output.File("shared.ts2"),
                Real = Output.File("real.ts2"), Link = Output.File("link.ts2"), Dir = Output.File("dir");
    ASSERT_EQ(0, mkfifo(Fifo.c_str(), 0600));
    WriteWholeFile(Locked, {'o', 'l', 'd'});
    chmod(Locked.c_str(), 0444);
    WriteWholeFile(Shared, {'o', 'l', 'd'});
    // An unusual mode: a new file made with default permissions would not come out as 0604, so
    // keeping it has to be deliberate.
    chmod(Shared.c_str(), 0604);
    WriteWholeFile(Real, {'o', 'l', 'd'});
    // The target is relative, so it must be resolved from the link's directory and not from the
    // working directory.
    ASSERT_EQ(0, symlink("real.ts2", Link.c_str()));
    ASSERT_EQ(0, mkdir(Dir.c_str(), 0700));
    // A partial file's name planted beside the target is not written through.
    ASSERT_EQ(0, symlink(Locked.c_str(), (Shared + ".TessomExport.partial").c_str()));
    // The targets all exist already, so the listing has to stay the same after refusals and
    // successes alike, planted link included.
    std::vector<std::string> Before = Output.Entries();

    struct Case
    {
        std::string Path;
        const char *Refusal; // null: written
    } Cases[] = {{Fifo, "is not a regular file"},
                 {"/dev/null", "is not a regular file"},
                 {Dir, "is not a regular file"},
                 {Locked, "is read-only"},
                 {Shared, nullptr},
                 {Link, nullptr}};
    for (const Case &Each : Cases)
    {
        FileBuilder *Builder = NewBuilder();
        FeedDocument(Builder);
        LogCapture Capture;
        // A row without a refusal text expects success, and the others expect false.
        EXPECT_EQ(Each.Refusal == nullptr, WriteFileBuilderToPath(Builder, Each.Path.c_str())) << Each.Path;
        if (Each.Refusal)
        {
            EXPECT_TRUE(Capture.Contains(Each.Path + " " + Each.Refusal)) << Each.Path;
        }
        EXPECT_EQ(Before, Output.Entries()) << Each.Path;
        EXPECT_TRUE(TemporaryFilesAreGone());
    }
    struct stat Status;
    ASSERT_EQ(0, stat(Fifo.c_str(), &Status));
    EXPECT_TRUE(S_ISFIFO(Status.st_mode));
    // Locked is both refused as a target and the destination of the planted link, so its old
    // contents cover both cases.
    EXPECT_EQ((std::vector<uint8>{'o', 'l', 'd'}), ReadWholeFile(Locked));
    ASSERT_EQ(0, stat(Shared.c_str(), &Status));
    EXPECT_EQ(0604u, Status.st_mode & 0777u);
    // lstat looks at the link itself, where stat would follow it to the real file.
    ASSERT_EQ(0, lstat(Link.c_str(), &Status));
    EXPECT_TRUE(S_ISLNK(Status.st_mode));
    // Writing to the link must put the document into Real, so that file is loaded in the link's
    // place.
    for (const std::string &Written : {Shared, Real})
    {
        Ts2File File;
        EXPECT_TRUE(LoadTs2File(Written, &File)) << Written << ": " << File.Error;
    }
}

TEST_F(FileBuilderTest, TwoProcessesExportingAtOnceShareNoTemporaryFiles)
{
    // Opened before the fork, so both processes hold its stream files while the child makes a
    // builder with the same prefix in the same directory.
    FileBuilder *Builder = NewBuilder();
    AppendSectionData(Builder, 0, 0, 4, "AAAA");
    pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0)
    {
        FileBuilder *Other = NewBuilder();
        // The append returns a location, not a truth value; the comma operator drops it so the
        // chain can go on to the write.
        bool32 Written = Other && (AppendSectionData(Other, 0, 0, 4, "BBBB"), true) &&
                         WriteFileBuilderToPath(Other, Output.File("other.ts2").c_str());
        // Leaves without running destructors or the rest of the test program, which would
        // otherwise delete the scratch directories the parent still uses.
        _exit(Written ? 0 : 1);
    }
    int Status = -1;
    // The parent waits, so the child's complete export happens while the parent's builder is still
    // open.
    waitpid(Child, &Status, 0);
    EXPECT_EQ(0, Status);
    ASSERT_TRUE(WriteFileBuilderToPath(Builder, OutputPath().c_str()));
    for (const char *Name : {"scene.ts2", "other.ts2"})
    {
        Ts2File File;
        ASSERT_TRUE(LoadTs2File(Output.File(Name), &File)) << File.Error;
        // Different contents show that neither process wrote into the other's stream.
        EXPECT_EQ(0, std::memcmp(File.Sections[0].Data, Name[0] == 's' ? "AAAA" : "BBBB", 4)) << Name;
    }
    EXPECT_TRUE(TemporaryFilesAreGone());
}

} // namespace
