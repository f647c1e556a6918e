// Skinning of Maya meshes: the skin clusters and joint clusters upstream of
// a mesh gathered into one skin record of distinct bones and, per vertex,
// (local bone, weight) pairs.

#include "export/maya/tessom_maya_export_context.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"
#include "rt/tessom_pointer_hash.h"

#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnGeometryFilter.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSet.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnSkinCluster.h>
#include <maya/MFnWeightGeometryFilter.h>
#include <maya/MIntArray.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>

#include <cstddef>

// Gathers the weights by walking the mesh's upstream graph, then answers queries about them.
// GetMeshSkinning creates the record, lets the two cluster converters push weights through
// AddSkinWeight, and once nothing more can arrive turns the bone list into an array and sizes the
// influence cache. While gathering, the weights form a linked list per vertex, since their number
// is not known beforehand. The later queries share a cache of one vertex's influences, so even the
// getters write to the record and two threads must not query it at once.
struct MayaWeightEntry
{
    // Index into the record's Bones array, not the matrix slot of the cluster the weight came
    // from.
    int32 LocalBone;
    real32 Weight;
    MayaWeightEntry *Next; // the vertex's older entry
};

// A block of entries handed out in order and never given back singly. Full blocks stay chained
// behind the newest one, so entries keep their addresses and the vertex lists can point straight
// at them.
struct MayaWeightPool
{
    int32 Used;
    int32 Capacity;
    MayaWeightEntry *Entries;
    MayaWeightPool *Next; // the older block
};

// Lives only while weights are gathered: GetMeshSkinning moves the bone into the Bones array and
// frees the record.
struct MayaBoneRecord
{
    int32 LocalIndex;
    ToolBoneEntry *Bone;
    MayaBoneRecord *Next;
};

struct MayaSkinInfo
{
    int32 VertexCount;
    // Length of the longest vertex list, which is also the size of CachedInfluences; zero until
    // GetMeshSkinning has scanned the counts.
    int32 MostInfluences;
    int32 *InfluenceCounts;
    MayaWeightEntry **WeightLists;
    MayaWeightPool *Pool;
    int32 BoneCount;
    PointerHash *BoneTable; // bone entry -> local index
    MayaBoneRecord *BoneList;
    ToolBoneEntry **Bones;
    // The vertex whose entries CachedInfluences holds now, or -1 for none.
    int32 CachedVertex;
    int32 CachedCount;
    // Points at entries owned by the pool; only the array itself is freed.
    MayaWeightEntry **CachedInfluences;
};

