// MString, MStatus, checked arrays, and the host's number texts.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MArray.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

// Ends the process once the message is printed, so a bad index never goes on to touch memory
// outside the array.
void MArrayIndexFailure(unsigned Index, unsigned Length)
{
    std::fprintf(stderr, "array index %u out of range (length %u)\n", Index, Length);
    std::abort();
}

// ---- Number texts ------------------------------------------------------

namespace
{
// The shortest "%g" text that reads back as the same value (as a float when
// AsFloat), written without an exponent while the integer part fits.
std::string ShortestText(double Value, bool AsFloat)
{
    char Buffer[40];
    // 9 significant digits always bring a float back and 17 a double. The loop therefore stops
    // short of the limit without testing it, and a value that passes no shorter test is printed
    // with the full limit.
    int Limit = AsFloat ? 9 : 17, Precision = 1;
    for (; Precision < Limit; ++Precision)
    {
        std::snprintf(Buffer, sizeof Buffer, "%.*g", Precision, Value);
        double Back = std::strtod(Buffer, nullptr);
        if (AsFloat ? (float)Back == (float)Value : Back == Value)
            break;
    }
    double Magnitude = std::fabs(Value);
    // "%g" turns to an exponent once the integer part has more digits than the precision. For 1000
    // the loop stops at precision 1, as "1e+03" already reads back; Digits is 4, so the precision
    // is raised and the text becomes "1000". Values below 1 skip this, so 0.00001 stays "1e-05".
    if (std::isfinite(Value) && Magnitude >= 1 && Magnitude < 1e17)
    {
        int Digits = (int)std::floor(std::log10(Magnitude)) + 1;
        if (Digits > Precision)
            Precision = Digits;
    }
    std::snprintf(Buffer, sizeof Buffer, "%.*g", Precision, Value);
    return Buffer;
}
}  // namespace

// Keeps every bit of the double: 0.1f widened to double gives "0.10000000149011612" here, where
// FormatDisplayNumber gives "0.1".
std::string FormatExactNumber(double Value)
{
    return ShortestText(Value, false);
}

// A double that a float can hold exactly is taken to have come from one and needs only to read
// back as that float. Other finite values get the double's shortest text, so little is lost for
// real doubles.
std::string FormatDisplayNumber(double Value)
{
    return ShortestText(Value, std::isfinite(Value) && (double)(float)Value == Value);
}

bool ParseNumber(std::string_view Text, double &Value)
{
    if (Text.empty() || Text.size() > 64)
        return false;
    // Letting through only these characters keeps out "inf", "nan" and surrounding spaces before
    // the parser sees them.
    for (char Character : Text)
        if (!std::isdigit((unsigned char)Character) && Character != '+' && Character != '-' && Character != '.' &&
            Character != 'e' && Character != 'E')
            return false;
    // std::from_chars accepts a leading minus but not a leading plus.
    if (Text[0] == '+')
        Text.remove_prefix(1);
    double Parsed = 0;
    auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
    // The whole text must be used up, so "1.5.2" fails, and a number too large for a double is an
    // error. Value is written only on success.
    if (Error != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Parsed))
        return false;
    Value = Parsed;
    return true;
}

bool ParseInteger(std::string_view Text, long long &Value)
{
    size_t Start = Text.size() > 0 && (Text[0] == '-' || Text[0] == '+') ? 1 : 0;
    // A lone sign has no digits and is refused. At most 18 digits are allowed, and any such number
    // fits a long long, which is why the result of from_chars below needs no overflow check.
    if (Text.size() == Start || Text.size() - Start > 18)
        return false;
    for (size_t Index = Start; Index < Text.size(); ++Index)
        if (!std::isdigit((unsigned char)Text[Index]))
            return false;
    if (Text[0] == '+')
        Text.remove_prefix(1);
    long long Parsed = 0;
    std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
    Value = Parsed;
    return true;
}

bool ParseBoolean(std::string_view Text, bool &Value)
{
    // The longest accepted word, "false", has five letters, so longer text is turned away before
    // it is copied and lowered.
    if (Text.size() > 5)
        return false;
    std::string Lower;
    for (char Character : Text)
        Lower += (char)std::tolower((unsigned char)Character);
    if (Lower == "true" || Lower == "on" || Lower == "yes" || Lower == "1")
        Value = true;
    else if (Lower == "false" || Lower == "off" || Lower == "no" || Lower == "0")
        Value = false;
    else
        return false;
    return true;
}

// Joins the values with single spaces, in order and without quoting. A result of kind None, or one
// with no values, gives an empty string.
std::string MayaResult::Text() const
{
    std::string Out;
    switch (ResultKind)
    {
    case None:
        break;
    case Int:
    case IntArray:
        // Each number is cut to a whole one before printing, so a stored fraction is dropped, not
        // rounded.
        for (size_t Index = 0; Index < Numbers.size(); ++Index)
            Out += (Index ? " " : "") + std::to_string((long long)Numbers[Index]);
        break;
    case Double:
    case DoubleArray:
        for (size_t Index = 0; Index < Numbers.size(); ++Index)
            Out += (Index ? " " : "") + FormatDisplayNumber(Numbers[Index]);
        break;
    case String:
    case StringArray:
        for (size_t Index = 0; Index < Strings.size(); ++Index)
            Out += (Index ? " " : "") + Strings[Index];
        break;
    }
    return Out;
}

// ---- MStatus -----------------------------------------------------------

