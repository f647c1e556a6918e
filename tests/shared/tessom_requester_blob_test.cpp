// The requester blob: exact bytes, round trips, and blobs that are cut
// short, corrupt or out of range.

#include "shared/tessom_requester_blob.h"

#include "rt/tessom_log.h"
#include "rt/tessom_memory_arena.h"
#include "tests/support/log_capture.h"
#include "tests/support/requester_blob_bytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Pins the byte layout of a requester blob and how its reader treats good, foreign and damaged
// input. A blob is a magic word, a record count, records of id, byte size and payload, then a
// sub-requester count and the nested blobs, each again behind an id and a size. The tests build a
// sheet in the fixture's arena, turn it or a patched copy of SmallSheetWords into bytes, read
// those into a second sheet, and judge the outcome by its properties or by serializing it again.
// Refusals are also counted through the captured log.
std::vector<uint8> WordsToBytes(const std::vector<uint32> &Words)
{
    std::vector<uint8> Bytes;
    for (uint32 Word : Words)
    {
        for (int32 Shift = 0; Shift < 32; Shift += 8)
        {
            // Lowest byte first, whatever the byte order of the host: 0xCA5EEEEE is pushed as EE
            // EE 5E CA.
            Bytes.push_back((uint8)(Word >> Shift));
        }
    }
    return Bytes;
}

// Takes the bit pattern instead of converting the value: 2.5f gives 0x40200000, where a cast to
// uint32 would give 2. memcpy does this without breaking the aliasing rules.
uint32 RealBits(real32 Value)
{
    uint32 Bits;
    memcpy(&Bits, &Value, 4);
    return Bits;
}

// Errors "Corrupted settings data encountered" logged by the blob reader.
int32 CorruptionErrors(const LogCapture &Log)
{
    int32 Count = 0;
    for (const CapturedLogMessage &Message : Log.Messages())
    {
        // With start position 0, rfind can match only at the front, so this is a starts-with test.
        // What stands between the parentheses of the prefix is not compared.
        bool FromHere = Message.Text.rfind("shared/tessom_requester_blob.cpp(", 0) == 0;
        bool Corrupt = Message.Text.find("): Corrupted settings data encountered") != std::string::npos;
        // Type, origin, file and wording must agree, so unrelated messages captured in the same
        // span do not count.
        Count += (Message.Type == LogError && Message.Origin == LogOriginExporter && FromHere && Corrupt) ? 1 : 0;
    }
    return Count;
}

// Gives each test an arena of its own for its sheets. Nothing is freed singly; pointers to
// requesters and properties hold until TearDown.
class RequesterBlobTest : public ::testing::Test
{
protected:
    void SetUp() override { Arena = NewMemoryArena(); }
    void TearDown() override { FreeMemoryArena(Arena); }

    // Sheet 7: checkbox 1 (on), separator 2, number 3 (0..10, 2.5), slider 4
    // (0..12, 5), combo 5 (list 50: choices 51 {} and 52 {checkbox 53},
    // 51 selected), sub-requester 6 {}.
    Requester *BuildSmallSheet()
    {
        Requester *Sheet = NewRequester(Arena, 7, "Small", nullptr, nullptr);
        AddCheckboxProperty(Sheet, 1, "Box", 1, nullptr);
        AddSeparatorProperty(Sheet, 2);
        AddRealProperty(Sheet, 3, "Number", 0.0f, 10.0f, 2.5f, nullptr);
        AddSliderProperty(Sheet, 4, "Slider", 0, 12, 5, PowerOfTwoDisplay, nullptr);
        RequesterProperty *Combo = AddComboProperty(Sheet, 5, "Combo", nullptr);
        // The choice list gets no parent and hangs on the combo alone. With Sheet as parent, as
        // for Group below, it would be a sub-requester too, and the blob's sub-requester count of
        // 1 would no longer hold.
        Requester *Choices = NewRequester(Arena, 50, "Choices", nullptr, nullptr);
        SetComboChoices(Combo, Choices);
        SetComboSelection(Combo, NewRequester(Arena, 51, "Plain", Choices, nullptr));
        AddCheckboxProperty(NewRequester(Arena, 52, "Rich", Choices, nullptr), 53, "Inner", 0, nullptr);
        NewRequester(Arena, 6, "Group", Sheet, nullptr);
        return Sheet;
    }