namespace
{

// Matrix slots of a skin cluster that can map to bones.
const int32 InfluenceSlots = 4096;

MayaSkinInfo *CreateSkinInfo(int32 VertexCount)
{
    MayaSkinInfo *Info = nullptr;
    // The record and its two per-vertex arrays are one allocation, so freeing the record frees
    // them too. The offsets passed along name the count and pointer fields to fill in, which is
    // why VertexCount is not assigned below.
    int32 Owner = MultiAllocPointer(&Info, sizeof(MayaSkinInfo));
    MultiAllocInnerArray(Owner, offsetof(MayaSkinInfo, VertexCount), offsetof(MayaSkinInfo, InfluenceCounts),
                         VertexCount, sizeof(int32));
    MultiAllocInnerArray(Owner, offsetof(MayaSkinInfo, VertexCount), offsetof(MayaSkinInfo, WeightLists),
                         VertexCount, sizeof(MayaWeightEntry *));
    Info = (MayaSkinInfo *)EndMultiAlloc(__FILE__, __LINE__);
    if (!Info)
    {
        return nullptr;
    }
    FillWords((uint32)VertexCount, 0, Info->InfluenceCounts);
    FillWords((uint32)VertexCount, 0, Info->WeightLists);
    Info->MostInfluences = 0;
    Info->Pool = nullptr;
    Info->BoneCount = 0;
    Info->BoneList = nullptr;
    Info->Bones = nullptr;
    // Zero would not do here: the first query for vertex 0 would take the empty cache for its
    // answer.
    Info->CachedVertex = -1;
    Info->CachedCount = 0;
    Info->CachedInfluences = nullptr;
    Info->BoneTable = CreatePointerHash();
    if (!Info->BoneTable)
    {
        TessomDeallocate(Info);
        return nullptr;
    }
    return Info;
}

// Also serves a record given up halfway: the pool, bone list, bone array and cache may each still
// be null.
void FreeSkinInfo(MayaSkinInfo *Info)
{
    for (MayaWeightPool *Pool = Info->Pool; Pool;)
    {
        MayaWeightPool *Older = Pool->Next;
        TessomDeallocate(Pool);
        Pool = Older;
    }
    for (MayaBoneRecord *Record = Info->BoneList; Record;)
    {
        MayaBoneRecord *Next = Record->Next;
        TessomDeallocate(Record);
        Record = Next;
    }
    if (Info->Bones)
    {
        TessomDeallocate(Info->Bones);
    }
    if (Info->CachedInfluences)
    {
        TessomDeallocate(Info->CachedInfluences);
    }
    DestroyPointerHash(Info->BoneTable);
    TessomDeallocate(Info);
}

// Takes the next free entry, starting a new block when there is none or the newest is full. A
// block holds as many entries as the mesh has vertices, so 250 weights on 100 vertices take three
// blocks. Returns null when memory runs out.
MayaWeightEntry *NewWeightEntry(MayaSkinInfo *Info)
{
    if (!Info->Pool || Info->Pool->Used == Info->Pool->Capacity)
    {
        MayaWeightPool *Pool = nullptr;
        int32 Owner = MultiAllocPointer(&Pool, sizeof(MayaWeightPool));
        MultiAllocInnerArray(Owner, offsetof(MayaWeightPool, Capacity), offsetof(MayaWeightPool, Entries),
                             Info->VertexCount > 0 ? Info->VertexCount : 1, sizeof(MayaWeightEntry));
        Pool = (MayaWeightPool *)EndMultiAlloc(__FILE__, __LINE__);
        if (!Pool)
        {
            return nullptr;
        }
        Pool->Used = 0;
        Pool->Next = Info->Pool;
        Info->Pool = Pool;
    }
    return &Info->Pool->Entries[Info->Pool->Used++];
}

// Numbers bones in the order they first appear and puts the weight at the front of the vertex's
// list. Weights arriving for bones A, B, A get local indices 0, 1, 0. A vertex reached twice by
// the same bone, say through two clusters, keeps both entries; nothing is summed or normalized
// here.
void AddSkinWeight(MayaSkinInfo *Info, int32 Vertex, real32 Weight, ToolBoneEntry *Bone)
{
    if (Vertex < 0 || Vertex >= Info->VertexCount)
    {
        Log(LogWarning, LogOriginMaya, "%s(%d): Skinning vertex index %d is out of range [0, %d)", __FILE__,
            __LINE__, Vertex, Info->VertexCount);
        return;
    }
    void *Found = nullptr;
    int32 Local = 0;
    // The table stores the index itself as the pointer value, so index 0 looks like a null
    // pointer. The lookup's return value, not Found, tells whether the bone is known.
    if (PointerHashLookup(Info->BoneTable, Bone, &Found))
    {
        Local = (int32)(intptr_t)Found;
    }
    else
    {
        Local = Info->BoneCount++;
        PointerHashInsert(Info->BoneTable, Bone, (void *)(intptr_t)Local);
        MayaBoneRecord *Record = (MayaBoneRecord *)TessomAllocate(sizeof(MayaBoneRecord));
        if (!Record)
        {
            Log(LogError, LogOriginMaya, "%s(%d): Unable to store bone information", __FILE__, __LINE__);
        }
        else
        {
            *Record = {Local, Bone, Info->BoneList};
            Info->BoneList = Record;
        }
    }
    MayaWeightEntry *Entry = NewWeightEntry(Info);
    if (!Entry)
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to store skinning information", __FILE__, __LINE__);
        return;
    }
    *Entry = {Local, Weight, Info->WeightLists[Vertex]};
    Info->WeightLists[Vertex] = Entry;
    ++Info->InfluenceCounts[Vertex];
}

