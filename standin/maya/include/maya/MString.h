#ifndef MAYA_MSTRING_H
#define MAYA_MSTRING_H

// The host's 8-bit text. Numbers are appended in their shortest form that
// reads back as the same value ("0", "2.5", "0.1" for a float 0.1).

#include <maya/MStatus.h>

#include <iosfwd>
#include <string>

class MStringArray;

class MString
{
public:
    MString() {}
    MString(const char *Text) : Text(Text ? Text : "") {}
    MString(const char *Text, int Length) : Text(Text ? std::string(Text, Length > 0 ? Length : 0) : std::string()) {}
    MString(const std::string &Text) : Text(Text) {}

    const char *asChar() const { return Text.c_str(); }
    unsigned length() const { return (unsigned)Text.size(); }
    unsigned numChars() const { return (unsigned)Text.size(); }

    MString &operator+=(const MString &Other);
    MString &operator+=(const char *Other);
    MString &operator+=(char Other);
    MString &operator+=(double Value);
    MString &operator+=(float Value);
    MString &operator+=(int Value);
    MString &operator+=(unsigned Value);
    MString operator+(const MString &Other) const;
    MString operator+(const char *Other) const;
    MString operator+(double Value) const;
    MString operator+(int Value) const;

    bool operator==(const MString &Other) const { return Text == Other.Text; }
    bool operator==(const char *Other) const { return Text == (Other ? Other : ""); }
    bool operator!=(const MString &Other) const { return Text != Other.Text; }
    bool operator!=(const char *Other) const { return !(*this == Other); }
    bool operator<(const MString &Other) const { return Text < Other.Text; }

    // Characters Start to End inclusive; empty when the range is outside.
    MString substring(int Start, int End) const;
    int index(char Character) const;
    int rindex(char Character) const;
    MStatus split(char Separator, MStringArray &Parts) const;
    MString toLowerCase() const;
    MString toUpperCase() const;

    // Leading-number reads: a prefix that is no number gives 0.
    int asInt() const;
    unsigned asUnsigned() const;
    float asFloat() const;
    double asDouble() const;
    // True when the whole text is one number of that kind.
    bool isInt() const;
    bool isDouble() const;

    // Stand-in extension: the text as a standard string.
    const std::string &text() const { return Text; }

private:
    std::string Text;
};

MString operator+(const char *Left, const MString &Right);
std::ostream &operator<<(std::ostream &Out, const MString &Text);

#endif
