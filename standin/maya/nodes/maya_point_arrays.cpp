// pointArray values as scene files write them: the point count, then
// x y z w of every point (a blend shape keeps its target offsets so).

#include "standin/maya/nodes/maya_blend_shape.h"

#include "standin/maya/host/maya_host_state.h"

// Turns the words of a pointArray value into a flat list of doubles, four per point, and back into
// text. SetPointArrayValue parses first and writes to the plug only when all the words were read,
// so bad input leaves the old value in place.
MObject NewPointArrayData(std::vector<double> Points)
{
    MayaPointArrayRecord *Record = new MayaPointArrayRecord();
    Record->Points = std::move(Points);
    return MObject(Record);
}

bool ParsePointArray(const std::vector<std::string_view> &Words, std::vector<double> &Points, std::string *Error)
{
    long long Count = 0;
    if (Words.empty() || !ParseInteger(Words[0], Count) || Count < 0)
    {
        *Error = "a pointArray value starts with its point count";
        return false;
    }
    // Dividing the number of words avoids overflow from a huge count. Two points need 8 numbers; 9
    // would also divide to 2, so the remainder is tested too.
    if ((unsigned long long)Count != (Words.size() - 1) / 4 || (Words.size() - 1) % 4 != 0)
    {
        *Error = std::to_string(Count) + " point(s) take " + std::to_string(4 * (unsigned long long)Count) +
                 " numbers (x y z w each), not " + std::to_string(Words.size() - 1);
        return false;
    }
    Points.resize(Words.size() - 1);
    // Starts at 1 to skip the count. On failure Points is already resized and partly filled, so
    // callers must discard it.
    for (size_t Index = 1; Index < Words.size(); ++Index)
        if (!ParseNumber(Words[Index], Points[Index - 1]))
        {
            *Error = "'" + std::string(Words[Index].substr(0, 80)) + "' is no number";
            return false;
        }
    return true;
}

std::string PointArrayText(const MayaPointArrayRecord &Record)
{
    // The count is derived from the list: 8 numbers are written as 2 points.
    std::string Text = std::to_string(Record.Points.size() / 4);
    for (double Number : Record.Points)
        Text += " " + FormatExactNumber(Number);
    return Text;
}

MStatus SetPointArrayValue(const MayaPlugAddress &Address, const std::vector<std::string_view> &Words)
{
    std::string Plug = Address.Node->Name + "." + StepsName(Address.Steps, true, true), Error;
    std::vector<double> Points;
    if (!ParsePointArray(Words, Points, &Error))
        return Fail("setAttr: the pointArray value of " + Plug + " cannot be read: " + Error);
    if (!WriteLeafData(Address.Node, Address.Steps, NewPointArrayData(std::move(Points))))
        return Fail("setAttr: " + Plug + " holds no pointArray values");
    return MS::kSuccess;
}
