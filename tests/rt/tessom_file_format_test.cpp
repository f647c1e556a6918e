#include "rt/tessom_file_format.h"

#include "rt/tessom_file_builder.h"
#include "tests/support/log_capture.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/ts2_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>

namespace
{

TEST(FileFormat, StandardSectionNames)
{
    EXPECT_STREQ("0 - StandardMainSection", StandardSectionName(0));
    EXPECT_STREQ("5 - StandardTextureSection", StandardSectionName(5));
    EXPECT_STREQ("7 - StandardUnloadedSection", StandardSectionName(7));
    LogCapture Capture;
    EXPECT_STREQ("(non-standard section)", StandardSectionName(8));
    EXPECT_STREQ("(non-standard section)", StandardSectionName(-1));
    EXPECT_EQ(1, Capture.CountContaining(LogError, "SectionIndex 8 is out of range [0, 8)"));
    EXPECT_EQ(LogOriginFileFormat, Capture.Messages()[0].Origin);
}

// A small valid file: one section with data, a pointer fixup and a
// marshalling fixup.
std::vector<uint8> SmallFile()
{
    ScratchDirectory Scratch;
    FileBuilder *Builder = NewFileBuilder(2, 1, Scratch.Path().c_str(), "Format");
    FileLocation Target = AppendSectionData(Builder, 1, 0, 4, "tgt!");
    FileLocation Pointer = AppendSectionData(Builder, 0, 0, 4, "\0\0\0\0");
    AddPointerFixup(Builder, Pointer, 0, Target);
    AddMarshallingFixup(Builder, Target, Pointer, 1);
    SetFileBuilderRoot(Builder, Target, Pointer);
    EXPECT_TRUE(WriteFileBuilderToPath(Builder, Scratch.File("small.ts2").c_str()));
    return ReadWholeFile(Scratch.File("small.ts2"));
}

void PutWord(std::vector<uint8> &Bytes, size_t Offset, uint32 Value)
{
    std::memcpy(Bytes.data() + Offset, &Value, 4);
}

TEST(FileFormat, ReaderRejectsEveryKindOfDamage)
{
    const std::vector<uint8> Valid = SmallFile();
    Ts2File File;
    ASSERT_TRUE(ParseTs2File(Valid, &File)) << File.Error;
    const size_t Section0 = 88, Section1 = 88 + 44;
    struct Case
    {
        const char *Expected;
        std::function<void(std::vector<uint8> &)> Damage;
    } Cases[] = {
        {"shorter than its header", [](std::vector<uint8> &B) { B.resize(60); }},
        {"magic", [](std::vector<uint8> &B) { B[3] ^= 1; }},
        {"version", [](std::vector<uint8> &B) { PutWord(B, 32, 5); }},
        {"total size", [](std::vector<uint8> &B) { B.push_back(0); }},
        {"CRC", [](std::vector<uint8> &B) { B.back() ^= 0x40; }},
        {"section count", [](std::vector<uint8> &B) { PutWord(B, 48, 0x10000000u); }},
        {"header size", [](std::vector<uint8> &B) { PutWord(B, 16, 100); }},
        {"pointer fixup offset", [&](std::vector<uint8> &B) { PutWord(B, Section1 + 28, 999); }},
        {"data offset", [&](std::vector<uint8> &B) { PutWord(B, Section0 + 4, 0xFFFFFFF0u); }},
        {"stored size", [&](std::vector<uint8> &B) { PutWord(B, Section0 + 8, 8); }},
        {"compression", [&](std::vector<uint8> &B) { PutWord(B, Section0, 7); }},
        {"alignment", [&](std::vector<uint8> &B) { PutWord(B, Section0 + 16, 0); }},
        {"stream starts", [&](std::vector<uint8> &B) { PutWord(B, Section0 + 20, 8); }},
        {"pointer fixup target", [&](std::vector<uint8> &B) { PutWord(B, File.Sections[0].Header.PointerFixupOffset + 4, 9); }},
        {"pointer fixup source", [&](std::vector<uint8> &B) { PutWord(B, File.Sections[0].Header.PointerFixupOffset, 1); }},
        {"root object", [](std::vector<uint8> &B) { PutWord(B, 60, 2); }},
    };
    for (const Case &C : Cases)
    {
        std::vector<uint8> Damaged = Valid;
        C.Damage(Damaged);
        if (std::string(C.Expected) != "CRC" && Damaged.size() > 88)
        {
            // Keep the checksum right so the damage itself is what is found.
            uint32 CRC = (uint32)crc32(0, Damaged.data() + 88, (uInt)(Damaged.size() - 88));
            PutWord(Damaged, 40, CRC);
        }
        EXPECT_FALSE(ParseTs2File(Damaged, &File)) << C.Expected;
        EXPECT_NE(std::string::npos, File.Error.find(C.Expected)) << C.Expected << ": " << File.Error;
    }
}

} // namespace