// The plug's elements, evaluated first when none are known yet.
void ExistingElements(MPlug &Plug, MIntArray &Indices)
{
    if (Plug.getExistingArrayAttributeIndices(Indices) == 0)
    {
        Plug.evaluateNumElements();
        Plug.getExistingArrayAttributeIndices(Indices);
    }
}

// Each connected element of the cluster's matrix plug maps its logical
// index to the bone entry of the node that feeds it (null for a node that
// is no bone entry); the weights name influences by that index.
void ConvertSkinCluster(MayaExportContext *Context, MayaSkinInfo *Info, const MObject &Cluster)
{
    ToolBoneEntry **Table = (ToolBoneEntry **)TessomAllocate(InfluenceSlots * sizeof(ToolBoneEntry *));
    if (!Table)
    {
        return;
    }
    FillWords(InfluenceSlots, 0, Table);
    MFnDependencyNode Node(Cluster);
    MPlug Matrices = Node.findPlug("matrix");
    MIntArray Slots;
    Matrices.getExistingArrayAttributeIndices(Slots);
    for (uint32 Index = 0; Index < Slots.length(); ++Index)
    {
        MPlugArray Sources;
        // The arguments true and false ask for the plugs that feed this element, not for those it
        // feeds. Slots outside the table, or without a source, keep their null entry and their
        // weights are dropped below.
        if (Slots[Index] >= 0 && Slots[Index] < InfluenceSlots &&
            Matrices.elementByLogicalIndex((uint32)Slots[Index]).connectedTo(Sources, true, false) &&
            Sources.length() > 0)
        {
            Table[Slots[Index]] = FindBoneEntry(Context, Sources[0].node());
        }
    }
    MStatus Status;
    MPlug WeightList = Node.findPlug("weightList", &Status);
    if (Status)
    {
        MIntArray Vertices;
        ExistingElements(WeightList, Vertices);
        for (uint32 Index = 0; Index < Vertices.length(); ++Index)
        {
            // Child 0 of a weightList element is that vertex's own array of weights, indexed by
            // influence slot.
            MPlug Weights = WeightList.elementByLogicalIndex((uint32)Vertices[Index]).child(0);
            MIntArray Influences;
            ExistingElements(Weights, Influences);
            for (uint32 Position = 0; Position < Influences.length(); ++Position)
            {
                int32 Slot = Influences[Position];
                double Weight = 0;
                // Skipping zero weights keeps them out of the influence counts, and a bone with
                // nothing but zeros gets no local index. Weights 0.7, 0 and 0.3 in three slots fed
                // by bones therefore give the vertex two pairs.
                if (Slot < 0 || Slot >= InfluenceSlots || !Table[Slot] ||
                    !Weights.elementByLogicalIndex((uint32)Slot).getValue(Weight) || Weight == 0.0)
                {
                    continue;
                }
                AddSkinWeight(Info, Vertices[Index], (real32)Weight, Table[Slot]);
            }
        }
    }
    TessomDeallocate(Table);
}

