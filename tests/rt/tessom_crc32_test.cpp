/*
 * Checks the start, update and finish steps of the CRC against zlib's crc32 on random bytes from a
 * fixed seed, over several sizes and start offsets, fed in one piece and in two.
 */
#include "rt/tessom_crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace
{

TEST(CRC32, AgreesWithZlibForEveryLengthAlignmentAndSplit)
{
    std::mt19937 Random(7);
    // The spare 16 bytes cover the largest offset: 7 + 4096 = 4103 of 4112.
    std::vector<uint8> Bytes(4096 + 16);
    for (uint8 &Byte : Bytes)
    {
        Byte = (uint8)Random();
    }
    for (uint32 Offset = 0; Offset < 8; ++Offset)
    {
        for (uint32 Size : {0u, 1u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 1000u, 4096u})
        {
            const uint8 *Data = Bytes.data() + Offset;
            uint32 Expected = (uint32)crc32(0, Data, Size);
            EXPECT_EQ(Expected, FinishCRC32(UpdateCRC32(StartCRC32(), Size, Data))) << Offset << " " << Size;
            // Sizes 0 and 1 give a split of 0, which also covers an empty first update.
            uint32 Split = Size / 3;
            uint32 Running = UpdateCRC32(StartCRC32(), Split, Data);
            Running = UpdateCRC32(Running, Size - Split, Data + Split);
            EXPECT_EQ(Expected, FinishCRC32(Running));
        }
    }
}

TEST(CRC32, CheckValueOfTheStandardString)
{
    EXPECT_EQ(0xCBF43926u, FinishCRC32(UpdateCRC32(StartCRC32(), 9, "123456789")));
    EXPECT_EQ(0u, FinishCRC32(StartCRC32()));
}

} // namespace
