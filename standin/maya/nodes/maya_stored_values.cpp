// Reads of stored node values straight from the value tree.

#include "standin/maya/nodes/maya_stored_values.h"

#include <vector>

namespace
{
// Turns an attribute name into numbers, texts or data by looking up the node's attribute record
// and then the value stored under it in Node->Values. TopValue does both steps and hands the
// record back even when nothing is stored, which lets StoredText and StoredNumber fall back on its
// default. Numeric arrays come either packed in flat vectors or as a map of elements, and
// VisitNumbers presents both alike; the compound, data and text visitors walk the map.
// ForEachStoredCompound passes out an element and its attribute, which are what the child readers
// take.
const MayaPlugValue *TopValue(MayaNode *Node, const char *Name, MayaAttribute **Attribute)
{
    *Attribute = Node ? FindNodeAttribute(Node, Name) : nullptr;
    if (!*Attribute)
        return nullptr;
    auto Found = Node->Values.find(*Attribute);
    return Found == Node->Values.end() ? nullptr : &Found->second;
}

// Appends one number per leaf, depth first. A null Value still walks the whole subtree and yields
// defaults, so the count depends only on the schema: three children with default 0 and only the
// second set to 5 give 0, 5, 0.
void CollectLeaves(const MayaPlugValue *Value, const MayaAttribute *Attribute, std::vector<double> &Leaves)
{
    if (Attribute->Children.empty())
    {
        Leaves.push_back(Value && Value->IsSet ? Value->Number : Attribute->Default);
        return;
    }
    for (const MayaAttribute *Child : Attribute->Children)
    {
        // An array child has no fixed number of leaves and would shift the positions of those
        // after it; ForEachStoredChildElement reads it instead.
        if (Child->Array)
            continue;
        const MayaPlugValue *ChildValue = nullptr;
        if (Value)
        {
            auto Found = Value->Children.find(Child);
            if (Found != Value->Children.end())
                ChildValue = &Found->second;
        }
        CollectLeaves(ChildValue, Child, Leaves);
    }
}

void VisitNumbers(const MayaPlugValue &Array, const MayaAttribute *Attribute, const MayaStoredNumbersVisitor &Visit)
{
    // Reused for each element, so the pointer a visitor receives holds its numbers only during
    // that call.
    std::vector<double> Leaves;
    // When the packed form is present it is the only one visited; Elements is not looked at.
    if (const MayaPackedElements *Packed = Array.Packed.get())
    {
        // An element whose leaves are all set is visited in place; the
        // defaults are gathered only for one that lacks some.
        std::vector<double> Defaults;
        bool HaveDefaults = false;
        unsigned Count = Packed->LeafCount;
        for (size_t Position = 0; Position < Packed->Indices.size(); ++Position)
        {
            // Leaves lie element after element: with 3 leaves each, position 2 covers numbers 6 to
            // 8.
            size_t First = Position * Count;
            unsigned Set = 0;
            while (Set < Count && Packed->Set[First + Set])
                ++Set;
            if (Set == Count)
            {
                Visit(Packed->Indices[Position], Packed->Numbers.data() + First, Count);
                continue;
            }
            // The defaults depend on the attribute alone, so one gathering serves every incomplete
            // element of the array.
            if (!HaveDefaults)
            {
                CollectLeaves(nullptr, Attribute, Defaults);
                Leaves.resize(Count);
                HaveDefaults = true;
            }
            for (unsigned Leaf = 0; Leaf < Count; ++Leaf)
            {
                size_t At = First + Leaf;
                // Defaults can be shorter than Count, since a childless attribute yields a single
                // default; leaves beyond it become 0.
                Leaves[Leaf] = Packed->Set[At] ? Packed->Numbers[At] : Leaf < Defaults.size() ? Defaults[Leaf] : 0;
            }
            Visit(Packed->Indices[Position], Leaves.data(), Count);
        }
        return;
    }
    for (const auto &Element : Array.Elements)
    {
        // CollectLeaves appends, so the previous element's numbers have to go first.
        Leaves.clear();
        CollectLeaves(&Element.second, Attribute, Leaves);
        Visit(Element.first, Leaves.data(), (unsigned)Leaves.size());
    }
}
}  // namespace