// A joint cluster belongs to a single bone, so the bone is found first and a cluster without one
// adds nothing. The vertices come from the cluster's deformer set and their weights from its
// weight filter, paired by position.
void ConvertJointCluster(MayaExportContext *Context, MayaSkinInfo *Info, const MDagPath &MeshPath,
                         const MObject &Cluster)
{
    ToolBoneEntry *Bone = GetBoneIndexForCluster(Context, Cluster);
    if (!Bone)
    {
        return;
    }
    MStatus Status;
    MFnGeometryFilter Filter(Cluster, &Status);
    if (!Status)
    {
        Log(LogWarning, LogOriginMaya, "%s(%d): ConvertJointCluster: no geometry filter", __FILE__, __LINE__);
        return;
    }
    MObject SetObject = Filter.deformerSet(&Status);
    if (!Status)
    {
        Log(LogWarning, LogOriginMaya, "%s(%d): ConvertJointCluster: no deformer set object", __FILE__, __LINE__);
        return;
    }
    MFnSet Set(SetObject, &Status);
    if (!Status)
    {
        Log(LogWarning, LogOriginMaya, "%s(%d): ConvertJointCluster: no deformer set", __FILE__, __LINE__);
        return;
    }
    MSelectionList Members;
    Set.getMembers(Members, true);
    for (uint32 Index = 0; Index < Members.length(); ++Index)
    {
        MDagPath Path;
        MObject Component;
        // The set may also hold components of other shapes. Their vertex numbers mean nothing in
        // this mesh, so just the members on this very path are taken.
        if (!Members.getDagPath(Index, Path, Component) || !(Path == MeshPath))
        {
            continue;
        }
        MFnWeightGeometryFilter Weighted(Cluster, &Status);
        if (!Status)
        {
            Log(LogWarning, LogOriginMaya, "%s(%d): ConvertJointCluster: no weight filter", __FILE__, __LINE__);
            continue;
        }
        MFloatArray Weights;
        Weighted.getWeights(Path, Component, Weights);
        MFnSingleIndexedComponent Parts(Component, &Status);
        if (!Status)
        {
            Log(LogWarning, LogOriginMaya, "%s(%d): ConvertJointCluster: not a rigid skin", __FILE__, __LINE__);
            continue;
        }
        MIntArray Vertices;
        Parts.getElements(Vertices);
        // Both lengths bound the loop because the two arrays come from separate calls. Unlike in
        // ConvertSkinCluster, zero weights are stored too.
        for (uint32 Weight = 0; Weight < Weights.length() && Weight < Vertices.length(); ++Weight)
        {
            AddSkinWeight(Info, Vertices[Weight], Weights[Weight], Bone);
        }
    }
}

// Walks upstream from inMesh twice, first for skin clusters and then for joint clusters, adding
// both kinds to the same record. The result tells whether a cluster was met, not whether it gave
// weights, so a skin without bones is possible.
bool CollectMeshSkinWeights(MayaExportContext *Context, MayaSkinInfo *Info, const MDagPath &MeshPath)
{
    MPlug InMesh = MFnDependencyNode(MeshPath.node()).findPlug("inMesh");
    bool Found = false;
    for (MItDependencyGraph Skins(InMesh, MFn::kSkinClusterFilter, MItDependencyGraph::kUpstream,
                                  MItDependencyGraph::kBreadthFirst, MItDependencyGraph::kNodeLevel);
         !Skins.isDone(); Skins.next())
    {
        Skins.disablePruningOnFilter();
        MObject Skin = Skins.currentItem();
        if (Skin.hasFn(MFn::kSkinClusterFilter))
        {
            Found = true;
            ConvertSkinCluster(Context, Info, Skin);
        }
    }
    for (MItDependencyGraph Clusters(InMesh, MFn::kJointCluster, MItDependencyGraph::kUpstream,
                                     MItDependencyGraph::kBreadthFirst, MItDependencyGraph::kNodeLevel);
         !Clusters.isDone(); Clusters.next())
    {
        Clusters.disablePruningOnFilter();
        MObject Cluster = Clusters.currentItem();
        if (Cluster.hasFn(MFn::kJointCluster))
        {
            Found = true;
            ConvertJointCluster(Context, Info, MeshPath, Cluster);
        }
    }
    return Found;
}

// Lays the vertex's list out as an array so that influences can be read by index, newest first.
// The array cannot overflow, as MostInfluences is the longest list. The caller must have checked
// the vertex range and HasArrays.
void CacheVertexInfluences(MayaSkinInfo *Info, int32 Vertex)
{
    // Asking for the influences of one vertex in turn walks its list just once.
    if (Vertex == Info->CachedVertex)
    {
        return;
    }
    Info->CachedVertex = Vertex;
    Info->CachedCount = 0;
    for (MayaWeightEntry *Entry = Info->WeightLists[Vertex]; Entry; Entry = Entry->Next)
    {
        Info->CachedInfluences[Info->CachedCount++] = Entry;
    }
}

// Without the bone or the cached-influence array (their allocation failed
// and was logged) the skin answers as one without bones or pairs.
bool HasArrays(const MayaSkinInfo *Info)
{
    // With no influences at all the cache is left unallocated on purpose, which must not count as
    // a failure.
    return Info->Bones && (Info->CachedInfluences || Info->MostInfluences == 0);
}

} // namespace

