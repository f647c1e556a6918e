/*
 * Checks that images are written with the right bytes, that other programs read them back, and
 * that a failed write leaves the disk as it was. Pixels go in as 32-bit values with a stride in
 * bytes; WriteImageFile converts them to the wanted layout and takes the format from the file
 * name. The tests then look at the file, the log and the directory. Files live in a
 * ScratchDirectory, so that its entries can be counted to find leftovers.
 */
#include "shared/tessom_image_file.h"

#include "rt/tessom_log.h"
#include "tests/support/allocation_sweep.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/image_readers.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"

#include <gtest/gtest.h>

#include <random>
#include <sys/stat.h>
#include <vector>

namespace
{

TEST(ImageFiles, TheLastDotOfTheNameChoosesTheFormat)
{
    // The extension is compared without regard to case and as a whole, so tiff is not taken for
    // tif. A dot in a directory name does not count: maps.tga/normals has no extension. A null
    // name is allowed and gives the unknown type.
    const struct
    {
        const char *Name;
        ImageFileType Type;
    } Cases[] = {
        {"normals.TGA", TGAImageFile},     {"normals.Bmp", BMPImageFile},      {"normals.DDS", DDSImageFile},
        {"a.b/normals.tif", TIFImageFile}, {"normals.r32", R32ImageFile},      {"normals.tiff", UnknownImageFile},
        {"normals.png", UnknownImageFile}, {"normals", UnknownImageFile},      {"maps.v2/normals", UnknownImageFile},
        {"maps.tga/normals", UnknownImageFile}, {"normals.", UnknownImageFile}, {nullptr, UnknownImageFile},
    };
    for (const auto &Case : Cases)
    {
        EXPECT_EQ(Case.Type, ImageFileTypeOf(Case.Name)) << (Case.Name ? Case.Name : "null");
    }
}

// A number of Size bytes at Offset, lowest byte first. Size is at most 4, since the bytes are
// shifted out of a 32-bit Value.
struct HeaderField
{
    uint32 Offset, Size, Value;
};

// Twelve-byte TIFF directory entry number Index.
std::vector<HeaderField> TIFFEntry(uint32 Index, uint32 Tag, uint32 Type, uint32 Count, uint32 Value)
{
    // The directory starts at byte 8 with a two-byte entry count, so entry 0 is at 10 and entry 1
    // at 22. A single value of type 3 is two bytes wide and sits in the first half of the value
    // field; the other half is then expected to be 0. The other entries fill all four bytes, with
    // a number or an offset.
    uint32 At = 10 + 12 * Index;
    return {{At, 2, Tag}, {At + 2, 2, Type}, {At + 4, 4, Count}, {At + 8, Type == 3 && Count == 1 ? 2u : 4u, Value}};
}

std::vector<HeaderField> TIFFFields(bool Alpha)
{
    uint32 Samples = Alpha ? 4 : 3, Entries = Alpha ? 13 : 12;
    // What does not fit in an entry follows the directory and the four zero bytes that end the
    // chain of directories. Without alpha that is 10 + 12 x 12 + 4 = 158, and the pixels start at
    // 158 + 6 + 16 = 180, the header size expected below.
    uint32 Extra = 10 + 12 * Entries + 4; // BitsPerSample, then the two resolutions
    uint32 Strip = Extra + 2 * Samples + 16;
    std::vector<HeaderField> Fields = {{0, 2, 0x4949}, {2, 2, 42}, {4, 4, 8}, {8, 2, Entries}};
    // Rows are tag, type, count and value, with the tags rising as TIFF asks. Tag 258, the bits
    // per sample, has a count of 3 or 4 and so holds an offset. The last row, 338, describes the
    // alpha channel and is reached only with 13 entries.
    const uint32 Table[][4] = {{256, 4, 1, 3},      {257, 4, 1, 2},     {258, 3, Samples, Extra},
                               {259, 3, 1, 1},      {262, 3, 1, 2},     {273, 4, 1, Strip},
                               {277, 3, 1, Samples}, {278, 4, 1, 2},    {279, 4, 1, 6 * Samples},
                               {282, 5, 1, Extra + 2 * Samples},        {283, 5, 1, Extra + 2 * Samples + 8},
                               {296, 3, 1, 2},      {338, 3, 1, 2}};
    for (uint32 Index = 0; Index < Entries; ++Index)
    {
        for (const HeaderField &F : TIFFEntry(Index, Table[Index][0], Table[Index][1], Table[Index][2], Table[Index][3]))
        {
            Fields.push_back(F);
        }
    }
    for (uint32 Sample = 0; Sample < Samples; ++Sample)
    {
        Fields.push_back({Extra + 2 * Sample, 2, 8});
    }
    for (uint32 Resolution = 0; Resolution < 2; ++Resolution)
    {
        Fields.push_back({Extra + 2 * Samples + 8 * Resolution, 4, 72});
        Fields.push_back({Extra + 2 * Samples + 8 * Resolution + 4, 4, 1});
    }
    return Fields;
}

// A 3 x 2 image in every format, with and without alpha: every header byte
// is the listed field or 0, and the file holds the header and the rows.
TEST(ImageFiles, HeadersOfEveryFormatAreExact)
{
    const struct
    {
        const char *Name;
        const pixel_layout *Layout;
        // The file sizes follow from the rows: 3 pixels of 3 bytes are 9, so the TGA has 18 + 2 x
        // 9 = 36. BMP pads rows to a multiple of 4, here 9 to 12, which is why it comes to 58 + 2
        // x 12 = 82 with and without alpha.
        uint32 HeaderBytes, FileBytes;
        std::vector<HeaderField> Fields;
    } Cases[] = {
        {"rgb.bmp", &RGB888PixelLayout, 58, 82,
         {{0, 2, 0x4D42}, {2, 4, 82}, {10, 4, 58}, {14, 4, 40}, {18, 4, 3}, {22, 4, 2}, {26, 2, 1}, {28, 2, 24},
          {34, 4, 24}}},
        {"rgba.bmp", &ARGB8888PixelLayout, 58, 82,
         {{0, 2, 0x4D42}, {2, 4, 82}, {10, 4, 58}, {14, 4, 40}, {18, 4, 3}, {22, 4, 2}, {26, 2, 1}, {28, 2, 32},
          {34, 4, 24}}},
        {"rgb.tga", &RGB888PixelLayout, 18, 36, {{2, 1, 2}, {12, 2, 3}, {14, 2, 2}, {16, 1, 24}}},
        {"rgba.tga", &ARGB8888PixelLayout, 18, 42, {{2, 1, 2}, {12, 2, 3}, {14, 2, 2}, {16, 1, 32}, {17, 1, 8}}},
        {"rgb.dds", &RGB888PixelLayout, 128, 146,
         {{0, 4, 0x20534444}, {4, 4, 124}, {8, 4, 0x108F}, {12, 4, 2}, {16, 4, 3}, {20, 4, 9}, {76, 4, 32},
          {80, 4, 0x40}, {88, 4, 24}, {92, 4, 0xFF0000}, {96, 4, 0xFF00}, {100, 4, 0xFF}, {108, 4, 0x1000}}},
        {"rgba.dds", &ARGB8888PixelLayout, 128, 152,
         {{0, 4, 0x20534444}, {4, 4, 124}, {8, 4, 0x108F}, {12, 4, 2}, {16, 4, 3}, {20, 4, 12}, {32, 4, 8},
          {76, 4, 32}, {80, 4, 0x41}, {88, 4, 32}, {92, 4, 0xFF0000}, {96, 4, 0xFF00}, {100, 4, 0xFF},
          {104, 4, 0xFF000000}, {108, 4, 0x1000}}},
        {"rgb.tif", &RGB888PixelLayout, 180, 198, TIFFFields(false)},
        {"rgba.tif", &ARGB8888PixelLayout, 194, 218, TIFFFields(true)},
    };
    ScratchDirectory Directory;
    const uint32 Pixels[6] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, 0x01020304, 0x05060708};
    for (const auto &Case : Cases)
    {
        std::string Path = Directory.File(Case.Name);
        ASSERT_TRUE(WriteImageFile(Path.c_str(), 3, 2, &ABGR8888PixelLayout, 12, Pixels, Case.Layout));
        std::vector<unsigned char> File = ReadWholeFile(Path);
        // Has to hold before the header is cut out below, or the range could run past the end of
        // the bytes read.
        ASSERT_EQ(Case.FileBytes, File.size()) << Case.Name;
        // Starting from zeros makes a stray value in an unlisted byte fail as well.
        std::vector<unsigned char> Expected(Case.HeaderBytes, 0);
        for (const HeaderField &Field : Case.Fields)
        {
            for (uint32 Byte = 0; Byte < Field.Size; ++Byte)
            {
                Expected[Field.Offset + Byte] = (unsigned char)(Field.Value >> (8 * Byte));
            }
        }
        EXPECT_EQ(Expected, std::vector<unsigned char>(File.begin(), File.begin() + Case.HeaderBytes)) << Case.Name;
    }
}

