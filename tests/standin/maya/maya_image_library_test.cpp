// The host's IFF files and Maya's image library over them: what the
// converter writes reads back through the library's calls, hand-made files
// pin the layout, and damaged files are refused.

#include "standin/maya/files/maya_iff_files.h"
#include "tests/support/scratch_directory.h"

#include <maya/ImageLibrary.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
typedef std::vector<unsigned char> Bytes;

// Appends the low Count bytes of Value, most significant first, as IFF stores numbers: 2 in four
// bytes becomes 0 0 0 2.
void PutNumber(Bytes &Out, uint32_t Value, int Count)
{
    for (int Index = Count - 1; Index >= 0; --Index)
        Out.push_back((unsigned char)(Value >> (8 * Index)));
}

// A chunk is a tag of four characters, a length, the data and zeros up to a multiple of four. The
// length leaves the zeros out: 6 bytes of data store length 6 and gain two zeros. The outer % 4
// keeps 8 bytes from gaining four.
Bytes Chunk(const char *Tag, const Bytes &Data)
{
    Bytes Out(Tag, Tag + 4);
    PutNumber(Out, (uint32_t)Data.size(), 4);
    Out.insert(Out.end(), Data.begin(), Data.end());
    Out.resize(Out.size() + (4 - Data.size() % 4) % 4, 0);
    return Out;
}

// A group is itself a chunk whose data is a four-letter type followed by whole chunks, so its
// length counts their tags, lengths and zeros too.
Bytes Form(const char *Type, const std::vector<Bytes> &Chunks)
{
    Bytes Data(Type, Type + 4);
    for (const Bytes &Each : Chunks)
        Data.insert(Data.end(), Each.begin(), Each.end());
    return Chunk("FOR4", Data);
}

// As used here, Flags is 1 for colour alone and 3 with alpha, Depth 1 marks 16-bit channels, and
// Compression is 0 for raw tiles and 1 for run-length ones.
Bytes Header(uint32_t Width, uint32_t Height, uint32_t Flags, uint32_t Depth = 0, uint32_t Compression = 0)
{
    Bytes Out;
    PutNumber(Out, Width, 4);
    PutNumber(Out, Height, 4);
    PutNumber(Out, 1, 2);
    PutNumber(Out, 1, 2);
    PutNumber(Out, Flags, 4);
    PutNumber(Out, Depth, 2);
    PutNumber(Out, 1, 2);
    PutNumber(Out, Compression, 4);
    return Chunk("TBHD", Out);
}

// Corners are inclusive, so 0, 0, 1, 1 covers 2 x 2 pixels. Pixels are copied as given, raw or
// already coded, and their number is not checked against the corners, which lets tests build
// damaged tiles.
Bytes Tile(unsigned X1, unsigned Y1, unsigned X2, unsigned Y2, const Bytes &Pixels)
{
    Bytes Out;
    for (unsigned Corner : {X1, Y1, X2, Y2})
        PutNumber(Out, Corner, 2);
    Out.insert(Out.end(), Pixels.begin(), Pixels.end());
    return Chunk("RGBA", Out);
}

// A 2 x 2 picture with alpha in one raw tile: stored pixels (A, B, G, R)
// bottom row first.
Bytes TwoByTwo(uint32_t Compression = 0)
{
    Bytes Pixels = {0xFF, 0x03, 0x02, 0x01, 0xFE, 0x13, 0x12, 0x11,   // bottom: left, right
                    0xFD, 0x23, 0x22, 0x21, 0xFC, 0x33, 0x32, 0x31};  // top
    return Form("CIMG", {Header(2, 2, 3, 0, Compression), Form("TBMP", {Tile(0, 0, 1, 1, Pixels)})});
}

class ImageLibraryTest : public ::testing::Test
{
protected:
    ScratchDirectory Scratch;
    std::string Write(const std::string &Name, const Bytes &Data)
    {
        std::string Path = Scratch.File(Name);
        WriteWholeFile(Path, Data);
        return Path;
    }
};