    // The small sheet with every value changed: Box locked and off, Number
    // 7.25, Slider 9 locked, choice 52 selected with Inner on and locked.
    Requester *BuildChangedSheet()
    {
        Requester *Sheet = BuildSmallSheet();
        FindPropertyById(Sheet, 1)->Lock = 1;
        SetPropertyInteger(FindPropertyById(Sheet, 1), 0);
        SetPropertyReal(FindPropertyById(Sheet, 3), 7.25f);
        RequesterProperty *Slider = FindPropertyById(Sheet, 4);
        // Sets the position itself. SetPropertyInteger takes the shown value, so 9 passed there
        // would land on position 3, which shows 8, the power of two nearest to 9.
        Slider->Slider.Position = 9;
        Slider->Lock = 1;
        RequesterProperty *Combo = FindPropertyById(Sheet, 5);
        SetComboSelection(Combo, FindSubRequester(Combo->Combo.Choices, 52));
        // Property 53 sits inside choice 52; the search by id enters combo choices, so the list
        // need not be walked here.
        RequesterProperty *Inner = FindPropertyById(Sheet, 53);
        SetPropertyInteger(Inner, 1);
        Inner->Lock = 1;
        return Sheet;
    }

    // Size is passed apart from Bytes so that a test can offer only the front part of a blob. The
    // reader points into Bytes, and a temporary vector given as argument lives until the call is
    // over. Tests that look at Overrun build their own reader.
    bool32 Read(Requester *Sheet, const std::vector<uint8> &Bytes, uint32 Size)
    {
        BlobReader Reader = MakeBlobReader(Bytes.data(), Size);
        return ReadRequester(Sheet, &Reader);
    }

    MemoryArena *Arena = nullptr;
};

// The tests below patch this table by word index, so a word added or removed shifts their cases.
// Counting from 0, the checkbox record starts at word 2, the number at 6, the slider at 10, the
// combo at 14, its choice list at 18, and the sub-requester count is word 35. Sizes count the
// bytes after the size word: choice 52 holds 7 words, hence 28.
const std::vector<uint32> SmallSheetWords = {
    0xCA5EEEEE, 4,                                       // magic, records
    1, 8, 0, 1,                                          // checkbox: Lock, value
    3, 8, 0x00000000, 0x40200000,                        // number: 0.0, 2.5
    4, 8, 0, 5,                                          // slider: Lock, position
    5, 76, 0, 51,                                        // combo: Lock, selection
    0xCA5EEEEE, 0, 2,                                    //   choice list
    51, 12, 0xCA5EEEEE, 0, 0,                            //   choice 51
    52, 28, 0xCA5EEEEE, 1, 53, 8, 0, 0, 0,               //   choice 52
    1,                                                   // sub-requesters
    6, 12, 0xCA5EEEEE, 0, 0};

TEST_F(RequesterBlobTest, SmallSheetWritesTheExpectedBytes)
{
    Requester *Sheet = BuildSmallSheet();
    // The table has 41 words of 4 bytes, which makes 164.
    EXPECT_EQ(GetRequesterSize(Sheet), 164u);
    EXPECT_EQ(RequesterBlobOf(Sheet), WordsToBytes(SmallSheetWords));
    // A separator stores nothing and gets no record, which is why five properties give a record
    // count of 4.
    EXPECT_EQ(GetPropertySize(FindPropertyById(Sheet, 2)), 0u);
    // Lock and selection take 8 bytes, the list's magic and two counts 12, choice 51 takes 8 + 12
    // and choice 52 takes 8 + 28: 76 together.
    EXPECT_EQ(GetPropertySize(FindPropertyById(Sheet, 5)), 76u);
}

TEST_F(RequesterBlobTest, SeparatorsAloneGiveTheTwelveByteBlob)
{
    Requester *Sheet = NewRequester(Arena, 3, "Gaps", nullptr, nullptr);
    AddSeparatorProperty(Sheet, 1);
    AddSeparatorProperty(Sheet, 2);
    // Bare belongs to a requester of its own, so it does not show up in the blob of Sheet.
    RequesterProperty *Bare = AddComboProperty(NewRequester(Arena, 4, "Bare", nullptr, nullptr), 9, "Bare", nullptr);
    EXPECT_EQ(RequesterBlobOf(Sheet), WordsToBytes({0xCA5EEEEE, 0, 0}));
    EXPECT_EQ(GetPropertySize(Bare), 4u) << "a combo without choice list stores its Lock only";
    // A null requester measures like an empty one: magic, no records, no sub-requesters.
    EXPECT_EQ(GetRequesterSize(nullptr), 12u);
}