// One way to read an image back. Program is the executable it depends on, null where there is none
// to look for.
struct Reader
{
    const char *Name;
    ReadImage (*Read)(const std::string &);
    const char *Program;
};

const Reader Readers[] = {
    {"ImageMagick", ReadWithImageMagick, ImageMagickConvert},
    {"Pillow", ReadWithPillow, SystemPython3},
    {"libtiff", ReadWithLibtiff, nullptr},
};

// An odd-sized image with every byte different, handed over bottom-up (a
// negative stride from the top row), read back by each independent reader
// of the format: the top row first, every colour exact, and alpha exact
// wherever the file has it (Pillow reads 32-bit BMPs without alpha).
TEST(ImageFiles, IndependentReadersSeeTheSamePixels)
{
    // Seven pixels of 3 bytes make 21, not a multiple of 4, so wrong row padding would shift the
    // later rows.
    const int32 Width = 7, Height = 5;
    std::mt19937 Random(21);
    std::vector<uint32> TopDown(Width * Height), Stored(Width * Height);
    for (uint32 &Pixel : TopDown)
    {
        Pixel = Random();
    }
    // The top row of the picture lands in the last stored row, which starts at index 4 x 7 = 28.
    for (int32 Y = 0; Y < Height; ++Y)
    {
        std::copy(&TopDown[Y * Width], &TopDown[Y * Width] + Width, &Stored[(Height - 1 - Y) * Width]);
    }
    ScratchDirectory Directory;
    int Reads = 0;
    for (const char *Extension : {"bmp", "tga", "dds", "tif"})
    {
        for (const pixel_layout *Layout : {&RGB888PixelLayout, &ARGB8888PixelLayout})
        {
            bool Alpha = Layout == &ARGB8888PixelLayout;
            std::string Path = Directory.File(std::string(Alpha ? "rgba." : "rgb.") + Extension);
            // The pointer names the stored row at index 28, and -28 bytes per row lead from there
            // back to index 0, which gives the picture from the top down.
            ASSERT_TRUE(WriteImageFile(Path.c_str(), Width, Height, &ABGR8888PixelLayout, -4 * Width,
                                       &Stored[(Height - 1) * Width], Layout));
            for (const Reader &R : Readers)
            {
                // libtiff reads TIFF only; the programs read every format.
                if (R.Program ? !ReaderAvailable(R.Program) : std::string(Extension) != "tif")
                {
                    continue;
                }
                ReadImage Image = R.Read(Path);
                ++Reads;
                ASSERT_TRUE(Image.Readable) << R.Name << " " << Path << ": " << Image.Complaint;
                ASSERT_EQ(Width, Image.Width) << R.Name << " " << Path;
                ASSERT_EQ(Height, Image.Height) << R.Name << " " << Path;
                bool KeepsAlpha = Alpha && !(R.Program == SystemPython3 && std::string(Extension) == "bmp");
                // ImageMagick gives every DDS an alpha channel (255 without one).
                if (!(R.Program == ImageMagickConvert && std::string(Extension) == "dds"))
                {
                    EXPECT_EQ(KeepsAlpha, Image.HasAlpha) << R.Name << " " << Path;
                }
                for (int32 I = 0; I < Width * Height; ++I)
                {
                    for (int Byte = 0; Byte < 4; ++Byte)
                    {
                        // Byte 0 is red and byte 3 alpha, in Rgba as in the ABGR pixel read from
                        // its low end. Where no alpha survives, the reader has to report the pixel
                        // as opaque, 255.
                        uint32 Expected = Byte == 3 && !KeepsAlpha ? 255 : (TopDown[I] >> (8 * Byte)) & 0xFF;
                        ASSERT_EQ(Expected, Image.Rgba[4 * I + Byte])
                            << R.Name << " " << Path << " pixel " << I << " byte " << Byte;
                    }
                }
            }
        }
    }
    // Four formats in two layouts by two programs are 16 reads, and libtiff adds 2. With fewer the
    // test counts as skipped, though the reads that were made have been compared.
    if (Reads < 4 * 2 * 2 + 2)
    {
        GTEST_SKIP() << "ImageMagick or Pillow is not installed; only " << Reads << " reads were made";
    }
}