MString MStatus::errorString() const
{
    // The table is indexed by the status code itself, so its order must follow the enum from
    // kSuccess to kEndOfFile. The range check below keeps other codes from reading past it.
    static const char *const Texts[] = {"Success",           "Failure",         "Insufficient memory",
                                        "Invalid parameter", "License failure", "Unknown parameter",
                                        "Not implemented",   "Not found",       "End of file"};
    return Code >= kSuccess && Code <= kEndOfFile ? Texts[Code] : "Unknown status";
}

void MStatus::perror(const char *Text) const
{
    // A null Text counts as empty, which still leaves the ": " in front of the error text. The
    // pointer from asChar stays good here because the temporary string lives until the end of the
    // statement.
    EmitMayaMessage(MayaMessageOutput, std::string(Text ? Text : "") + ": " + errorString().asChar());
}

void MStatus::perror(const MString &Text) const
{
    perror(Text.asChar());
}

// ---- MString -----------------------------------------------------------

MString &MString::operator+=(const MString &Other)
{
    Text += Other.Text;
    return *this;
}

MString &MString::operator+=(const char *Other)
{
    if (Other)
        Text += Other;
    return *this;
}

MString &MString::operator+=(char Other)
{
    Text += Other;
    return *this;
}

MString &MString::operator+=(double Value)
{
    Text += FormatDisplayNumber(Value);
    return *this;
}

// The float widens to a double without change, so FormatDisplayNumber sees a float-exact value and
// 0.1f is appended as "0.1".
MString &MString::operator+=(float Value)
{
    Text += FormatDisplayNumber(Value);
    return *this;
}

MString &MString::operator+=(int Value)
{
    Text += std::to_string(Value);
    return *this;
}

MString &MString::operator+=(unsigned Value)
{
    Text += std::to_string(Value);
    return *this;
}

MString MString::operator+(const MString &Other) const
{
    MString Result(*this);
    return Result += Other;
}

MString MString::operator+(const char *Other) const
{
    MString Result(*this);
    return Result += Other;
}

MString MString::operator+(double Value) const
{
    MString Result(*this);
    return Result += Value;
}

MString MString::operator+(int Value) const
{
    MString Result(*this);
    return Result += Value;
}

MString operator+(const char *Left, const MString &Right)
{
    return MString(Left) + Right;
}

std::ostream &operator<<(std::ostream &Out, const MString &Text)
{
    return Out << Text.text();
}

// Both ends are inclusive: "hello".substring(1, 3) is "ell". Start and End are pulled into the
// text first, so an empty text, a negative End or a Start past the end leaves Start > End and
// gives an empty string.
MString MString::substring(int Start, int End) const
{
    if (Start < 0)
        Start = 0;
    if (End >= (int)Text.size())
        End = (int)Text.size() - 1;
    if (Start > End)
        return MString();
    return MString(Text.substr(Start, End - Start + 1));
}

int MString::index(char Character) const
{
    size_t Position = Text.find(Character);
    return Position == std::string::npos ? -1 : (int)Position;
}

int MString::rindex(char Character) const
{
    size_t Position = Text.rfind(Character);
    return Position == std::string::npos ? -1 : (int)Position;
}

// Empty pieces are dropped, so "a||b" split at '|' gives "a" and "b", and a text made only of
// separators gives no parts.
MStatus MString::split(char Separator, MStringArray &Parts) const
{
    Parts.clear();
    std::string Part;
    for (char Character : Text)
    {
        if (Character != Separator)
            Part += Character;
        else if (!Part.empty())
            Parts.append(MString(Part)), Part.clear();
    }
    // The last piece has no separator after it to trigger the append in the loop.
    if (!Part.empty())
        Parts.append(MString(Part));
    return MS::kSuccess;
}

MString MString::toLowerCase() const
{
    std::string Out(Text);
    // The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
    // char can hold.
    for (char &Character : Out)
        Character = (char)std::tolower((unsigned char)Character);
    return MString(Out);
}

MString MString::toUpperCase() const
{
    std::string Out(Text);
    for (char &Character : Out)
        Character = (char)std::toupper((unsigned char)Character);
    return MString(Out);
}

// Reads the leading number and ignores what follows: "12abc" gives 12 and "abc" gives 0.
// Out-of-range values are held at INT_MIN or INT_MAX. Use isInt first where the whole text has to
// be a number.
int MString::asInt() const
{
    long long Value = std::strtoll(Text.c_str(), nullptr, 10);
    return Value > INT_MAX ? INT_MAX : Value < INT_MIN ? INT_MIN : (int)Value;
}

unsigned MString::asUnsigned() const
{
    unsigned long long Value = std::strtoull(Text.c_str(), nullptr, 10);
    return Value > UINT_MAX ? UINT_MAX : (unsigned)Value;
}

float MString::asFloat() const
{
    return (float)asDouble();
}

double MString::asDouble() const
{
    double Value = std::strtod(Text.c_str(), nullptr);
    // strtod accepts "inf" and "nan" and overflows to infinity; all of these become 0, so callers
    // get a finite number.
    return std::isfinite(Value) ? Value : 0;
}

// Stricter than asInt: the whole text must be an integer that fits an int, so "12abc" is refused
// here though asInt reads 12 from it.
bool MString::isInt() const
{
    long long Value;
    return ParseInteger(Text, Value) && Value >= INT_MIN && Value <= INT_MAX;
}

bool MString::isDouble() const
{
    double Value;
    return ParseNumber(Text, Value);
}