TEST_F(ImageLibraryTest, AHandMadeFileLoadsTopDownInBlueGreenRedAlphaOrder)
{
    ILhandle Image = ILopen(Write("square.iff", TwoByTwo()).c_str(), "r");
    ASSERT_NE(Image, nullptr);
    int Width = 0, Height = 0;
    EXPECT_EQ(ILgetsize(Image, &Width, &Height), 0);
    EXPECT_EQ(Width, 2);
    EXPECT_EQ(Height, 2);
    Bytes Pixels(16);
    // Each stored pixel has its alpha moved from the front to the end: FF 03 02 01 loads as 03 02
    // 01 FF.
    EXPECT_EQ(ILload(Image, Pixels.data(), 0), 0);
    EXPECT_EQ(Pixels, (Bytes{0x03, 0x02, 0x01, 0xFF, 0x13, 0x12, 0x11, 0xFE, 0x23, 0x22, 0x21, 0xFD, 0x33, 0x32, 0x31, 0xFC}))
        << "without options rows come bottom up, as stored";
    EXPECT_EQ(ILctrl(Image, ILC_TOPDOWN, 1), 0);
    // These options are accepted only when switched off, while 0x20 is refused even with 0.
    for (int Option : {ILC_OPTION_40000, ILC_OPTION_100000, ILC_OPTION_200000})
    {
        EXPECT_EQ(ILctrl(Image, Option, 0), 0);
        EXPECT_NE(ILctrl(Image, Option, 1), 0);
    }
    EXPECT_NE(ILctrl(Image, 0x20, 0), 0);
    // The top-down setting stays with the handle, which can load again: the two rows swap and the
    // pixels within each keep their order.
    EXPECT_EQ(ILload(Image, Pixels.data(), 0), 0);
    EXPECT_EQ(Pixels, (Bytes{0x23, 0x22, 0x21, 0xFD, 0x33, 0x32, 0x31, 0xFC, 0x03, 0x02, 0x01, 0xFF, 0x13, 0x12, 0x11, 0xFE}));
    EXPECT_NE(ILload(Image, Pixels.data(), 1), 0);
    EXPECT_EQ(ILclose(Image), 0);
}

TEST_F(ImageLibraryTest, WrittenImagesReadBackWithAndWithoutAlpha)
{
    // 70 x 3: two tiles across; noise and runs both.
    for (bool Alpha : {true, false})
    {
        MayaIffImage Image;
        Image.Width = 70;
        Image.Height = 3;
        Image.HasAlpha = Alpha;
        // The first 100 pixels repeat the same values, which makes runs; later ones change from
        // pixel to pixel. The switch falls inside the second row, at column 30. Without alpha the
        // fourth byte is 255, which the reader has to supply for the comparison to hold.
        for (unsigned Index = 0; Index < 70 * 3; ++Index)
            for (unsigned Channel = 0; Channel < 4; ++Channel)
                Image.Pixels.push_back(Channel == 3 && !Alpha ? 255 : Index < 100 ? (unsigned char)Channel
                                                                                   : (unsigned char)(Index * 7 + Channel * 13));
        std::string Path = Scratch.File("written.iff"), Error;
        ASSERT_TRUE(WriteIffFile(Path, Image, Error)) << Error;
        MayaIffImage Read;
        ASSERT_TRUE(ReadIffFile(Path, Read, Error)) << Error;
        EXPECT_EQ(Read.Width, 70u);
        EXPECT_EQ(Read.Height, 3u);
        EXPECT_EQ(Read.HasAlpha, Alpha);
        EXPECT_EQ(Read.Pixels, Image.Pixels);
    }
}

