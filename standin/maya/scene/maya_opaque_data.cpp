// What scene files give that the host does not model: opaque node types,
// and opaque attributes that connections to them name. Their values stay
// in the statements kept with each node (MayaNode::RawLines).

#include "standin/maya/host/maya_host_state.h"

const MayaNodeType *OpaqueNodeType(const std::string &Name, bool Dag)
{
    if (!IsValidName(Name))
        return nullptr;
    // A name can stand for two opaque types, one in the DAG and one outside it, so both the name
    // and Dag must match before a type is reused.
    for (const auto &Type : HostState().NodeTypes)
        if (Type->Opaque && Type->Dag == Dag && Type->Name == Name)
            return Type.get();
    MayaNodeType *Type = DeclareNodeType(Name.c_str(), Dag ? MFn::kDagNode : MFn::kDependencyNode,
                                         Dag ? "dagNode" : "dependNode");
    // The flag is set after declaring, and from then on FindNodeType no longer returns this type.
    Type->Opaque = true;
    return Type;
}

bool IsOpaque(const MayaAttribute *Attribute)
{
    return Attribute && Attribute->AttributeKind == AttributeOpaque;
}

MayaAttribute *OpaqueAttribute(MayaNode *Node, MayaAttribute *Parent, const std::string &Name)
{
    if (!Node || !IsValidName(Name) || (Parent && !IsOpaque(Parent)))
        return nullptr;
    if (Parent)
    {
        for (MayaAttribute *Child : Parent->Children)
            if (Child->LongName == Name)
                return Child;
        // The count starts with the new attribute itself, so a child of a top-level attribute has
        // depth 2.
        unsigned Depth = 1;
        for (const MayaAttribute *Above = Parent; Above; Above = Above->Parent)
            ++Depth;
        if (Depth > MaximumAttributeDepth)
            return nullptr;
    }
    else if (MayaAttribute *Found = FindNodeAttribute(Node, Name))
        return IsOpaque(Found) ? Found : nullptr;
    MayaAttribute *Attribute = new MayaAttribute(MFn::kAttribute);
    Attribute->LongName = Attribute->ShortName = Name;
    Attribute->AttributeKind = AttributeOpaque;
    Attribute->Storable = false;
    Attribute->Owned = true;
    Attribute->Parent = Parent;
    // This reference belongs to the node's list and is released by the node's destructor.
    RetainRecord(Attribute);
    Node->DynamicAttributes.push_back(Attribute);
    MarkSceneChanged();
    if (Parent)
    {
        // The parent's list of children holds a reference of its own, because the attribute now
        // stands in two lists.
        RetainRecord(Attribute);
        Parent->Children.push_back(Attribute);
    }
    return Attribute;
}