TEST_F(RequesterBlobTest, RoundTripKeepsValuesLocksAndSelectionsInsideChoices)
{
    std::vector<uint8> Changed = RequesterBlobOf(BuildChangedSheet());
    Requester *Fresh = BuildSmallSheet();
    ASSERT_TRUE(Read(Fresh, Changed, (uint32)Changed.size()));
    // Writing the sheet again compares all stored fields at once; the checks after it name the
    // ones most easily lost.
    EXPECT_EQ(RequesterBlobOf(Fresh), Changed);
    EXPECT_EQ(FindPropertyById(Fresh, 5)->Combo.Selection->Id, 52u);
    EXPECT_EQ(FindPropertyById(Fresh, 53)->Lock, 1);
    // Position 9 was stored, and the property reports the shown value, 1 << 9.
    EXPECT_EQ(GetPropertyInteger(FindPropertyById(Fresh, 4)), 512);
}

// A smaller sheet of the same ids (the slider and the combo left out, and a
// sub-requester 6 holding a checkbox 60) written over the changed sheet's
// blob changes its own values and keeps all the others.
TEST_F(RequesterBlobTest, ASmallerSheetWrittenOverAStoredBlobKeepsWhatItDoesNotDefine)
{
    Requester *Full = BuildChangedSheet();
    // Property 61 is in the stored group 6 but not in the smaller sheet's group 6, so the merge
    // must work inside sub-requesters as well as at the top level.
    AddCheckboxProperty(FindSubRequester(Full, 6), 61, "Other", 1, nullptr);
    std::vector<uint8> Stored = RequesterBlobOf(Full);
    Requester *Smaller = NewRequester(Arena, 7, "Smaller", nullptr, nullptr);
    AddCheckboxProperty(Smaller, 1, "Box", 1, nullptr);
    AddRealProperty(Smaller, 3, "Number", 0.0f, 10.0f, 1.5f, nullptr);
    AddCheckboxProperty(NewRequester(Arena, 6, "Group", Smaller, nullptr), 60, "Own", 0, nullptr);

    BlobReader Reader = MakeBlobReader(Stored.data(), (uint32)Stored.size());
    // Measuring has to use the same stored blob as writing, since kept records add to the size.
    // Reader is used again for the write, so measuring must leave it at the start.
    std::vector<uint8> Merged(GetRequesterSizeOver(Smaller, Reader));
    BlobWriter Writer = MakeBlobWriter(Merged.data(), (uint32)Merged.size());
    WriteRequesterOver(Smaller, Reader, &Writer);
    EXPECT_FALSE(Writer.Overrun);
    EXPECT_EQ(Merged.data() + Merged.size(), Writer.Next) << "the size measured is the size written";

    Requester *Back = BuildSmallSheet();
    // 60 starts on and 61 off, the opposite of what the merged blob holds, so neither check can
    // pass on a value that was never read.
    AddCheckboxProperty(FindSubRequester(Back, 6), 60, "Own", 1, nullptr);
    AddCheckboxProperty(FindSubRequester(Back, 6), 61, "Other", 0, nullptr);
    ASSERT_TRUE(Read(Back, Merged, (uint32)Merged.size()));
    EXPECT_EQ(1, GetPropertyInteger(FindPropertyById(Back, 1))) << "the smaller sheet's own values";
    EXPECT_EQ(0, FindPropertyById(Back, 1)->Lock);
    EXPECT_EQ(1.5f, GetPropertyReal(FindPropertyById(Back, 3)));
    EXPECT_EQ(0, GetPropertyInteger(FindPropertyById(Back, 60)));
    EXPECT_EQ(512, GetPropertyInteger(FindPropertyById(Back, 4))) << "the stored values it does not define";
    EXPECT_EQ(1, FindPropertyById(Back, 4)->Lock);
    EXPECT_EQ(52u, FindPropertyById(Back, 5)->Combo.Selection->Id);
    EXPECT_EQ(1, GetPropertyInteger(FindPropertyById(Back, 53)));
    EXPECT_EQ(1, GetPropertyInteger(FindPropertyById(Back, 61)));

    // One missing word at the end makes the stored blob unusable as a whole: the size falls back
    // to that of the smaller sheet alone, without even the intact records at the front.
    std::vector<uint8> Cut(Stored.begin(), Stored.end() - 4);
    BlobReader Broken = MakeBlobReader(Cut.data(), (uint32)Cut.size());
    EXPECT_EQ(GetRequesterSize(Smaller), GetRequesterSizeOver(Smaller, Broken)) << "a broken blob is not kept";
}

