// Node types, nodes, their names, the DAG's parenting and the scene's reset.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnCompoundAttribute.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

// ---- Node types ----------------------------------------------------------

const MayaNodeType *FindNodeType(const std::string &Name)
{
    // Opaque types are passed over, so a type name that is known only from a scene file still
    // counts as unknown here.
    for (const auto &Type : HostState().NodeTypes)
        if (!Type->Opaque && Type->Name == Name)
            return Type.get();
    return nullptr;
}

MayaNodeType *DeclareNodeType(const char *Name, MFn::Type Kind, const char *ParentName, bool Dag, bool Shape,
                              bool Abstract)
{
    auto Type = std::make_unique<MayaNodeType>();
    Type->Name = Name;
    Type->Kind = Kind;
    // The parent must already be declared and not be opaque. A name that is not found leaves
    // Parent null, and nothing is inherited.
    Type->Parent = ParentName ? FindNodeType(ParentName) : nullptr;
    Type->Dag = Dag || (Type->Parent && Type->Parent->Dag);
    Type->Shape = Shape || (Type->Parent && Type->Parent->Shape);
    Type->Abstract = Abstract;
    if (Type->Parent)
    {
        // These are copies taken now, so an attribute added to the parent later does not reach
        // this type. Add a type's attributes before declaring the types below it.
        Type->Attributes = Type->Parent->Attributes;
        Type->ByName = Type->Parent->ByName;
    }
    HostState().NodeTypes.push_back(std::move(Type));
    // The list holds owning pointers, so the returned address stays good when later declarations
    // make the list grow.
    return HostState().NodeTypes.back().get();
}

MayaAttribute *AddTypeAttribute(MayaNodeType *Type, const MObject &Object)
{
    MayaAttribute *Attribute = RecordAs<MayaAttribute>(Object, MFn::kAttribute);
    // An attribute can join one owner only, and a child comes in with its compound, so owned
    // attributes and children are refused.
    if (!Attribute || Attribute->Owned || Attribute->Parent)
        return nullptr;
    std::vector<MayaAttribute *> Flat;
    FlattenAttribute(Attribute, Flat);
    for (MayaAttribute *Each : Flat)
    {
        RetainRecord(Each);  // types live as long as the host
        Each->Owned = true;
        Type->Attributes.push_back(Each);
        // Both names lead to the same attribute. A name that is already present, even an inherited
        // one, is redirected to the new attribute.
        Type->ByName[Each->LongName] = Each;
        Type->ByName[Each->ShortName] = Each;
    }
    return Attribute;
}

MObject NewCompoundAttribute(const char *LongName, const char *ShortName, std::initializer_list<MObject> Children,
                             bool Array)
{
    // The function set stays attached to what create made, so addChild and setArray below act on
    // that same attribute.
    MFnCompoundAttribute Set;
    MObject Attribute = Set.create(LongName, ShortName);
    for (const MObject &Child : Children)
        Set.addChild(Child);
    Set.setArray(Array);
    return Attribute;
}

// ---- Nodes -------------------------------------------------------------

MayaNode::~MayaNode()
{
    // This gives back the reference that OpaqueAttribute took when it put the attribute in this
    // list.
    for (MayaAttribute *Attribute : DynamicAttributes)
        ReleaseRecord(Attribute);
}

MayaNode *NodeOf(const MObject &Object)
{
    return RecordAs<MayaNode>(Object, MFn::kDependencyNode);
}

MayaNode *LiveNodeOf(const MObject &Object)
{
    MayaNode *Node = NodeOf(Object);
    // A handle can keep a node's record after DestroyNode has taken it out of the scene. Such a
    // node is reported as null.
    return Node && Node->Alive ? Node : nullptr;
}

std::vector<MayaAttribute *> NodeAttributes(const MayaNode *Node)
{
    std::vector<MayaAttribute *> All(Node->Type->Attributes);
    All.insert(All.end(), Node->DynamicAttributes.begin(), Node->DynamicAttributes.end());
    return All;
}

bool NodeHasAttribute(const MayaNode *Node, const MayaAttribute *Attribute)
{
    // The search compares addresses, not names: an attribute of the same name that belongs to
    // another type does not count.
    const std::vector<MayaAttribute *> &Static = Node->Type->Attributes, &Dynamic = Node->DynamicAttributes;
    return std::find(Static.begin(), Static.end(), Attribute) != Static.end() ||
           std::find(Dynamic.begin(), Dynamic.end(), Attribute) != Dynamic.end();
}

MayaAttribute *FindNodeAttribute(const MayaNode *Node, const std::string &Name)
{
    // The type's own attributes win over dynamic ones of the same name, in either its long or its
    // short form.
    auto Found = Node->Type->ByName.find(Name);
    if (Found != Node->Type->ByName.end())
        return Found->second;
    for (MayaAttribute *Attribute : Node->DynamicAttributes)
        if (Attribute->LongName == Name || Attribute->ShortName == Name)
            return Attribute;
    return nullptr;
}

