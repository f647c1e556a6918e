// MFnDependencyNode: a node's name, type, attributes, plugs and connections.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MPlugArray.h>

#include <algorithm>

// ---- MFnDependencyNode -------------------------------------------------

MFnDependencyNode::MFnDependencyNode(const MObject &Node, MStatus *ReturnStatus)
{
    MStatus Status = setObject(Node);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

MObject MFnDependencyNode::create(const MString &TypeName, const MString &Name, MStatus *ReturnStatus)
{
    // The type lookup goes untested to CreateNode, which is the one to fill ReturnStatus.
    MayaNode *Node = CreateNode(FindNodeType(TypeName.text()), Name.text(), nullptr, ReturnStatus);
    // A failed create leaves a null object here, so the function set also lets go of the node it
    // was attached to before.
    Object = Node ? MObject(Node) : MObject();
    return Object;
}

MObject MFnDependencyNode::create(const MString &TypeName, MStatus *ReturnStatus)
{
    return create(TypeName, MString(), ReturnStatus);
}

MString MFnDependencyNode::name(MStatus *ReturnStatus) const
{
    // Plain queries such as this one take the node through NodeOf. Methods that edit the node or
    // hand out plugs go through LiveNodeOf instead.
    MayaNode *Node = attached(ReturnStatus) ? NodeOf(Object) : nullptr;
    return Node ? MString(Node->Name) : MString();
}

MString MFnDependencyNode::setName(const MString &Name, MStatus *ReturnStatus)
{
    MayaNode *Node = LiveNodeOf(Object);
    MStatus Status = Node ? RenameNode(Node, Name.text()) : MStatus(MS::kInvalidParameter);
    if (ReturnStatus)
        *ReturnStatus = Status;
    // Read back from the node after the attempt, so the caller sees the name in force, which need
    // not be the one asked for.
    return Node ? MString(Node->Name) : MString();
}

MString MFnDependencyNode::typeName(MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? NodeOf(Object) : nullptr;
    return Node ? MString(Node->Type->Name) : MString();
}

bool MFnDependencyNode::isDefaultNode(MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? NodeOf(Object) : nullptr;
    return Node && Node->Default;
}

unsigned MFnDependencyNode::attributeCount(MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? NodeOf(Object) : nullptr;
    return Node ? (unsigned)(Node->Type->Attributes.size() + Node->DynamicAttributes.size()) : 0;
}

MObject MFnDependencyNode::attribute(unsigned Index, MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? NodeOf(Object) : nullptr;
    if (Node)
    {
        // Type attributes come first and dynamic ones follow. With 10 of the type and 2 dynamic,
        // index 9 is the last of the type, 11 is the second dynamic one and 12 fails. The
        // subtraction below cannot wrap, because Index is at least Static by then.
        size_t Static = Node->Type->Attributes.size();
        if (Index < Static)
            return MObject(Node->Type->Attributes[Index]);
        if (Index - Static < Node->DynamicAttributes.size())
            return MObject(Node->DynamicAttributes[Index - Static]);
    }
    if (ReturnStatus)
        *ReturnStatus = MS::kInvalidParameter;
    return MObject();
}

MObject MFnDependencyNode::attribute(const MString &Name, MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? NodeOf(Object) : nullptr;
    MayaAttribute *Attribute = Node ? FindNodeAttribute(Node, Name.text()) : nullptr;
    // attached() may already have reported success, so a name that is not found has to replace
    // that status.
    if (!Attribute && ReturnStatus)
        *ReturnStatus = MS::kInvalidParameter;
    return Attribute ? MObject(Attribute) : MObject();
}

bool MFnDependencyNode::hasAttribute(const MString &Name, MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? NodeOf(Object) : nullptr;
    // The status speaks only for the attachment; a name the node lacks is a plain false.
    return Node && FindNodeAttribute(Node, Name.text());
}

MStatus MFnDependencyNode::addAttribute(const MObject &AttributeObject, MAttrClass)
{
    MayaNode *Node = LiveNodeOf(Object);
    MayaAttribute *Attribute = RecordAs<MayaAttribute>(AttributeObject, MFn::kAttribute);
    if (!Node || !Attribute || Node == Scene().World)
        return MS::kInvalidParameter;
    // Owned marks an attribute that a node has already taken, and a child can only come in with
    // its compound, which FlattenAttribute expands below.
    if (Attribute->Owned || Attribute->Parent)
        return MS::kFailure;
    std::vector<MayaAttribute *> Flat;
    FlattenAttribute(Attribute, Flat);
    std::vector<std::string> Names;
    // Each name is checked before anything is added, so a clash on the last child still leaves the
    // node unchanged.
    for (MayaAttribute *Each : Flat)
    {
        for (const std::string *Name : {&Each->LongName, &Each->ShortName})
        {
            // A short name equal to its own long name is allowed, though the long name has just
            // been put in Names. An attribute called size for both passes, while two children that
            // are both called x fail.
            bool Repeated = std::find(Names.begin(), Names.end(), *Name) != Names.end() &&
                            !(Name == &Each->ShortName && Each->ShortName == Each->LongName);
            if (FindNodeAttribute(Node, *Name) || Repeated)
                return MS::kFailure;
            Names.push_back(*Name);
        }
    }
    for (MayaAttribute *Each : Flat)
    {
        Each->Owned = true;
        Each->Dynamic = true;
        // The node keeps a raw pointer to the attribute, so it takes its own hold on the record
        // instead of depending on the caller's object.
        RetainRecord(Each);
        Node->DynamicAttributes.push_back(Each);
    }
    MarkSceneChanged();
    return MS::kSuccess;
}

MPlug MFnDependencyNode::findPlug(const MString &Name, MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    MayaAttribute *Attribute = Node ? FindNodeAttribute(Node, Name.text()) : nullptr;
    if (!Attribute)
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MPlug();
    }
    return MPlug(Object, StepsForAttribute(Attribute));
}

MPlug MFnDependencyNode::findPlug(const MObject &AttributeObject, MStatus *ReturnStatus) const
{
    MayaNode *Node = attached(ReturnStatus) ? LiveNodeOf(Object) : nullptr;
    MayaAttribute *Attribute = RecordAs<MayaAttribute>(AttributeObject, MFn::kAttribute);
    // The attribute object may belong to another node, so ownership is checked before a plug is
    // built. The overload by name searches this node and needs no such test.
    if (!Node || !Attribute || !NodeHasAttribute(Node, Attribute))
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MPlug();
    }
    return MPlug(Object, StepsForAttribute(Attribute));
}

MStatus MFnDependencyNode::getConnections(MPlugArray &Plugs) const
{
    Plugs.clear();
    MayaNode *Node = LiveNodeOf(Object);
    if (!Node)
        return MS::kInvalidParameter;
    std::vector<const MayaSteps *> Seen;
    for (MayaConnection *Connection : Node->Connections)
        for (const MayaPlugRef *End : {&Connection->Destination, &Connection->Source})
        {
            if (End->Node != Node)
                continue;
            bool Known = false;
            // Each plug is listed once: an output that feeds three inputs appears in three
            // connections but gives one entry.
            for (const MayaSteps *Steps : Seen)
                Known = Known || StepsEqual(*Steps, End->Steps);
            if (!Known)
            {
                Seen.push_back(&End->Steps);
                Plugs.append(MPlug(Object, End->Steps));
            }
        }
    return MS::kSuccess;
}
