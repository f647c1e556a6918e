// setAttr's forms for mesh and deformer data: polyFaces values (one face
// per element of the plug's range), componentList values, and the compact
// lists of sparse arrays below an element range, as in
// setAttr ".wl[0:428].w" followed, per element, by its entry count and that
// many index-value pairs ("1 9 1", "2 3 0.25 4 0.75").

#include "standin/maya/nodes/maya_mesh_geometry.h"

#include "standin/maya/host/maya_host_state.h"

namespace
{
std::string PlugText(const MayaPlugAddress &Address)
{
    return Address.Node->Name + "." + StepsName(Address.Steps, true, true);
}

// All faces are parsed and counted before the first write, so a malformed value or a wrong number
// of faces changes nothing. A write refused later in the loop leaves the faces before it in place.
MStatus SetPolyFaces(const MayaPlugAddress &Address, const std::vector<std::string> &Values)
{
    std::vector<MObject> Faces;
    std::string Error;
    if (!ParsePolyFaces(Values, Faces, &Error))
        return Fail("setAttr: the polyFaces value of " + PlugText(Address) + " cannot be read: " + Error);
    // Without a range, the one face goes to the index of the plug's last step. A range includes
    // both ends, so [0:428] needs 429 faces.
    long long First = Address.HasRange ? Address.RangeFirst : Address.Steps.back().Index;
    long long Count = Address.HasRange ? Address.RangeLast - Address.RangeFirst + 1 : 1;
    if ((long long)Faces.size() != Count)
        return Fail("setAttr: " + PlugText(Address) + " takes " + std::to_string(Count) + " face(s), not " +
                    std::to_string(Faces.size()));
    MayaSteps Steps = Address.Steps;
    for (long long Face = 0; Face < Count; ++Face)
    {
        Steps.back().Index = First + Face;
        if (!WriteLeafData(Address.Node, Steps, Faces[(size_t)Face]))
            return Fail("setAttr: " + PlugText(Address) + " holds no polyFaces values");
    }
    return MS::kSuccess;
}

// One componentList value fills one plug, so a range is refused before any parsing.
MStatus SetComponentList(const MayaPlugAddress &Address, const std::vector<std::string> &Values)
{
    MObject List;
    std::string Error;
    if (Address.HasRange)
        return Fail("setAttr: a componentList value takes no element range");
    if (!ParseComponentList(Values, List, &Error))
        return Fail("setAttr: the componentList value of " + PlugText(Address) + " cannot be read: " + Error);
    if (!WriteLeafData(Address.Node, Address.Steps, List))
        return Fail("setAttr: " + PlugText(Address) + " holds no componentList values");
    return MS::kSuccess;
}
}  // namespace

bool IsMeshDataType(const std::string &TypeName) { return TypeName == "polyFaces" || TypeName == "componentList"; }

MStatus SetMeshDataValue(const MayaPlugAddress &Address, const std::string &TypeName,
                         const std::vector<std::string> &Values)
{
    return TypeName == "polyFaces" ? SetPolyFaces(Address, Values) : SetComponentList(Address, Values);
}

// Handled tells the caller whether the plug had this form. While it is false, kSuccess only means
// that the ordinary setAttr path should go on. Once it is true, the returned status is the final
// result. Entries are written while the words are read, so a failure further on leaves the earlier
// entries set.
MStatus SetSparseElementLists(const std::string &Plug, MayaNode *RelativeNode, const std::vector<std::string> &Values,
                              bool &Handled)
{
    Handled = false;
    size_t Dot = Plug.rfind('.');
    // The last dot must directly follow a closing bracket and the plug must not end in one.
    // ".wl[0:428].w" passes, while ".wl[0:428].w[3]" and ".wl" go back to the ordinary path.
    if (Dot == std::string::npos || Dot == 0 || Plug[Dot - 1] != ']' || Plug.back() == ']')
        return MS::kSuccess;
    size_t Open = Plug.rfind('[', Dot);
    // The search starts at the bracket, so a colon in a namespace before it is not mistaken for a
    // range.
    size_t Colon = Plug.find(':', Open);
    if (Open == std::string::npos || Colon == std::string::npos || Colon > Dot)
        return MS::kSuccess;
    MayaPlugAddress Array, Child;
    std::string Error;
    if (!ParsePlugName(Plug.substr(0, Dot), RelativeNode, true, Array, &Error) || !Array.HasRange)
        return MS::kSuccess;
    const MayaAttribute *Compound = Array.Steps.back().Attribute;
    MayaAttribute *List = nullptr;
    std::string ChildName = Plug.substr(Dot + 1);
    for (MayaAttribute *Each : Compound->Children)
        if (Each->LongName == ChildName || Each->ShortName == ChildName)
            List = Each;
    // Only a child that is itself an array of numbers can take counted index-value pairs.
    if (!List || !List->Array || !IsLeafNumber(List))
        return MS::kSuccess;
    Handled = true;
    size_t Next = 0;
    MayaSteps Steps = Array.Steps;
    // The index 0 is a placeholder that each entry replaces. After this push the ranged array is
    // the next to last step, which is why the loop sets Steps.size() - 2 for the element and
    // back() for the entry.
    Steps.push_back({List, 0});
    for (long long Element = Array.RangeFirst; Element <= Array.RangeLast; ++Element)
    {
        long long Count = 0;
        // Dividing the words left, rather than doubling Count, keeps a huge count from
        // overflowing. For "2 3 0.25 4 0.75" four words follow the count, so at most 2 pairs fit
        // and the count is accepted.
        if (Next >= Values.size() || !ParseInteger(Values[Next], Count) || Count < 0 ||
            (unsigned long long)Count > (Values.size() - Next - 1) / 2)
            return Fail("setAttr: element " + std::to_string(Element) + " of " + Plug +
                        " needs an entry count and that many index-value pairs");
        ++Next;
        Steps[Steps.size() - 2].Index = Element;
        // "1 9 1" writes the value 1 at index 9 of the element. A count of 0 writes nothing, and
        // entries the list does not name are not cleared here.
        for (long long Entry = 0; Entry < Count; ++Entry, Next += 2)
        {
            long long Index = 0;
            double Value = 0;
            if (!ParseInteger(Values[Next], Index) || Index < 0 || !ParseNumber(Values[Next + 1], Value))
                return Fail("setAttr: '" + Values[Next].substr(0, 80) + " " + Values[Next + 1].substr(0, 80) +
                            "' is no index-value pair of " + Plug);
            Steps.back().Index = Index;
            if (!WriteLeafNumber(Array.Node, Steps, UiToInternal(List, Value)))
                return Fail("setAttr: " + Plug + " cannot be set");
        }
    }
    // Words left over mean that the counts and the element range disagree, which is reported
    // although the lists read so far have been written.
    if (Next != Values.size())
        return Fail("setAttr: " + std::to_string(Values.size() - Next) + " value(s) left after the lists of " + Plug);
    return MS::kSuccess;
}
