#ifndef MAYA_MFNDEPENDENCYNODE_H
#define MAYA_MFNDEPENDENCYNODE_H

// Function set of every node: its name and type, its attributes (the type's
// static ones first, then dynamic ones in the order they were added, every
// compound followed by its children) and its connections.

#include <maya/MFnBase.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class MPlugArray;

class MFnDependencyNode : public MFnBase
{
public:
    enum MAttrClass
    {
        kLocalDynamicAttr = 1,
        kNormalAttr = 2,
        kExtensionAttr = 3,
        kInvalidAttr = 4
    };

    MFnDependencyNode() {}
    MFnDependencyNode(const MObject &Node, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kDependencyNode; }

    // Creates a node of the named type with a unique name built from Name
    // (from the type name when empty) and attaches it. DAG types are created
    // below the world; shapes get a new transform as their parent.
    MObject create(const MString &TypeName, const MString &Name = MString(), MStatus *ReturnStatus = nullptr);
    MObject create(const MString &TypeName, MStatus *ReturnStatus);

    MString name(MStatus *ReturnStatus = nullptr) const;
    // Renames to Name, or the nearest unique name; gives the name taken.
    MString setName(const MString &Name, MStatus *ReturnStatus = nullptr);
    MString typeName(MStatus *ReturnStatus = nullptr) const;
    bool isDefaultNode(MStatus *ReturnStatus = nullptr) const;

    unsigned attributeCount(MStatus *ReturnStatus = nullptr) const;
    MObject attribute(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    // By long or short name, children of compounds included.
    MObject attribute(const MString &Name, MStatus *ReturnStatus = nullptr) const;
    bool hasAttribute(const MString &Name, MStatus *ReturnStatus = nullptr) const;
    // Adds a new attribute (with its children) as a dynamic attribute of this
    // node. Fails when the attribute already belongs to a node or one of its
    // names is taken. Every class adds it to this node alone.
    MStatus addAttribute(const MObject &Attribute, MAttrClass Class = kLocalDynamicAttr);

    // The plug of a named attribute (long or short name) or of an attribute;
    // array attributes above it get no index (-1).
    MPlug findPlug(const MString &Name, MStatus *ReturnStatus = nullptr) const;
    MPlug findPlug(const MObject &Attribute, MStatus *ReturnStatus = nullptr) const;
    // Every plug of this node that has a connection, each once, in the order
    // of the connections.
    MStatus getConnections(MPlugArray &Plugs) const;
};

#endif
