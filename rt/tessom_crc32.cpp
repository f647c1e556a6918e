// Table-driven CRC-32, eight bytes per step (slicing-by-8).

#include "rt/tessom_crc32.h"

#include <cstring>

namespace
{

// Table[0] is the classic byte table; Table[k][n] is the CRC of byte n
// followed by k zero bytes, so eight lookups advance eight bytes at once.
struct CRC32Tables
{
    uint32 Table[8][256];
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
            for (int Slice = 1; Slice < 8; ++Slice)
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
    const uint32(&T)[8][256] = Tables.Table;
    for (; Size >= 8; Size -= 8, At += 8)
    {
        uint32 Low, High;
        std::memcpy(&Low, At, 4);
        std::memcpy(&High, At + 4, 4);
        Low ^= CRC;
        CRC = T[7][Low & 0xFF] ^ T[6][(Low >> 8) & 0xFF] ^ T[5][(Low >> 16) & 0xFF] ^ T[4][Low >> 24] ^
              T[3][High & 0xFF] ^ T[2][(High >> 8) & 0xFF] ^ T[1][(High >> 16) & 0xFF] ^ T[0][High >> 24];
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
