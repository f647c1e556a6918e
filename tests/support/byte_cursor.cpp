/*
 * Does the bounds checking for a view of raw bytes and records the first thing that goes wrong.
 * Seek and ReadBytes do nothing once an error is set, and a refused call leaves Position where it
 * was. The error text is held through a shared pointer that Slice passes on, so const methods can
 * record a failure and parent and slices all see it.
 */
#include "tests/support/byte_cursor.h"

ByteCursor::ByteCursor(const uint8_t *Data, uint32_t Size)
    : ByteCursor(Data, Size, std::make_shared<std::string>())
{
}

ByteCursor::ByteCursor(const uint8_t *Data, uint32_t Size, std::shared_ptr<std::string> SharedProblem)
    : Start(Data), Length(Data ? Size : 0), Problem(std::move(SharedProblem))
{
}

ByteCursor ByteCursor::Slice(uint32_t Offset, uint32_t Size, const char *What) const
{
    // Added in 64 bits so that the sum cannot wrap: 0xFFFFFFFF + 2 would be 1 in 32 bits and pass.
    if ((uint64_t)Offset + Size > Length)
    {
        Fail(std::string(What) + ": " + std::to_string(Size) + " bytes at " + std::to_string(Offset) +
             " lie outside the " + std::to_string(Length) + " available");
        return ByteCursor(nullptr, 0, Problem);
    }
    return ByteCursor(Start + Offset, Size, Problem);
}

bool ByteCursor::Seek(uint32_t Offset)
{
    if (!Ok())
    {
        return false;
    }
    if (Offset > Length)
    {
        return Fail("seek to " + std::to_string(Offset) + " beyond the end at " + std::to_string(Length));
    }
    Position = Offset;
    return true;
}

bool ByteCursor::ReadBytes(void *Out, uint32_t Count)
{
    if (!Ok())
    {
        return false;
    }
    if (Count > Remaining())
    {
        return Fail("read of " + std::to_string(Count) + " bytes at " + std::to_string(Position) +
                    " beyond the end at " + std::to_string(Length));
    }
    // Start may be null on an empty cursor, and memcpy must not get a null pointer even for zero
    // bytes.
    if (Count)
    {
        std::memcpy(Out, Start + Position, Count);
    }
    Position += Count;
    return true;
}

bool ByteCursor::Fail(const std::string &Message) const
{
    if (Problem->empty())
    {
        *Problem = Message;
    }
    return false;
}

bool ByteCursor::Check(bool Condition, const std::string &Message) const
{
    return Condition || Fail(Message);
}