TEST_F(RequesterBlobTest, EveryTruncatedBlobIsRefusedWholeAndChangesNothing)
{
    // The blob's values differ from the target's, so a reader that applied records before it met
    // the cut would alter the bytes compared below.
    std::vector<uint8> Changed = RequesterBlobOf(BuildChangedSheet());
    Requester *Target = BuildSmallSheet();
    const std::vector<uint8> Untouched = RequesterBlobOf(Target);
    LogCapture Log;
    // Starts at 0, the empty blob, and stops one byte short of the full one. The same target
    // serves throughout, so a single stray write would show up at once.
    for (uint32 Size = 0; Size < Changed.size(); ++Size)
    {
        ASSERT_FALSE(Read(Target, Changed, Size)) << Size;
        ASSERT_EQ(RequesterBlobOf(Target), Untouched) << Size;
    }
    // Each refused read logs one error, not one per nesting level, so the count equals the number
    // of sizes tried.
    EXPECT_EQ(CorruptionErrors(Log), (int32)Changed.size());
}

TEST_F(RequesterBlobTest, CorruptBlobsAreRefusedWhole)
{
    // Word is an index into SmallSheetWords. Several cases fail late: words 35 and 37 come after
    // the sheet's own records, which must still not have been applied. In the last case choice 52
    // claims two records, but after the first only 4 of its 28 bytes are left, too few for another
    // id and size.
    struct Case
    {
        const char *What;
        uint32 Word;
        uint32 Value;
    } Cases[] = {{"outer magic", 0, 0xCA5EEEEF},         {"choice list magic", 18, 0},
                 {"choice magic", 28, 0xCA5EBABA},      {"sub-requester magic", 38, 0},
                 {"record count", 1, 0xFFFFFFFF},       {"record size past the end", 3, 0x7FFFFFF0},
                 {"checkbox record too short", 3, 4},  {"NaN number", 9, 0x7FC00000},
                 {"infinite number", 9, 0x7F800000},    {"sub-requester count", 35, 2},
                 {"sub-requester size", 37, 13},        {"choice blob size", 27, 0xFFFFFFFF},
                 {"choice record count", 29, 2}};
    for (const Case &C : Cases)
    {
        // The target holds the changed values while the words carry the original ones, so a partly
        // applied blob would not match Before.
        Requester *Target = BuildChangedSheet();
        const std::vector<uint8> Before = RequesterBlobOf(Target);
        std::vector<uint32> Words = SmallSheetWords;
        ASSERT_LT(C.Word, Words.size());
        Words[C.Word] = C.Value;
        std::vector<uint8> Bytes = WordsToBytes(Words);
        LogCapture Log;
        BlobReader Reader = MakeBlobReader(Bytes.data(), (uint32)Bytes.size());
        EXPECT_FALSE(ReadRequester(Target, &Reader)) << C.What;
        // A refusal marks the reader as overrun even when the bytes did not run out, as with a
        // wrong magic or a NaN.
        EXPECT_TRUE(Reader.Overrun) << C.What;
        EXPECT_EQ(CorruptionErrors(Log), 1) << C.What;
        EXPECT_EQ(RequesterBlobOf(Target), Before) << C.What;
    }
}

TEST_F(RequesterBlobTest, ValuesReadBackAreBroughtIntoRange)
{
    // Out-of-range values are corrected, not refused, unlike the NaN and infinity above. Expected
    // is what GetPropertyInteger reports: position 100 is held at 12 and shows 4096, position -7
    // becomes 0 and shows 1, and any non-zero checkbox word counts as 1.
    struct Case
    {
        const char *What;
        uint32 Word;
        uint32 Value;
        uint32 Property;
        int32 Expected;
    } Cases[] = {{"slider above", 13, 100, 4, 4096},         {"slider below", 13, (uint32)-7, 4, 1},
                 {"number above", 9, RealBits(50.0f), 3, 10}, {"number below", 9, RealBits(-1e30f), 3, 0},
                 {"checkbox word", 5, 77, 1, 1}};
    for (const Case &C : Cases)
    {
        std::vector<uint32> Words = SmallSheetWords;
        Words[C.Word] = C.Value;
        Requester *Target = BuildSmallSheet();
        ASSERT_TRUE(Read(Target, WordsToBytes(Words), (uint32)Words.size() * 4)) << C.What;
        EXPECT_EQ(GetPropertyInteger(FindPropertyById(Target, C.Property)), C.Expected) << C.What;
    }
}