bool IsValidName(const std::string &Name)
{
    // The cast matters because std::isdigit is undefined for negative values, which a plain char
    // may hold for bytes above 127.
    if (Name.empty() || Name.size() > 255 || std::isdigit((unsigned char)Name[0]))
        return false;
    for (char Character : Name)
        if (!std::isalnum((unsigned char)Character) && Character != '_')
            return false;
    return true;
}

bool IsValidNodeName(const std::string &Name)
{
    if (Name.size() > 255)
        return false;
    size_t Start = 0;
    // Each part between colons must be a valid name by itself: "a:b" is accepted, while ":b", "a:"
    // and "a::b" fail on an empty part. The length limit above covers the whole name.
    for (size_t Colon; (Colon = Name.find(':', Start)) != std::string::npos; Start = Colon + 1)
        if (!IsValidName(Name.substr(Start, Colon - Start)))
            return false;
    return IsValidName(Name.substr(Start));
}

namespace
{
// A dependency node's name is unique in the scene; a DAG node's among the
// children of each of its parents and among the dependency nodes.
bool NameTaken(const std::string &Name, const MayaNode *Self, bool Dag, const std::vector<MayaNode *> &Parents)
{
    auto Found = Scene().NodesByName.find(Name);
    if (Found == Scene().NodesByName.end())
        return false;
    for (MayaNode *Other : Found->second)
    {
        // A node may keep its own name, so RenameNode and ParentNode can ask about a node that
        // already exists.
        if (Other == Self)
            continue;
        // If either node is outside the DAG, the shared name is a clash wherever they are. Two DAG
        // nodes clash only with a parent in common, so x under a and x under b can coexist.
        if (!Dag || !Other->Type->Dag)
            return true;
        for (MayaNode *Parent : Parents)
            if (std::find(Other->Parents.begin(), Other->Parents.end(), Parent) != Other->Parents.end())
                return true;
    }
    return false;
}

std::string UniqueName(const std::string &Requested, const MayaNode *Self, bool Dag,
                       const std::vector<MayaNode *> &Parents)
{
    if (!NameTaken(Requested, Self, Dag, Parents))
        return Requested;
    // Trailing digits are dropped before counting, so a taken "ball12" tries "ball1", "ball2" and
    // so on, and may end with a lower number than was asked for. At least one character stays in
    // the base.
    size_t End = Requested.size();
    while (End > 1 && std::isdigit((unsigned char)Requested[End - 1]))
        --End;
    std::string Base = Requested.substr(0, End);
    for (unsigned long long Counter = 1;; ++Counter)
    {
        std::string Candidate = Base + std::to_string(Counter);
        if (!NameTaken(Candidate, Self, Dag, Parents))
            return Candidate;
    }
}

void IndexName(MayaNode *Node)
{
    Scene().NodesByName[Node->Name].push_back(Node);
}

void UnindexName(MayaNode *Node)
{
    // The lookup uses the node's present name, so this must run before Name is changed. Otherwise
    // the old entry would stay and keep pointing at the node.
    auto Found = Scene().NodesByName.find(Node->Name);
    if (Found == Scene().NodesByName.end())
        return;
    auto &List = Found->second;
    List.erase(std::remove(List.begin(), List.end(), Node), List.end());
    if (List.empty())
        Scene().NodesByName.erase(Found);
}

void Unlink(MayaNode *Child, MayaNode *Parent)
{
    // The link is stored at both ends, and both must go together or the walks up and down the DAG
    // would disagree.
    Parent->Children.erase(std::remove(Parent->Children.begin(), Parent->Children.end(), Child),
                           Parent->Children.end());
    Child->Parents.erase(std::remove(Child->Parents.begin(), Child->Parents.end(), Parent), Child->Parents.end());
}

// The deepest path from the world down to a node, and from a node down to
// its deepest descendant; both walk each node once.
size_t DepthAbove(const MayaNode *Node)
{
    std::unordered_map<const MayaNode *, size_t> Depths;
    // An explicit stack replaces recursion. A node is pushed back marked as expanded with its
    // parents above it, so their depths are known when it comes up again.
    std::vector<std::pair<const MayaNode *, bool>> Stack{{Node, false}};
    while (!Stack.empty())
    {
        auto [Current, Expanded] = Stack.back();
        Stack.pop_back();
        if (Depths.count(Current))
            continue;
        // The world and a node without parents have depth 0, so a child of the world has 1 and its
        // own child 2.
        if (Current == Scene().World || Current->Parents.empty())
        {
            Depths[Current] = 0;
            continue;
        }
        if (!Expanded)
        {
            Stack.push_back({Current, true});
            for (const MayaNode *Parent : Current->Parents)
                if (!Depths.count(Parent))
                    Stack.push_back({Parent, false});
            continue;
        }
        size_t Deepest = 0;
        // An instanced node has several parents, and the longest way down decides. With parents at
        // depths 1 and 3 the result is 4.
        for (const MayaNode *Parent : Current->Parents)
            Deepest = std::max(Deepest, Depths.count(Parent) ? Depths[Parent] : 0);
        Depths[Current] = Deepest + 1;
    }
    return Depths[Node];
}

size_t HeightBelow(const MayaNode *Node)
{
    std::unordered_map<const MayaNode *, size_t> Heights;
    std::vector<std::pair<const MayaNode *, bool>> Stack{{Node, false}};
    while (!Stack.empty())
    {
        auto [Current, Expanded] = Stack.back();
        Stack.pop_back();
        if (Heights.count(Current))
            continue;
        if (!Expanded)
        {
            // This is the same two-visit order as in DepthAbove, but downwards: the node waits
            // under its children until their heights are known.
            Stack.push_back({Current, true});
            for (const MayaNode *Child : Current->Children)
                if (!Heights.count(Child))
                    Stack.push_back({Child, false});
            continue;
        }
        size_t Highest = 0;
        // A node without children keeps height 0. A transform that holds only a shape gets 1, and
        // that transform's parent gets at least 2.
        for (const MayaNode *Child : Current->Children)
            Highest = std::max(Highest, Heights.count(Child) ? Heights[Child] + 1 : 1);
        Heights[Current] = Highest;
    }
    return Heights[Node];
}

bool IsAncestorOrSelf(const MayaNode *Candidate, const MayaNode *Node)
{
    // With instancing, several paths can lead to the same ancestor. Seen lets each node's parents
    // be pushed only once.
    std::unordered_set<const MayaNode *> Seen;
    std::vector<const MayaNode *> Stack{Node};
    while (!Stack.empty())
    {
        const MayaNode *Current = Stack.back();
        Stack.pop_back();
        if (Current == Candidate)
            return true;
        if (!Seen.insert(Current).second)
            continue;
        for (const MayaNode *Parent : Current->Parents)
            Stack.push_back(Parent);
    }
    return false;
}

// Transforms, and DAG nodes of types the host does not model (which may be
// transforms in Maya).
bool CanHaveChildren(const MayaNode *Node)
{
    return Node == Scene().World || KindIsA(Node->Kind, MFn::kTransform) || (Node->Type->Opaque && Node->Type->Dag);
}

void DestroyNode(MayaNode *Node)
{
    // The links are dropped on this side only, with no update of the other ends, which suits
    // ResetScene because it takes down the whole scene.
    Node->Alive = false;
    Node->Values.clear();
    Node->Parents.clear();
    Node->Children.clear();
    Node->Connections.clear();
    Node->IncomingByLastStep.clear();
    Node->LastConnectedElement.clear();
    Node->RawLines.clear();
    // Handles may keep the record alive, so by now it holds no pointers to nodes or connections
    // that are going away. The release comes last because it may free the node.
    Node->Reference = nullptr;
    ReleaseRecord(Node);
}
}  // namespace

