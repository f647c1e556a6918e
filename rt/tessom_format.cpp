// The runtime's bounded text formatting.

#include "rt/tessom_format.h"

#include "rt/tessom_string.h"

#include <cmath>

namespace
{

// The output: a character is written only while two bytes remain, so the
// last byte is always free for the terminator.
struct TextOutput
{
    char *Buffer;
    uint32 Size;
    // Characters so far and the index of the next one; stays below Size.
    uint32 Written;
};

bool32 HasRoom(const TextOutput &Out)
{
    // Cannot wrap, as Written stays below a nonzero Size. With Size 8 the last character goes to
    // index 6 and index 7 stays free; with Size 1 nothing is emitted.
    return Out.Size - Out.Written >= 2;
}

void Emit(TextOutput &Out, char Character)
{
    if (HasRoom(Out))
    {
        Out.Buffer[Out.Written++] = Character;
    }
}

void EmitText(TextOutput &Out, const char *Text)
{
    for (; *Text && HasRoom(Out); ++Text)
    {
        Emit(Out, *Text);
    }
}

void ReverseSince(TextOutput &Out, uint32 Start)
{
    // High is one past the upper character, so an empty or one-character range ends at once
    // without High - 1 underflowing.
    for (uint32 Low = Start, High = Out.Written; High > Low + 1; ++Low, --High)
    {
        char Swap = Out.Buffer[Low];
        Out.Buffer[Low] = Out.Buffer[High - 1];
        Out.Buffer[High - 1] = Swap;
    }
}

// Digits come out least significant first while room remains and are then
// reversed, so a full buffer keeps a number's low digits.
void EmitWhole(TextOutput &Out, uint32 Value, uint32 Base, const char *Digits)
{
    uint32 Start = Out.Written;
    // The test comes last so that 0 still gives one digit. 1234 in an empty buffer of 4 bytes
    // emits 4, 3, 2 and ends as "234".
    do
    {
        Emit(Out, Digits[Value % Base]);
        Value /= Base;
    } while (Value);
    ReverseSince(Out, Start);
}

int32 DigitOfReal(real64 Value)
{
    real32 Single = (real32)Value;
    if (!std::isfinite(Single))
    {
        return 0; // beyond the 32-bit range every digit is noise
    }
    // The remainder leaves the ones digit and what follows the point: 1234.5 gives 4.5, then 4.
    return (int32)std::floor(std::fmod(Single, 10.0f));
}

void EmitReal(TextOutput &Out, real64 Value, int32 Precision)
{
    // Negative zero compares equal too and so prints without a sign.
    if (Value == 0.0)
    {
        Emit(Out, '0');
        Emit(Out, '.');
        for (int32 Index = 0; Index < Precision && HasRoom(Out); ++Index)
        {
            Emit(Out, '0');
        }
        return;
    }
    if (std::isnan(Value))
    {
        EmitText(Out, "(qnan)");
        return;
    }
    // Digits come from 32-bit reals: a value beyond their range is infinite.
    if (std::isinf((real32)Value))
    {
        EmitText(Out, Value > 0 ? "(infinity)" : "(-infinity)");
        return;
    }
    real64 Magnitude = Value;
    if (Value < 0)
    {
        Emit(Out, '-');
        Magnitude = -Value;
    }
    if (Magnitude < 1.0)
    {
        Emit(Out, '0');
    }
    else
    {
        uint32 Start = Out.Written;
        // Each pass moves the next higher digit into the ones place: 123.5 gives 3, 12.35 gives 2,
        // 1.235 gives 1, and the reversal makes "123".
        for (real64 Rest = Magnitude; Rest >= 1.0; Rest *= 0.1)
        {
            Emit(Out, (char)('0' + DigitOfReal(Rest)));
        }
        ReverseSince(Out, Start);
    }
    Emit(Out, '.');
    real64 Fraction = std::fabs(std::fmod((real64)(real32)Value, 1.0));
    for (int32 Index = 0; Index < Precision && HasRoom(Out); ++Index)
    {
        // Fraction is not reduced after a digit, since DigitOfReal looks at the ones place only:
        // 0.25 becomes 2.5, 25, 250 and prints 2, 5, 0. At a very high precision the product
        // leaves the 32-bit range and the remaining digits are 0.
        Fraction *= 10.0;
        Emit(Out, (char)('0' + DigitOfReal(Fraction)));
    }
}

bool32 IsIgnoredFlag(char Character)
{
    return Character == ' ' || Character == '#' || Character == '+' || Character == '-' || Character == '0';
}

} // namespace