// The first match in child order wins. Compound must not be null.
MayaAttribute *ChildNamed(const MayaAttribute *Compound, const char *Name)
{
    for (MayaAttribute *Child : Compound->Children)
        if (Child->LongName == Name || Child->ShortName == Name)
            return Child;
    return nullptr;
}

void ForEachStoredElement(MayaNode *Node, const char *ArrayName, const MayaStoredNumbersVisitor &Visit)
{
    MayaAttribute *Attribute = nullptr;
    if (const MayaPlugValue *Array = TopValue(Node, ArrayName, &Attribute))
        if (Attribute->Array)
            VisitNumbers(*Array, Attribute, Visit);
}

void ForEachStoredChildElement(const MayaPlugValue &Element, const MayaAttribute *Compound, const char *ChildName,
                               const MayaStoredNumbersVisitor &Visit)
{
    const MayaAttribute *Child = ChildNamed(Compound, ChildName);
    if (!Child || !Child->Array)
        return;
    auto Found = Element.Children.find(Child);
    if (Found != Element.Children.end())
        VisitNumbers(Found->second, Child, Visit);
}

void ForEachStoredCompound(
    MayaNode *Node, const char *ArrayName,
    const std::function<void(long long Index, const MayaPlugValue &Element, const MayaAttribute *Compound)> &Visit)
{
    // The array's attribute is also the compound whose children key each element's values, so the
    // visitor can pass both on to StoredChildText.
    MayaAttribute *Attribute = nullptr;
    if (const MayaPlugValue *Array = TopValue(Node, ArrayName, &Attribute))
        if (Attribute->Array)
            for (const auto &Element : Array->Elements)
                Visit(Element.first, Element.second, Attribute);
}

void ForEachStoredData(MayaNode *Node, const char *ArrayName,
                       const std::function<void(long long Index, const MObject &Data)> &Visit)
{
    MayaAttribute *Attribute = nullptr;
    if (const MayaPlugValue *Array = TopValue(Node, ArrayName, &Attribute))
        if (Attribute->Array)
            for (const auto &Element : Array->Elements)
                if (Element.second.IsSet && !Element.second.Data.isNull())
                    Visit(Element.first, Element.second.Data);
}

// A text that was set to an empty string is still visited; only unset elements are skipped.
void ForEachStoredText(MayaNode *Node, const char *ArrayName,
                       const std::function<void(long long Index, const std::string &Text)> &Visit)
{
    MayaAttribute *Attribute = nullptr;
    if (const MayaPlugValue *Array = TopValue(Node, ArrayName, &Attribute))
        if (Attribute->Array)
            for (const auto &Element : Array->Elements)
                if (Element.second.IsSet)
                    Visit(Element.first, Element.second.Text);
}

// Counts elements that exist, whether or not any of their leaves are set.
bool HasStoredElements(MayaNode *Node, const char *ArrayName)
{
    MayaAttribute *Attribute = nullptr;
    const MayaPlugValue *Array = TopValue(Node, ArrayName, &Attribute);
    return Array && (!Array->Elements.empty() || (Array->Packed && !Array->Packed->Indices.empty()));
}

std::string StoredText(MayaNode *Node, const char *Name)
{
    MayaAttribute *Attribute = nullptr;
    const MayaPlugValue *Value = TopValue(Node, Name, &Attribute);
    return Value && Value->IsSet ? Value->Text : Attribute ? Attribute->DefaultText : std::string();
}

// Default is used only when the node has no such attribute. With an attribute default of 1 and
// nothing stored, passing 5 still returns 1.
double StoredNumber(MayaNode *Node, const char *Name, double Default)
{
    MayaAttribute *Attribute = nullptr;
    const MayaPlugValue *Value = TopValue(Node, Name, &Attribute);
    return Value && Value->IsSet ? Value->Number : Attribute ? Attribute->Default : Default;
}

// Empty when the compound has no such child, the child's own default text when it has one that is
// unset.
std::string StoredChildText(const MayaPlugValue &Element, const MayaAttribute *Compound, const char *ChildName)
{
    const MayaAttribute *Child = ChildNamed(Compound, ChildName);
    if (!Child)
        return std::string();
    auto Found = Element.Children.find(Child);
    return Found != Element.Children.end() && Found->second.IsSet ? Found->second.Text : Child->DefaultText;
}
