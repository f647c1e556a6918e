#ifndef TESSOM_TESTS_BYTE_CURSOR_H
#define TESSOM_TESTS_BYTE_CURSOR_H

// A bounded, read-only view of bytes from outside (a file, a blob). Every
// read checks its bounds and never goes past the end; the first
// inconsistency is kept as the cursor's error and every read after it
// fails. Slices share their parent's error, so one check at the end of a
// parse tells whether any part of it went wrong.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

class ByteCursor
{
public:
    ByteCursor(const uint8_t *Data, uint32_t Size);

    // A cursor over Size bytes at Offset of this one (positioned at its
    // start); an empty cursor and an error when they are not all inside.
    ByteCursor Slice(uint32_t Offset, uint32_t Size, const char *What) const;

    bool Seek(uint32_t Offset);
    bool ReadBytes(void *Out, uint32_t Count);
    template <typename T> bool Read(T *Out)
    {
        static_assert(std::is_trivially_copyable<T>::value, "plain records only");
        return ReadBytes(Out, sizeof(T));
    }

    const uint8_t *Data() const { return Start; }
    uint32_t Size() const { return Length; }
    uint32_t Offset() const { return Position; }
    uint32_t Remaining() const { return Length - Position; }

    // Records Message as the error unless there is one already; false.
    bool Fail(const std::string &Message) const;
    // Fail(Message) unless Condition holds.
    bool Check(bool Condition, const std::string &Message) const;
    bool Ok() const { return Problem->empty(); }
    const std::string &Error() const { return *Problem; }

private:
    ByteCursor(const uint8_t *Data, uint32_t Size, std::shared_ptr<std::string> Problem);
    const uint8_t *Start;
    uint32_t Length;
    uint32_t Position = 0;
    std::shared_ptr<std::string> Problem;
};

#endif