MayaNode *CreateNode(const MayaNodeType *Type, const std::string &RequestedName, MayaNode *Parent,
                     MStatus *ReturnStatus)
{
    MayaScene &Current = Scene();
    // An empty name is allowed and means a default one. A parent can be given only for DAG types.
    // These checks come before anything is made, so a refused request leaves no extra transform
    // behind.
    if (!Type || Type->Abstract || (!RequestedName.empty() && !IsValidNodeName(RequestedName)) ||
        (Parent && (!Type->Dag || !Parent->Alive || !CanHaveChildren(Parent))))
    {
        ReportStatus(ReturnStatus, MS::kInvalidParameter);
        return nullptr;
    }
    if (Type->Dag && !Parent)
        Parent = Current.World;
    // The new node would sit one level below Parent, so the parent's depth plus one has to stay
    // within the limit.
    if (Parent && DepthAbove(Parent) + 1 > MaximumDagDepth)
    {
        ReportStatus(ReturnStatus, MS::kInvalidParameter);
        return nullptr;
    }
    // A shape is not placed directly under the world. A transform is made for it first, by a
    // nested call whose null parent means the world.
    if (Type->Shape && Parent == Current.World)
    {
        Parent = CreateNode(FindNodeType("transform"), "", nullptr, ReturnStatus);
        if (!Parent)
            return nullptr;
    }
    MayaNode *Node = new MayaNode(Type);
    // This is the scene's own reference, given back by DestroyNode.
    RetainRecord(Node);
    std::vector<MayaNode *> Parents;
    if (Parent)
        Parents.push_back(Parent);
    // The parents are passed in separately because Node->Parents is still empty here. The default
    // name ends in 1, so a second transform finds "transform1" taken and becomes "transform2".
    Node->Name = UniqueName(RequestedName.empty() ? Type->Name + "1" : RequestedName, Node, Type->Dag, Parents);
    Current.Nodes.push_back(Node);
    MarkSceneChanged();
    IndexName(Node);
    if (Parent)
    {
        Node->Parents.push_back(Parent);
        Parent->Children.push_back(Node);
    }
    ReportStatus(ReturnStatus, MS::kSuccess);
    return Node;
}