// Returns null when the path is no mesh, memory runs out or no cluster lies upstream. Otherwise
// the caller owns the record and hands it to ReleaseMeshSkinning. A failed bone or cache array
// still yields a record, one that HasArrays makes answer as empty.
MayaSkinInfo *GetMeshSkinning(MayaExportContext *Context, ToolMeshEntry *Mesh)
{
    MStatus Status;
    MFnMesh Function(Mesh->Value->Path, &Status);
    if (!Status)
    {
        return nullptr;
    }
    MayaSkinInfo *Info = CreateSkinInfo(Function.numVertices());
    if (!Info)
    {
        return nullptr;
    }
    if (!CollectMeshSkinWeights(Context, Info, Mesh->Value->Path))
    {
        FreeSkinInfo(Info);
        return nullptr;
    }
    for (int32 Vertex = 0; Vertex < Info->VertexCount; ++Vertex)
    {
        if (Info->InfluenceCounts[Vertex] > Info->MostInfluences)
        {
            Info->MostInfluences = Info->InfluenceCounts[Vertex];
        }
    }
    // The extra bytes keep the request above zero when no bones were found, so a null Bones stands
    // for a failed allocation.
    Info->Bones = (ToolBoneEntry **)TessomAllocate((uint32)Info->BoneCount * sizeof(ToolBoneEntry *) + 4);
    if (!Info->Bones)
    {
        Log(LogError, LogOriginMaya, "%s(%d): Unable to allocate bone array", __FILE__, __LINE__);
    }
    // The list runs newest first, so LocalIndex, not list order, places each bone. It is emptied
    // even when the array is missing, and leaving BoneList null keeps FreeSkinInfo from freeing
    // the records again.
    while (MayaBoneRecord *Record = Info->BoneList)
    {
        if (Info->Bones)
        {
            Info->Bones[Record->LocalIndex] = Record->Bone;
        }
        Info->BoneList = Record->Next;
        TessomDeallocate(Record);
    }
    if (Info->MostInfluences > 0)
    {
        Info->CachedInfluences =
            (MayaWeightEntry **)TessomAllocate((uint32)Info->MostInfluences * sizeof(MayaWeightEntry *));
        if (!Info->CachedInfluences)
        {
            Log(LogError, LogOriginMaya, "%s(%d): Unable to allocate weight array", __FILE__, __LINE__);
        }
    }
    Info->CachedVertex = -1;
    return Info;
}

// Accepts null, which is what GetMeshSkinning returns for a mesh without clusters.
void ReleaseMeshSkinning(MayaSkinInfo *Skin)
{
    if (Skin)
    {
        FreeSkinInfo(Skin);
    }
}

int32 GetSkinBoneCount(MayaSkinInfo *Skin)
{
    return HasArrays(Skin) ? Skin->BoneCount : 0;
}

ToolBoneEntry *GetSkinBone(MayaExportContext *, MayaSkinInfo *Skin, int32 LocalBone)
{
    if (!HasArrays(Skin) || LocalBone < 0 || LocalBone >= Skin->BoneCount)
    {
        return nullptr;
    }
    return Skin->Bones[LocalBone];
}

// Besides counting, loads the vertex into the cache, which GetVertexInfluence relies on.
int32 GetVertexInfluenceCount(MayaSkinInfo *Skin, int32 Vertex)
{
    if (!HasArrays(Skin) || Vertex < 0 || Vertex >= Skin->VertexCount)
    {
        return 0;
    }
    CacheVertexInfluences(Skin, Vertex);
    return Skin->CachedCount;
}

// Returns false and leaves both outputs untouched when the vertex or influence is out of range.
bool32 GetVertexInfluence(MayaExportContext *, MayaSkinInfo *Skin, int32 Vertex, int32 Influence, int32 *LocalBone,
                          real32 *Weight)
{
    // This call checks the vertex and fills the cache, so it must come before CachedInfluences is
    // read.
    if (Influence < 0 || Influence >= GetVertexInfluenceCount(Skin, Vertex))
    {
        return false;
    }
    const MayaWeightEntry *Entry = Skin->CachedInfluences[Influence];
    *LocalBone = Entry->LocalBone;
    *Weight = Entry->Weight;
    return true;
}
