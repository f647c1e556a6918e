#ifndef MAYA_MPLUG_H
#define MAYA_MPLUG_H

// A plug: one attribute of one node, with an element index for every array
// attribute on its way (-1 where none was chosen). Reads in the normal context
// give the value at the scene's current time: a plug with an incoming
// connection reads its source, an animation curve's output its value at that
// time. Lengths are read in centimetres and angles in radians as doubles.

#include <maya/MDGContext.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#include <vector>

class MAngle;
class MDistance;
class MPlugArray;
class MTime;
struct MayaAttribute;

class MPlug
{
public:
    MPlug() {}
    MPlug(const MObject &Node, const MObject &Attribute);

    bool isNull() const;
    MObject node(MStatus *ReturnStatus = nullptr) const;
    MObject attribute(MStatus *ReturnStatus = nullptr) const;
    // "node.attr" with long names: children of plain compounds by their own
    // name, elements as attr[index] (attr[-1] for an unchosen index).
    MString name(MStatus *ReturnStatus = nullptr) const;
    // The same without the node name (unless asked for), by short names
    // unless long ones are asked for.
    MString partialName(bool IncludeNodeName = false, bool UseLongNames = false) const;

    bool isArray() const;
    bool isElement() const;
    bool isCompound() const;
    bool isChild() const;
    bool isDynamic() const;
    unsigned numChildren() const;
    MPlug child(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    MPlug child(const MObject &Attribute, MStatus *ReturnStatus = nullptr) const;
    MPlug parent(MStatus *ReturnStatus = nullptr) const;
    MPlug array(MStatus *ReturnStatus = nullptr) const;
    unsigned logicalIndex(MStatus *ReturnStatus = nullptr) const;

    // Elements of an array plug: those that hold a value or a connection.
    unsigned numElements(MStatus *ReturnStatus = nullptr) const;
    unsigned evaluateNumElements(MStatus *ReturnStatus = nullptr);
    unsigned getExistingArrayAttributeIndices(MIntArray &Indices, MStatus *ReturnStatus = nullptr);
    // The element of that index (it need not exist yet).
    MPlug elementByLogicalIndex(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    // The element at that position among the existing ones, in index order.
    MPlug elementByPhysicalIndex(unsigned Position, MStatus *ReturnStatus = nullptr) const;

    // The plugs connected to this very plug, as its source (AsDestination)
    // and as its destinations (AsSource), in connection order.
    bool connectedTo(MPlugArray &Plugs, bool AsDestination, bool AsSource, MStatus *ReturnStatus = nullptr) const;
    bool isConnected(MStatus *ReturnStatus = nullptr) const;

    MStatus getValue(bool &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(char &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(short &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(int &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(float &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(double &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(MString &Value, MDGContext &Context = MDGContext::fsNormal) const;
    // Data plugs (strings, matrices, plug-in data, numeric compounds) give a
    // new data object holding a copy of the value; other plugs fail.
    MStatus getValue(MObject &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(MTime &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(MDistance &Value, MDGContext &Context = MDGContext::fsNormal) const;
    MStatus getValue(MAngle &Value, MDGContext &Context = MDGContext::fsNormal) const;

    MStatus setValue(bool Value);
    MStatus setValue(char Value);
    MStatus setValue(short Value);
    MStatus setValue(int Value);
    MStatus setValue(float Value);
    MStatus setValue(double Value);
    MStatus setValue(const MString &Value);
    MStatus setValue(const char *Value);
    // Data plugs take a copy of the data object's value.
    MStatus setValue(const MObject &Value);
    MStatus setValue(const MTime &Value);
    MStatus setValue(const MDistance &Value);
    MStatus setValue(const MAngle &Value);

    bool operator==(const MPlug &Other) const;
    bool operator!=(const MPlug &Other) const { return !(*this == Other); }

    // Host side: the steps from a top-level attribute down to the plug's.
    struct Step
    {
        MayaAttribute *Attribute;
        long long Index;  // element index for array attributes, -1 for none
    };
    MPlug(const MObject &Node, const std::vector<Step> &Steps);
    MPlug(const MObject &Node, std::vector<Step> &&Steps);
    const std::vector<Step> &steps() const { return Steps; }

private:
    MObject Node;
    std::vector<Step> Steps;
};

#endif