TEST(ImageFiles, LibtiffToolsFindNothingToComplainAbout)
{
    ScratchDirectory Directory;
    const uint32 Pixels[4] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00};
    for (const pixel_layout *Layout : {&RGB888PixelLayout, &ARGB8888PixelLayout})
    {
        std::string Path = Directory.File("check.tif");
        ASSERT_TRUE(WriteImageFile(Path.c_str(), 2, 2, &ABGR8888PixelLayout, 8, Pixels, Layout));
        int Status;
        // 2>&1 brings the error output into the report, where warnings are looked for.
        std::string Report = RunCommand("tiffinfo " + ShellQuoted(Path) + " 2>&1", &Status);
        // 127 is the shell's status for a command it cannot find.
        if (Status == 127)
        {
            GTEST_SKIP() << "tiffinfo is not installed";
        }
        EXPECT_EQ(0, Status) << Report;
        EXPECT_EQ(std::string::npos, Report.find("Warning")) << Report;
        // Without its first letter the word matches both Error and error.
        EXPECT_EQ(std::string::npos, Report.find("rror")) << Report;
        EXPECT_NE(std::string::npos, Report.find("Bits/Sample: 8")) << Report;
        std::string Converted = Directory.File("converted.tif");
        Report = RunCommand("tiff2rgba " + ShellQuoted(Path) + " " + ShellQuoted(Converted) + " 2>&1", &Status);
        EXPECT_EQ(0, Status) << Report;
        // tiff2rgba premultiplies alpha: compare colours of the opaque image.
        ReadImage Image = ReadWithLibtiff(Converted);
        ASSERT_TRUE(Image.Readable) << Image.Complaint;
        // Byte 15 is the alpha of the fourth pixel, 0xDDEEFF00; without alpha in the file it
        // becomes 255.
        EXPECT_EQ(Layout == &ARGB8888PixelLayout ? 0xDD : 0xFF, Image.Rgba[15]);
        if (Layout == &RGB888PixelLayout)
        {
            EXPECT_EQ(0x44, Image.Rgba[0]);
            EXPECT_EQ(0x33, Image.Rgba[1]);
            EXPECT_EQ(0x22, Image.Rgba[2]);
        }
    }
}