MStatus RenameNode(MayaNode *Node, const std::string &RequestedName)
{
    if (!Node || !Node->Alive || Node == Scene().World || Node->Default || !IsValidNodeName(RequestedName))
        return MS::kInvalidParameter;
    // The order matters: the index entry is found by the old name, and the new entry is filed
    // under the name that UniqueName settles on, which may differ from the request. Callers should
    // read Node->Name afterwards.
    UnindexName(Node);
    Node->Name = UniqueName(RequestedName, Node, Node->Type->Dag, Node->Parents);
    IndexName(Node);
    return MS::kSuccess;
}

MStatus ParentNode(MayaNode *Child, MayaNode *Parent, bool AddInstance)
{
    MayaScene &Current = Scene();
    if (!Parent)
        Parent = Current.World;
    // A node cannot go under itself or one of its descendants, since that would close a loop in
    // the DAG. As in CreateNode, a shape cannot sit directly under the world.
    if (!Child || !Child->Alive || !Child->Type->Dag || Child == Current.World || !Parent->Alive ||
        !CanHaveChildren(Parent) || IsAncestorOrSelf(Child, Parent) || (Child->Type->Shape && Parent == Current.World))
        return MS::kInvalidParameter;
    bool AlreadyChild = std::find(Child->Parents.begin(), Child->Parents.end(), Parent) != Child->Parents.end();
    // The whole subtree moves along, so its deepest node counts: a parent at depth 2 and a child
    // of height 3 give 2 + 1 + 3 = 6.
    if ((AddInstance && AlreadyChild) || DepthAbove(Parent) + 1 + HeightBelow(Child) > MaximumDagDepth)
        return MS::kInvalidParameter;
    if (!AddInstance)
    {
        // Unlink erases from Child->Parents, so the loop walks a copy of that list.
        std::vector<MayaNode *> Old(Child->Parents);
        for (MayaNode *Previous : Old)
            Unlink(Child, Previous);
    }
    Child->Parents.push_back(Parent);
    Parent->Children.push_back(Child);
    MarkSceneChanged();
    // A name that was free under the old parents may be taken among the new siblings, so it is
    // settled again after the links have changed.
    UnindexName(Child);
    Child->Name = UniqueName(Child->Name, Child, true, Child->Parents);
    IndexName(Child);
    return MS::kSuccess;
}

// ---- The scene ---------------------------------------------------------

MayaScene &Scene()
{
    return HostState().CurrentScene;
}

void MarkSceneChanged()
{
    ++Scene().Generation;
}

void ResetScene()
{
    MayaScene &Current = Scene();
    MarkSceneChanged();
    // Connections are freed before the nodes. The nodes hold plain pointers to them, and
    // DestroyNode clears those lists without following them.
    Current.Connections.clear();
    Current.Selection.clear();
    std::vector<MayaNode *> Nodes;
    Nodes.swap(Current.Nodes);
    for (MayaNode *Node : Nodes)
        DestroyNode(Node);
    // The world is in neither Nodes nor the name index, so the loop above does not reach it.
    if (Current.World)
        DestroyNode(Current.World);
    Current.NodesByName.clear();
    Current.FileInfo.clear();
    Current.References.clear();
    Current.RawStatements.clear();
    Current.Namespace.clear();
    // The world is built by hand because CreateNode puts DAG nodes without a parent under the
    // existing world. The "world" type has to be declared before the first reset.
    Current.World = new MayaNode(FindNodeType("world"));
    Current.World->Name = "world";
    RetainRecord(Current.World);
    Current.LinearUnit = MDistance::kCentimeters;
    Current.AngleUnit = MAngle::kDegrees;
    Current.TimeUnit = MTime::kFilm;
    Current.ZUp = false;
    // Times are in seconds. At film rate, 24 frames a second, the range from 1/24 to 1.0 is frames
    // 1 to 24.
    Current.MinTime = Current.StartTime = Current.CurrentTime = 1.0 / 24;
    Current.MaxTime = Current.EndTime = 1.0;
    Current.FileName = "untitled";
    // This comes last, when the world, the empty name index and the units are in place for the
    // nodes it makes.
    CreateDefaultNodes();
}