TEST_F(RequesterBlobTest, NumberLockIsAnyNonZeroReal)
{
    std::vector<uint32> Words = SmallSheetWords;
    // Word 8 is the number's Lock, stored as a real. Converting 0.25 to an integer before the test
    // for zero would lose the lock.
    Words[8] = RealBits(0.25f);
    Requester *Target = BuildSmallSheet();
    ASSERT_TRUE(Read(Target, WordsToBytes(Words), (uint32)Words.size() * 4));
    EXPECT_EQ(FindPropertyById(Target, 3)->Lock, 1);
}

TEST_F(RequesterBlobTest, UnknownOrNoSelectedChoiceKeepsTheSelection)
{
    for (uint32 Selected : {0u, 77u})
    {
        std::vector<uint32> Words = SmallSheetWords;
        // Word 17 is the combo's selection. The list has no choice 0 or 77, so the sheet keeps the
        // 52 it had selected before, while the rest of the blob is read as usual.
        Words[17] = Selected;
        Requester *Target = BuildChangedSheet();
        ASSERT_TRUE(Read(Target, WordsToBytes(Words), (uint32)Words.size() * 4));
        EXPECT_EQ(FindPropertyById(Target, 5)->Combo.Selection->Id, 52u) << Selected;
        EXPECT_EQ(FindPropertyById(Target, 53)->Lock, 0) << "the choice's own values are read";
    }
}

TEST_F(RequesterBlobTest, RecordsAreReadWithinTheirStoredSizeAndUnknownOnesSkipped)
{
    // The stored size, not the kind of property, says where the next record starts. So 99 is
    // stepped over by its 12 bytes, the extra word of checkbox 1 is ignored, and a combo with 4
    // bytes takes its Lock but keeps its selection. Entry 42 is skipped without its content having
    // to be a blob, and the 7 after the nested blob of 6 does no harm.
    const std::vector<uint32> Words = {0xCA5EEEEE, 4,
                                       99, 12, 1, 2, 3,             // no such property
                                       1, 12, 1, 0, 0xDEADBEEF,     // longer than a checkbox needs
                                       4, 8, 1, 3,                  // slider
                                       5, 4, 1,                     // combo, Lock alone
                                       2,
                                       42, 4, 0,                    // no such sub-requester
                                       6, 16, 0xCA5EEEEE, 0, 0, 7};
    Requester *Target = BuildSmallSheet();
    ASSERT_TRUE(Read(Target, WordsToBytes(Words), (uint32)Words.size() * 4));
    RequesterProperty *Box = FindPropertyById(Target, 1);
    EXPECT_EQ(Box->Lock, 1);
    EXPECT_EQ(Box->Checkbox.Value, 0);
    EXPECT_EQ(FindPropertyById(Target, 4)->Slider.Position, 3);
    // The blob has no record for the number, so it keeps the value it was built with.
    EXPECT_EQ(FindPropertyById(Target, 3)->Number.Value, 2.5f);
    EXPECT_EQ(FindPropertyById(Target, 5)->Lock, 1);
    EXPECT_EQ(FindPropertyById(Target, 5)->Combo.Selection->Id, 51u);
}

TEST_F(RequesterBlobTest, RecordOfAnotherKindIsReadByTheKindOfTheProperty)
{
    // A checkbox record for id 3, now a number: its words are taken as reals.
    const std::vector<uint32> Words = {0xCA5EEEEE, 1, 3, 8, 0, RealBits(4.0f), 0};
    Requester *Target = BuildSmallSheet();
    ASSERT_TRUE(Read(Target, WordsToBytes(Words), (uint32)Words.size() * 4));
    // The first payload word, 0, is read as the Lock and the second as the value; the id and the
    // property's present kind decide, as a record does not name its kind.
    EXPECT_EQ(FindPropertyById(Target, 3)->Number.Value, 4.0f);
}

TEST_F(RequesterBlobTest, WritingStopsAtTheEndOfAShortBuffer)
{
    Requester *Sheet = BuildSmallSheet();
    // The writer is told of 163 bytes while the vector has 168, so the bytes from 163 on act as a
    // guard. The blob's last word is 0, so writing it in full would replace the 0xAB at 163.
    std::vector<uint8> Bytes(GetRequesterSize(Sheet) + 4, 0xAB);
    BlobWriter Writer = MakeBlobWriter(Bytes.data(), GetRequesterSize(Sheet) - 1);
    WriteRequester(Sheet, &Writer);
    EXPECT_TRUE(Writer.Overrun);
    for (uint32 Index = GetRequesterSize(Sheet) - 1; Index < Bytes.size(); ++Index)
    {
        EXPECT_EQ(Bytes[Index], 0xAB) << Index;
    }
}

} // namespace