// Whatever makes stat fail counts as absence, and a directory counts as existing.
bool FileExists(const std::string &Path)
{
    struct stat Info;
    return stat(Path.c_str(), &Info) == 0;
}

TEST(ImageFiles, SizesTheFormatCannotHoldAreRefusedBeforeAnyFileIsMade)
{
    ScratchDirectory Directory;
    // A single pixel stands behind sizes of many thousands, so the refusal has to come before the
    // pixels are read.
    const uint32 Pixel = 0;
    LogCapture Log;
    // 65536 is one more than a 16-bit size field holds. 30000 x 30000 pixels of 4 bytes are
    // 3,600,000,000 bytes, above the 2,147,483,648 of 2 GB.
    const struct
    {
        const char *Name;
        int32 Width, Height;
        const char *Message;
    } Cases[] = {
        {"wide.tga", 65536, 1, "TGA images are at most 65535 pixels wide and high"},
        {"high.tga", 1, 65536, "TGA images are at most 65535 pixels wide and high"},
        {"negative.bmp", -3, 2, "negative size"},
        {"huge.dds", 30000, 30000, "larger than 2 GB"},
        {"huge.tif", 30000, 30000, "larger than 2 GB"},
    };
    for (const auto &Case : Cases)
    {
        // Some cases share a message, so entries left from the one before would spoil the count.
        Log.Clear();
        std::string Path = Directory.File(Case.Name);
        EXPECT_FALSE(WriteImageFile(Path.c_str(), Case.Width, Case.Height, &ABGR8888PixelLayout, 0, &Pixel,
                                    &ARGB8888PixelLayout))
            << Case.Name;
        EXPECT_EQ(1, Log.CountContaining(LogError, Case.Message)) << Case.Name;
        EXPECT_FALSE(FileExists(Path)) << Case.Name;
        for (const CapturedLogMessage &Message : Log.Messages())
        {
            EXPECT_EQ(LogOriginImageWriter, Message.Origin) << Message.Text;
        }
    }
    // The largest width TGA can hold must still be accepted.
    std::vector<uint32> Row(65535, 0x01020304);
    EXPECT_TRUE(WriteImageFile(Directory.File("widest.tga").c_str(), 65535, 1, &ABGR8888PixelLayout, 0, Row.data(),
                               &RGB888PixelLayout));
}