TEST_F(ImageLibraryTest, RunLengthTilesDecodeAndOtherChunksAreSkipped)
{
    // One channel plane per code run: alpha 4 x 0xFF; blue 0x01 then 3 x 0x02;
    // green 4 x 0x10; red literal 1 2 3 4.
    Bytes Coded = {0x83, 0xFF, 0x00, 0x01, 0x82, 0x02, 0x83, 0x10, 0x03, 1, 2, 3, 4};
    // In a code byte the low seven bits plus one are a count. With the high bit set the next byte
    // repeats that often, so 0x83 0xFF is four times 0xFF; otherwise that many literal bytes
    // follow, four after 0x03.
    Bytes File = Form("CIMG", {Chunk("AUTH", {'m', 'e'}), Header(2, 2, 3, 0, 1),
                               Form("TBMP", {Chunk("ZBUF", {0, 0, 0, 0}), Tile(0, 0, 1, 1, Coded)})});
    MayaIffImage Image;
    std::string Error;
    ASSERT_TRUE(DecodeIffImage(File.data(), File.size(), Image, Error)) << Error;
    // Pixels come out red first here, unlike ILload's blue first. The first pixel takes the first
    // byte of each plane: red 1, green 0x10, blue 0x01, alpha 0xFF.
    EXPECT_EQ(Image.Pixels,
              (Bytes{1, 0x10, 0x01, 0xFF, 2, 0x10, 0x02, 0xFF, 3, 0x10, 0x02, 0xFF, 4, 0x10, 0x02, 0xFF}));
}

TEST_F(ImageLibraryTest, DamagedFilesAreRefused)
{
    Bytes Good = TwoByTwo();
    Bytes Cut(Good.begin(), Good.end() - 5);
    // Code 0x7F announces 128 literal bytes where one is left.
    Bytes Overrun = Form("CIMG", {Header(2, 2, 3, 0, 1), Form("TBMP", {Tile(0, 0, 1, 1, {0x83, 0xFF, 0x7F, 1})})});
    // Width 2 allows columns 0 and 1, but this tile reaches column 2. Its 2 x 1 pixels of three
    // channels do match the 6 bytes, so only the position is wrong.
    Bytes Outside = Form("CIMG", {Header(2, 2, 1), Form("TBMP", {Tile(1, 0, 2, 0, Bytes(6))})});
    Bytes Uncovered = Form("CIMG", {Header(2, 2, 1), Form("TBMP", {Tile(0, 0, 1, 0, Bytes(6))})});
    Bytes Deep = Form("CIMG", {Header(2, 2, 1, 1)});
    // This header asks for 2^16 x 2^14 = 2^30 pixels; at four bytes each that is 2^32, more than a
    // 32-bit count can hold.
    Bytes Huge = Form("CIMG", {Header(1u << 16, 1u << 14, 1)});
    struct Case
    {
        const char *Name;
        const Bytes &File;
        const char *Error;
    } Cases[] = {
        {"cut", Cut, "past the end"},           {"overrun", Overrun, "overrun"},
        {"outside", Outside, "outside"},        {"uncovered", Uncovered, "do not cover"},
        {"deep", Deep, "16-bit"},               {"huge", Huge, "not supported"},
    };
    for (const Case &Each : Cases)
    {
        MayaIffImage Image;
        std::string Error;
        EXPECT_FALSE(DecodeIffImage(Each.File.data(), Each.File.size(), Image, Error)) << Each.Name;
        // Matching part of the message shows that each file is refused for its own damage and not
        // for some other reason.
        EXPECT_NE(Error.find(Each.Error), std::string::npos) << Each.Name << ": " << Error;
        EXPECT_EQ(ILopen(Write(std::string(Each.Name) + ".iff", Each.File).c_str(), "r"), nullptr) << Each.Name;
    }
    EXPECT_EQ(ILopen(Scratch.File("missing.iff").c_str(), "r"), nullptr);
    EXPECT_EQ(ILopen(Scratch.Path().c_str(), "r"), nullptr) << "a directory is no image";
    EXPECT_EQ(ILopen(Write("good.iff", Good).c_str(), "w"), nullptr) << "the library only reads";
    EXPECT_NE(ILgetsize(nullptr, nullptr, nullptr), 0);
    EXPECT_NE(ILclose(nullptr), 0);
}
}  // namespace
