// The scene walk: which Maya nodes become node-graph entries, and how they
// are gathered into one ToolNode per model.

#include "export/maya/tessom_maya_bones.h"
#include "export/maya/tessom_maya_export_context.h"
#include "export/maya/tessom_maya_version.h"

#include "rt/tessom_log.h"
#include "rt/tessom_string.h"

#include <maya/MAnimControl.h>
#include <maya/MDagPathArray.h>
#include <maya/MFnAttribute.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MItDag.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MPlugArray.h>

#include <unordered_map>
#include <vector>

namespace
{

// Turns a Maya scene, or a selection from it, into a graph of tool nodes. A walk first records
// meshes, transforms, materials, textures and attributes as entries, and the export context's
// lookup by Maya node keeps a node from being recorded twice. For a full build the entries are
// then merged, bones with their parents first and then meshes with the bones that carry or deform
// them. That order matters, because the mesh step judges a bone by what has already been merged
// with it. A node's name is taken afterwards from its bone nearest the root.
enum DagNodeKind
{
    IgnoredNode,
    MeshNode,
    BoneNode
};

// Goes by the exact API type and not by hasFn, so node types that merely derive from a transform,
// such as constraints and IK handles, are ignored although hasFn(kTransform) would accept them.
// Intermediate objects, the hidden input shapes of a deformed mesh, are dropped before the type is
// looked at; otherwise the undeformed shape would be recorded next to the deformed one.
DagNodeKind ClassifyDagNode(const MDagPath &Path)
{
    MStatus Status;
    MFnDagNode Node(Path, &Status);
    if (Status && Node.isIntermediateObject())
    {
        return IgnoredNode;
    }
    switch (Path.apiType())
    {
    case MFn::kMesh:
        return MeshNode;
    case MFn::kTransform:
    case MFn::kJoint:
        return BoneNode;
    default:
        return IgnoredNode;
    }
}

// Context answers whether a Maya node already has an entry, and Graph receives the new entries.
// The struct only borrows both pointers and frees neither.
struct SceneWalk
{
    MayaExportContext *Context;
    ToolNodeGraph *Graph;
};

// Declared ahead because the walk is recursive: a mesh brings in its upstream transforms through
// this same function. The recursion ends there, since a transform brings in no further DAG nodes.
void CollectDagNode(const SceneWalk &Walk, const MDagPath &Path);

// The world-space rotate pivot in the transform's own space.
MPoint GetBonePivot(const MDagPath &Path)
{
    MFnTransform Transform(Path);
    // Maya multiplies points as row vectors from the left, so the world pivot times the inverse
    // world matrix gives the local pivot. For a transform moved to (5, 0, 0) without rotation or
    // scale, a world pivot at (5, 2, 0) becomes (0, 2, 0).
    return Transform.rotatePivot(MSpace::kWorld) * InvertBoneMatrix(Path.inclusiveMatrix());
}

// Records a material entry for the node unless it has one; false when it
// had one already.
bool CollectMaterialNode(const SceneWalk &Walk, const MObject &Node)
{
    if (FindMaterialEntry(Walk.Context, Node))
    {
        return false;
    }
    ToolMaterialEntry *Entry = CreateMaterialEntry(Walk.Graph);
    if (Entry)
    {
        Entry->Value->Node = Node;
        AddMaterialEntry(Walk.Context, Node, Entry);
    }
    // Also true when the entry could not be made, so a caller still goes on to the nodes upstream.
    return true;
}

// The engine's surface shader and everything upstream of it become
// material entries; false when the shader had been met before.
bool CollectSurfaceShader(const SceneWalk &Walk, const MObject &Engine)
{
    MObject Shader = GetConnectedSourceNode(Engine, "surfaceShader");
    // Recording the shader doubles as the visited test: an engine that shares its shader with an
    // earlier one stops here, and the network behind it is not walked again.
    if (!CollectMaterialNode(Walk, Shader))
    {
        return false;
    }
    if (!Shader.isNull())
    {
        // kInvalid lets nodes of every type through. The walk starts at the shader itself, which
        // was recorded just above and is passed over by the check in CollectMaterialNode.
        for (MItDependencyGraph Upstream(Shader, MFn::kInvalid, MItDependencyGraph::kUpstream,
                                         MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel);
             !Upstream.isDone(); Upstream.next())
        {
            CollectMaterialNode(Walk, Upstream.currentItem());
        }
    }
    return true;
}

// True when some plug of the texture node feeds a plug named normalCamera.
bool FeedsNormalInput(const MObject &TextureNode)
{
    MPlugArray Connected;
    MFnDependencyNode(TextureNode).getConnections(Connected);
    for (unsigned Index = 0; Index < Connected.length(); ++Index)
    {
        MPlugArray Fed;
        // With false and true the call asks for the plugs that this one feeds, not for its source.
        Connected[Index].connectedTo(Fed, false, true);
        for (unsigned Target = 0; Target < Fed.length(); ++Target)
        {
            MString PlugName = Fed[Target].name();
            MString NodeName = MFnDependencyNode(Fed[Target].node()).name();
            // Plug names have the form node.attribute, so the node part is taken off first:
            // blinn1.normalCamera on the node blinn1 is compared as normalCamera.
            if (StringsAreEqual(SkipNodeNamePrefix(PlugName.asChar(), NodeName.asChar()), "normalCamera"))
            {
                return true;
            }
        }
    }
    return false;
}

// File nodes that name the same image share one texture entry unless TextureNoMergeFlag is set.
// Each of them is still added to the context's lookup, so a search by any of these nodes finds the
// shared entry, while the entry's own Node stays the one that created it.
void CollectFileTexture(const SceneWalk &Walk, const MObject &Node)
{
    if (!FindTextureEntry(Walk.Context, Node))
    {
        MString FileName = GetStringAttribute(Node, "fileTextureName");
        ToolTextureEntry *Entry = nullptr;
        if (!TextureNoMergeFlag)
        {
            Entry = FindTextureEntryByFileName(Walk.Graph, FileName.asChar());
        }
        if (!Entry)
        {
            Entry = CreateTextureEntry(Walk.Graph, FileName.asChar());
            if (Entry)
            {
                Entry->Value->Node = Node;
            }
        }
        if (Entry)
        {
            // The mark is set but never taken back here, so a shared entry counts as bump as soon
            // as one of its nodes feeds a normal input, whatever the order in which they are met.
            if (FeedsNormalInput(Node))
            {
                Entry->IsBump = 1;
            }
            AddTextureEntry(Walk.Context, Node, Entry);
        }
    }
    // A file texture is always a material too.
    CollectMaterialNode(Walk, Node);
}

void CollectShadingNode(const SceneWalk &Walk, const MObject &Node)
{
    if (Node.hasFn(MFn::kFileTexture))
    {
        CollectSurfaceShader(Walk, Node);
        CollectFileTexture(Walk, Node);
    }
    else if (Node.hasFn(MFn::kShadingEngine))
    {
        CollectSurfaceShader(Walk, Node);
    }
}

// Textures are gathered only through an engine whose surface shader was
// newly recorded.
void CollectMeshShading(const SceneWalk &Walk, const MObject &MeshNode)
{
    for (MItDependencyGraph Engines(MeshNode, MFn::kShadingEngine, MItDependencyGraph::kDownstream,
                                    MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel);
         !Engines.isDone(); Engines.next())
    {
        MObject Engine = Engines.currentItem();
        if (!CollectSurfaceShader(Walk, Engine))
        {
            continue;
        }
        for (MItDependencyGraph Textures(Engine, MFn::kFileTexture, MItDependencyGraph::kUpstream,
                                         MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel);
             !Textures.isDone(); Textures.next())
        {
            CollectFileTexture(Walk, Textures.currentItem());
        }
    }
}

// Brings in the transforms that drive the mesh (the joints of its skin)
// even when only the mesh was selected.
void CollectUpstreamTransforms(const SceneWalk &Walk, const MDagPath &Path)
{
    for (MItDependencyGraph Upstream(Path.node(), MFn::kTransform, MItDependencyGraph::kUpstream,
                                     MItDependencyGraph::kDepthFirst, MItDependencyGraph::kNodeLevel);
         !Upstream.isDone(); Upstream.next())
    {
        MDagPath Transform;
        // An instanced transform has several paths; getAPathTo picks one of them, which is enough
        // because the entry is looked up by node.
        if (MDagPath::getAPathTo(Upstream.currentItem(), Transform))
        {
            CollectDagNode(Walk, Transform);
        }
    }
}

void CollectDynamicAttribute(const SceneWalk &Walk, ToolBoneEntry *Bone, const MObject &Node,
                             const MString &NodeName, const MObject &Attribute)
{
    // Most attributes are static: they are passed over before their plug is
    // made and its name and connections are read. The Maya 4.0 build cannot
    // tell them apart and takes static ones (translateX ...) as well.
    MStatus Status;
    MFnAttribute Function(Attribute, &Status);
    if (!Status || (!IsMaya4_0Build() && !Function.isDynamic()))
    {
        return;
    }
    MPlug Plug(Node, Attribute);
    MPlugArray Sources;
    // With true and false the call asks for the source of the plug. An attribute driven by a node
    // already recorded as a material does not become a bone attribute.
    if (Plug.connectedTo(Sources, true, false) && Sources.length() > 0 &&
        FindMaterialEntry(Walk.Context, Sources[0].node()))
    {
        return;
    }
    MString PlugName = Plug.name();
    if (!IsExportableAttributeName(SkipNodeNamePrefix(PlugName.asChar(), NodeName.asChar())))
    {
        return;
    }
    int32 Count = 0;
    real32 Value = 0;
    GetPlugValueAsFloat(Plug, &Count, &Value);
    // Count starts at zero, so an attribute from which no component was read is dropped before an
    // entry is made for it.
    if (Count <= 0)
    {
        return;
    }
    ToolAttributeEntry *Entry = CreateAttributeEntry(Walk.Graph);
    if (Entry)
    {
        Entry->Value->Plug = Plug;
        Entry->ComponentCount = Count;
        // The new entry starts out under an owner of its own. Joining it to the bone's node at
        // once makes it follow the bone through the later merges.
        MergeToolNodes(Walk.Graph, Entry->Owner, Bone->Owner);
    }
}

void CollectDynamicAttributes(const SceneWalk &Walk, const MDagPath &Path, ToolBoneEntry *Bone)
{
    MObject Node = Path.node();
    MFnDependencyNode Function(Node);
    // Read once for the whole node, because each attribute's plug name is stripped of it.
    MString NodeName = Function.name();
    unsigned Count = Function.attributeCount();
    for (unsigned Index = 0; Index < Count; ++Index)
    {
        CollectDynamicAttribute(Walk, Bone, Node, NodeName, Function.attribute(Index));
    }
}

// Entries are looked up by node and not by path, so an instanced shape or transform is recorded
// once, under the path that was met first. This check also makes repeated calls for the same node
// harmless, which the selection walk and the upstream walk count on.
void CollectDagNode(const SceneWalk &Walk, const MDagPath &Path)
{
    MObject Node = Path.node();
    if (FindBoneEntry(Walk.Context, Node))
    {
        return;
    }
    switch (ClassifyDagNode(Path))
    {
    case MeshNode:
        if (!FindMeshEntry(Walk.Context, Node))
        {
            ToolMeshEntry *Entry = CreateMeshEntry(Walk.Graph);
            if (Entry)
            {
                Entry->Value->Path = Path;
                AddMeshEntry(Walk.Context, Node, Entry);
            }
            CollectMeshShading(Walk, Node);
            CollectUpstreamTransforms(Walk, Path);
        }
        break;
    case BoneNode:
    {
        ToolBoneEntry *Entry = CreateBoneEntry(Walk.Graph);
        if (Entry)
        {
            Entry->Value->Path = Path;
            Entry->Value->Pivot = GetBonePivot(Path);
            AddBoneEntry(Walk.Context, Node, Entry);
            CollectDynamicAttributes(Walk, Path, Entry);
        }
        break;
    }
    case IgnoredNode:
        break;
    }
}

void CollectSelectionList(const SceneWalk &Walk, const MSelectionList &Selection)
{
    for (unsigned Index = 0; Index < Selection.length(); ++Index)
    {
        MDagPath Path;
        MObject Node;
        if (Selection.getDagPath(Index, Path))
        {
            if (IsNotGroundPlane(Path))
            {
                CollectDagNode(Walk, Path);
                // Moves Path from a selected transform on to its shape, so that both are recorded.
                // If a shape was selected, the path stays where it is and the second call finds
                // the node already recorded.
                Path.extendToShape();
                if (IsNotGroundPlane(Path))
                {
                    CollectDagNode(Walk, Path);
                }
            }
        }
        else if (Selection.getDependNode(Index, Node))
        {
            CollectShadingNode(Walk, Node);
        }
        // A selected shape also brings its nearest transform.
        if (Path.length() > 0 && !Path.hasFn(MFn::kTransform))
        {
            // Climbs until a transform is found; pop fails at the top of the DAG, which ends the
            // loop. When the transform itself was selected, Path points at its shape by now, so
            // the climb arrives at that transform again and CollectDagNode returns at once.
            MDagPath Above = Path;
            while (Above.pop() && !Above.hasFn(MFn::kTransform))
            {
            }
            if (Above.length() > 0 && IsNotGroundPlane(Above))
            {
                CollectDagNode(Walk, Above);
            }
        }
    }
}

// Shading nodes are not part of the DAG, so in a whole-scene walk materials and textures come in
// only through the meshes that use them.
void CollectWholeScene(const SceneWalk &Walk)
{
    for (MItDag Dag(MItDag::kDepthFirst); !Dag.isDone(); Dag.next())
    {
        MDagPath Path;
        if (Dag.getPath(Path) && IsNotGroundPlane(Path))
        {
            CollectDagNode(Walk, Path);
        }
    }
}

// The name only has to contain the text. With several matches an error is logged for each one
// after the first, and the last one met is kept.
void FindRootBone(const SceneWalk &Walk)
{
    ToolEntryIterator Bones;
    for (GraphBoneEntries(&Bones, Walk.Graph); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
    {
        if (!FindLowercaseSubstring(GetBoneNameText(CurrentBoneEntry(&Bones)), "TessomRootBone"))
        {
            continue;
        }
        if (Walk.Context->RootBone)
        {
            Log(LogError, LogOriginExporter,
                "%s(%d): Found two bones called TessomRootBone in the scene. Using a random one, which is probably "
                "not what you wanted.",
                __FILE__, __LINE__);
        }
        Walk.Context->RootBone = CurrentBoneEntry(&Bones);
    }
}

// Waits until everything is collected, because a child may be recorded before its parent, for
// instance when it was selected first. A hierarchy ends up in one node: with hip, knee and foot,
// knee joins hip, and foot joins knee in what is then the same node. A bone without a recorded
// parent is left alone.
void MergeBonesWithParents(const SceneWalk &Walk)
{
    ToolEntryIterator Bones;
    for (GraphBoneEntries(&Bones, Walk.Graph); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
    {
        ToolBoneEntry *Bone = CurrentBoneEntry(&Bones);
        ToolBoneEntry *Parent = GetParentBone(Walk.Context, Bone);
        if (Parent)
        {
            MergeToolNodes(Walk.Graph, Bone->Owner, Parent->Owner);
        }
    }
}

// Bone may be null, as when an influence has no entry because it was not collected; the mesh then
// stays where it is.
void MergeWithBone(const SceneWalk &Walk, ToolMeshEntry *Mesh, ToolBoneEntry *Bone)
{
    if (Bone)
    {
        MergeToolNodes(Walk.Graph, Mesh->Owner, Bone->Owner);
    }
}

// Joins the mesh with the bones that deform it; true when a skin cluster
// or a joint cluster deforms it.
bool MergeMeshWithSkinInfluences(const SceneWalk &Walk, ToolMeshEntry *Mesh)
{
    // Starting from the plug limits the walk to the history that produces this shape's geometry.
    MPlug InMesh = MFnDependencyNode(Mesh->Value->Path.node()).findPlug("inMesh");
    bool Skinned = false;
    for (MItDependencyGraph Skins(InMesh, MFn::kSkinClusterFilter, MItDependencyGraph::kUpstream,
                                  MItDependencyGraph::kBreadthFirst, MItDependencyGraph::kNodeLevel);
         !Skins.isDone(); Skins.next())
    {
        // Pruning is switched off so that the walk is not cut short by the filter, and the type is
        // tested again below before the node is used as a skin cluster.
        Skins.disablePruningOnFilter();
        MObject Skin = Skins.currentItem();
        if (!Skin.hasFn(MFn::kSkinClusterFilter))
        {
            continue;
        }
        Skinned = true;
        MDagPathArray Influences;
        MFnSkinCluster(Skin).influenceObjects(Influences);
        // Merging the mesh with each influence in turn also joins the influences with one another:
        // a mesh bound to joints of two separate hierarchies turns both into one model.
        for (unsigned Index = 0; Index < Influences.length(); ++Index)
        {
            MergeWithBone(Walk, Mesh, FindBoneEntry(Walk.Context, Influences[Index].node()));
        }
    }
    for (MItDependencyGraph Clusters(InMesh, MFn::kJointCluster, MItDependencyGraph::kUpstream,
                                     MItDependencyGraph::kBreadthFirst, MItDependencyGraph::kNodeLevel);
         !Clusters.isDone(); Clusters.next())
    {
        Clusters.disablePruningOnFilter();
        Skinned = true;
        MergeWithBone(Walk, Mesh, GetBoneIndexForCluster(Walk.Context, Clusters.currentItem()));
    }
    return Skinned;
}

// Depends on MergeBonesWithParents having run: only then does a node with a single bone entry mean
// a transform with no recorded parent or child.
void MergeMeshesWithBones(const SceneWalk &Walk)
{
    ToolEntryIterator Meshes;
    for (GraphMeshEntries(&Meshes, Walk.Graph); CurrentMeshEntry(&Meshes); NextEntry(&Meshes))
    {
        ToolMeshEntry *Mesh = CurrentMeshEntry(&Meshes);
        ToolBoneEntry *Bone = GetMeshBone(Walk.Context, Mesh);
        if (!MergeMeshWithSkinInfluences(Walk, Mesh))
        {
            MergeWithBone(Walk, Mesh, Bone);
            continue;
        }
        // A skinned mesh's own transform that carries nothing else leaves
        // the graph: the mesh belongs to its influences' model.
        if (Bone && Bone->Owner->MeshEntryCount == 0 && Bone->Owner->BoneEntryCount == 1)
        {
            // A null entry takes the transform out of the context's lookup before its node is
            // removed, so later searches by Maya node do not return it. RootBone is cleared below
            // for the same reason.
            AddBoneEntry(Walk.Context, Bone->Value->Path.node(), nullptr);
            if (Walk.Context->RootBone == Bone)
            {
                Walk.Context->RootBone = nullptr;
            }
            RemoveToolNode(Walk.Graph, Bone->Owner);
        }
    }
}

void AddAnimationEntry(ToolNodeGraph *Graph)
{
    ToolAnimationEntry *Animation = CreateAnimationEntry(Graph);
    if (!Animation)
    {
        return;
    }
    Animation->Value->Start = MAnimControl::minTime();
    Animation->Value->End = MAnimControl::maxTime();
    MTime::Unit Unit = MTime::uiUnit();
    // Counts the steps between the two ends of the playback range in the scene's time unit, cut to
    // a whole number: a range from 1 to 48 gives 47.
    Animation->FrameCount = (int32)(Animation->Value->End.as(Unit) - Animation->Value->Start.as(Unit));
}

} // namespace

// The bone whose transform feeds the joint cluster's matrix plug; null
// (with a warning) when none does.
ToolBoneEntry *GetBoneIndexForCluster(MayaExportContext *Context, const MObject &Cluster)
{
    MObject Source = GetConnectedSourceNode(Cluster, "matrix");
    if (Source.isNull())
    {
        Log(LogWarning, LogOriginMaya, "%s(%d): GetBoneIndexForCluster: no matrix plug", __FILE__, __LINE__);
        return nullptr;
    }
    // Joints pass this test too, since their type derives from the transform.
    if (!Source.hasFn(MFn::kTransform))
    {
        Log(LogWarning, LogOriginMaya, "%s(%d): GetBoneIndexForCluster: matrix plug is not a transform", __FILE__,
            __LINE__);
        return nullptr;
    }
    return FindBoneEntry(Context, Source);
}

// Null when no graph could be made; otherwise the caller owns the graph and gives it back through
// FreeNodeGraph. The root bone is chosen before the meshes are merged, and that step lets go of it
// again if the bone leaves the graph.
ToolNodeGraph *BuildNodeGraph(MayaExportContext *Context)
{
    SceneWalk Walk = {Context, NewToolNodeGraph()};
    if (!Walk.Graph)
    {
        return nullptr;
    }
    if (Context->SelectedOnly)
    {
        MSelectionList Selection;
        MGlobal::getActiveSelectionList(Selection);
        CollectSelectionList(Walk, Selection);
    }
    else
    {
        CollectWholeScene(Walk);
    }
    FindRootBone(Walk);
    MergeBonesWithParents(Walk);
    MergeMeshesWithBones(Walk);
    AddAnimationEntry(Walk.Graph);
    return Walk.Graph;
}

// Stops after collecting: it picks no root bone, merges no bones or meshes and adds no animation
// entry. Callers get plain lists of entries, such as the first mesh entry that the proximity
// command takes, and not finished models.
ToolNodeGraph *BuildNodeGraphFromSelection(MayaExportContext *Context, const MSelectionList &Selection)
{
    SceneWalk Walk = {Context, NewToolNodeGraph()};
    if (!Walk.Graph)
    {
        return nullptr;
    }
    CollectSelectionList(Walk, Selection);
    return Walk.Graph;
}

void FreeNodeGraph(MayaExportContext *, ToolNodeGraph *Graph)
{
    FreeToolNodeGraph(Graph);
}

// Zero for a bone without a recorded parent. The whole chain is climbed on each call, so a loop
// over many bones does better with CachedBoneDepth.
int32 GetBoneDepth(MayaExportContext *Context, ToolBoneEntry *Bone)
{
    int32 Depth = 0;
    for (ToolBoneEntry *Parent = GetParentBone(Context, Bone); Parent; Parent = GetParentBone(Context, Parent))
    {
        ++Depth;
    }
    return Depth;
}

namespace
{

// Depths of the bones met so far. A bone's depth is its parent's plus one,
// so each parent is asked once: a chain of n bones costs n parent steps, not
// n squared over two.
struct BoneDepthCache
{
    std::unordered_map<ToolBoneEntry *, int32> Depths;
    std::vector<ToolBoneEntry *> Unknown; // the bones of one walk up, deepest first
};

// Climbs until it meets a bone of known depth or runs out of parents, then numbers the bones it
// passed from the top down. For a new chain root, hip, knee asked at knee, Unknown holds knee,
// hip, root; Depth starts at -1, so they get 2, 1 and 0. A later child of knee stops at knee's 2
// and gets 3. If the bone itself is known, nothing is numbered and its stored depth is returned.
int32 CachedBoneDepth(MayaExportContext *Context, BoneDepthCache &Cache, ToolBoneEntry *Bone)
{
    Cache.Unknown.clear();
    int32 Depth = -1;
    for (ToolBoneEntry *At = Bone; At; At = GetParentBone(Context, At))
    {
        auto Known = Cache.Depths.find(At);
        if (Known != Cache.Depths.end())
        {
            Depth = Known->second;
            break;
        }
        Cache.Unknown.push_back(At);
    }
    for (auto Below = Cache.Unknown.rbegin(); Below != Cache.Unknown.rend(); ++Below)
    {
        Cache.Depths[*Below] = ++Depth;
    }
    return Depth;
}

} // namespace

// Null for a node without bones. Because the comparison is <=, the later of two equally shallow
// bones wins; changing it to < could change the names of models. The starting limit admits depths
// up to 65536.
ToolBoneEntry *FindShallowestBoneEntry(MayaExportContext *Context, ToolNode *Node)
{
    ToolBoneEntry *Best = nullptr;
    int32 BestDepth = 0x10000;
    BoneDepthCache Depths;
    ToolEntryIterator Bones;
    for (NodeBoneEntries(&Bones, Node); CurrentBoneEntry(&Bones); NextBoneEntry(&Bones))
    {
        int32 Depth = CachedBoneDepth(Context, Depths, CurrentBoneEntry(&Bones));
        if (Depth <= BestDepth)
        {
            Best = CurrentBoneEntry(&Bones);
            BestDepth = Depth;
        }
    }
    return Best;
}

// Null when the node has no bones, so a caller has to be ready for a model without a name.
const char *CopyModelName(MayaExportContext *Context, ToolNode *Node, StringTable *Strings)
{
    ToolBoneEntry *Shallowest = FindShallowestBoneEntry(Context, Node);
    return Shallowest ? CopyBoneName(Context, Shallowest, Strings) : nullptr;
}