TEST(ImageFiles, AnUnwritablePathIsAnErrorNamingIt)
{
    ScratchDirectory Directory;
    const uint32 Pixels[6] = {1, 2, 3, 4, 5, 6};
    std::string Missing = Directory.File("no such directory/normals.bmp");
    LogCapture Log;
    EXPECT_FALSE(WriteImageFile(Missing.c_str(), 3, 2, &ABGR8888PixelLayout, 12, Pixels, &RGB888PixelLayout));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to write bitmap to \"" + Missing + "\""));
    // Neither the missing folder nor a temporary file may appear.
    EXPECT_TRUE(Directory.Entries().empty());
    // A target that is not a regular file is refused, not replaced.
    std::string Folder = Directory.File("folder.tga");
    ASSERT_EQ(0, mkdir(Folder.c_str(), 0755));
    EXPECT_FALSE(WriteImageFile(Folder.c_str(), 3, 2, &ABGR8888PixelLayout, 12, Pixels, &RGB888PixelLayout));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to write bitmap to \"" + Folder + "\""));
    struct stat Info;
    EXPECT_TRUE(stat(Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode));
}

// Every allocation failed in turn, and a disk that fills up: the writer
// reports failure, frees what it took, and the image that was there before
// is still there, whole, with no partial file beside it.
TEST(ImageFiles, AFailedWriteLeavesThePreviousFileAsItWas)
{
    const uint32 Pixels[6] = {1, 2, 3, 4, 5, 6};
    const std::vector<unsigned char> Previous = {'o', 'l', 'd'};
    for (const char *Name : {"a.bmp", "a.tga", "a.dds", "a.tif"})
    {
        ScratchDirectory Directory;
        std::string Path = Directory.File(Name);
        WriteWholeFile(Path, Previous);
        int Failures = SweepAllocationFailures(
            0,
            [&] {
                bool Written =
                    WriteImageFile(Path.c_str(), 3, 2, &ABGR8888PixelLayout, 12, Pixels, &RGB888PixelLayout);
                // A run that succeeds has replaced the image, so the old bytes are put back for
                // the comparisons that follow.
                if (Written)
                {
                    WriteWholeFile(Path, Previous);
                }
                return Written;
            },
            [&](int Fail) {
                EXPECT_EQ(Previous, ReadWholeFile(Path)) << Name << " allocation " << Fail;
                // One entry is the image itself; a leftover temporary file would make two.
                EXPECT_EQ(1u, Directory.Entries().size()) << Name << " allocation " << Fail;
            });
        EXPECT_GE(Failures, 2) << Name << ": the conversion buffer and the file writer";
        {
            // The layout with alpha matters here: the smallest file is then the TGA with 18 + 24 =
            // 42 bytes. Without alpha it would have 36 and fit under the limit.
            FileSizeLimit Full(40); // every file here is larger
            LogCapture Quiet;
            EXPECT_FALSE(WriteImageFile(Path.c_str(), 3, 2, &ABGR8888PixelLayout, 12, Pixels, &ARGB8888PixelLayout))
                << Name;
        }
        EXPECT_EQ(Previous, ReadWholeFile(Path)) << Name;
        EXPECT_EQ(1u, Directory.Entries().size()) << Name;
    }
    ScratchDirectory Directory;
    LogCapture Log;
    AllocationFaults Faults;
    // The allocation that fails is the conversion buffer: 3 x 2 pixels of 3 bytes are the 18 bytes
    // in the message.
    Faults.FailOnly(0);
    EXPECT_FALSE(WriteImageFile(Directory.File("b.tga").c_str(), 3, 2, &ABGR8888PixelLayout, 12, Pixels,
                                &RGB888PixelLayout));
    EXPECT_EQ(1, Log.CountContaining(LogError, "Unable to allocate 18 bytes for bitmap conversion"));
    EXPECT_FALSE(FileExists(Directory.File("b.tga")));
}

} // namespace
