// Table-driven CRC-32, sixteen bytes per step (slicing-by-16).

#include "rt/tessom_crc32.h"

#include <cstring>

namespace
{

const int SliceCount = 16;

// Table[0] is the classic byte table; Table[k][n] is the CRC of byte n
// followed by k zero bytes, so sixteen lookups advance sixteen bytes at once.
struct CRC32Tables
{
    uint32 Table[SliceCount][256];
    constexpr CRC32Tables() : Table()
    {
        for (uint32 Byte = 0; Byte < 256; ++Byte)
        {
            uint32 CRC = Byte;
            for (int Bit = 0; Bit < 8; ++Bit)
            {
                CRC = (CRC >> 1) ^ (0xEDB88320u & (0u - (CRC & 1u)));
            }
            Table[0][Byte] = CRC;
        }
        for (uint32 Byte = 0; Byte < 256; ++Byte)
        {
            for (int Slice = 1; Slice < SliceCount; ++Slice)
            {
                uint32 Previous = Table[Slice - 1][Byte];
                Table[Slice][Byte] = (Previous >> 8) ^ Table[0][Previous & 0xFF];
            }
        }
    }
};
constexpr CRC32Tables Tables;

uint32 UpdateByte(uint32 CRC, uint8 Byte)
{
    return (CRC >> 8) ^ Tables.Table[0][(CRC ^ Byte) & 0xFF];
}

} // namespace

uint32 StartCRC32(void)
{
    return 0xFFFFFFFFu;
}

uint32 UpdateCRC32(uint32 CRC, uint32 Size, const void *Bytes)
{
    const uint8 *At = (const uint8 *)Bytes;
    for (; Size && ((uintptr_t)At & 3); --Size)
    {
        CRC = UpdateByte(CRC, *At++);
    }
    const uint32(&T)[SliceCount][256] = Tables.Table;
    for (; Size >= 16; Size -= 16, At += 16)
    {
        uint32 W0, W1, W2, W3;
        std::memcpy(&W0, At, 4);
        std::memcpy(&W1, At + 4, 4);
        std::memcpy(&W2, At + 8, 4);
        std::memcpy(&W3, At + 12, 4);
        W0 ^= CRC;
        CRC = T[15][W0 & 0xFF] ^ T[14][(W0 >> 8) & 0xFF] ^ T[13][(W0 >> 16) & 0xFF] ^ T[12][W0 >> 24] ^
              T[11][W1 & 0xFF] ^ T[10][(W1 >> 8) & 0xFF] ^ T[9][(W1 >> 16) & 0xFF] ^ T[8][W1 >> 24] ^
              T[7][W2 & 0xFF] ^ T[6][(W2 >> 8) & 0xFF] ^ T[5][(W2 >> 16) & 0xFF] ^ T[4][W2 >> 24] ^
              T[3][W3 & 0xFF] ^ T[2][(W3 >> 8) & 0xFF] ^ T[1][(W3 >> 16) & 0xFF] ^ T[0][W3 >> 24];
    }
    for (; Size; --Size)
    {
        CRC = UpdateByte(CRC, *At++);
    }
    return CRC;
}

uint32 FinishCRC32(uint32 CRC)
{
    return ~CRC;
}