int32 FormatTextV(uint32 BufferSize, char *Buffer, const char *Format, va_list &Arguments)
{
    // Returns before any argument is read, so Arguments does not advance here.
    if (BufferSize == 0 || !Buffer)
    {
        return 0;
    }
    TextOutput Out = {Buffer, BufferSize, 0};
    const char *At = Format ? Format : "";
    while (*At)
    {
        if (*At != '%')
        {
            Emit(Out, *At++);
            continue;
        }
        ++At;
        int32 Precision = 6;
        // Flags, width, '*' and precision, then the conversion character.
        for (;;)
        {
            if (IsIgnoredFlag(*At))
            {
                ++At;
            }
            else if (*At >= '1' && *At <= '9')
            {
                // A width starts with 1 to 9 but may contain zeros, as in "%10d"; a leading zero
                // was taken as a flag above.
                while (IsDecimalDigit(*At))
                {
                    ++At;
                }
            }
            else if (*At == '*')
            {
                (void)va_arg(Arguments, int32);
                // The argument is read though its value is unused, so that the conversion after it
                // gets its own argument.
                ++At;
            }
            else if (*At == '.')
            {
                ++At;
                // Has to read the digits before the loop below moves At past them.
                Precision = ConvertToInt32(At);
                while (IsDecimalDigit(*At))
                {
                    ++At;
                }
            }
            else
            {
                break;
            }
        }
        char Conversion = *At;
        if (!Conversion)
        {
            // A format that ends inside a conversion stops here and prints nothing for it.
            break;
        }
        ++At;
        switch (Conversion)
        {
        case 'c':
            Emit(Out, (char)va_arg(Arguments, int32));
            break;
        case 'd':
        case 'i':
        {
            int32 Value = va_arg(Arguments, int32);
            if (Value < 0)
            {
                Emit(Out, '-');
            }
            // Negating as unsigned keeps the lowest value defined: -2147483648 becomes 2147483648,
            // which an int32 cannot hold.
            EmitWhole(Out, Value < 0 ? 0u - (uint32)Value : (uint32)Value, 10, "0123456789");
            break;
        }
        case 'u':
            EmitWhole(Out, va_arg(Arguments, uint32), 10, "0123456789");
            break;
        case 'x':
            EmitWhole(Out, va_arg(Arguments, uint32), 16, "0123456789abcdef");
            break;
        case 'X':
            EmitWhole(Out, va_arg(Arguments, uint32), 16, "0123456789ABCDEF");
            break;
        case 'o':
            EmitWhole(Out, va_arg(Arguments, uint32), 8, "01234567");
            break;
        case 's':
        {
            const char *Text = va_arg(Arguments, const char *);
            if (Text)
            {
                EmitText(Out, Text);
            }
            break;
        }
        case 'l':
        {
            int32 Count = va_arg(Arguments, int32);
            const char *Text = va_arg(Arguments, const char *);
            // Ends at Count characters, at the terminator or at a full buffer, whichever comes
            // first; a Count of 0 or less prints nothing. Count 3 with "abcdef" gives "abc".
            for (int32 Index = 0; Text && Index < Count && Text[Index] && HasRoom(Out); ++Index)
            {
                Emit(Out, Text[Index]);
            }
            break;
        }
        case 'n':
        {
            // Receives the characters stored so far, without those a full buffer dropped.
            int32 *Destination = va_arg(Arguments, int32 *);
            if (Destination)
            {
                *Destination = (int32)Out.Written;
            }
            break;
        }
        case 'f':
            EmitReal(Out, va_arg(Arguments, real64), Precision);
            break;
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'C':
        case 'S':
            break;
        default:
            // An unknown letter prints as itself and reads no argument; this is also how "%%"
            // gives "%".
            Emit(Out, Conversion);
            break;
        }
    }
    // In bounds even when the text was cut, because HasRoom kept this byte free.
    Buffer[Out.Written] = 0;
    return (int32)Out.Written;
}

int32 FormatText(uint32 BufferSize, char *Buffer, const char *Format, ...)
{
    va_list Arguments;
    va_start(Arguments, Format);
    int32 Written = FormatTextV(BufferSize, Buffer, Format, Arguments);
    va_end(Arguments);
    return Written;
}
