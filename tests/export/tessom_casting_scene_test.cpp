/*
 * Tests the helpers that prepare texture casting: forming output file names, bringing UVs into the
 * unit square, filtering by material and channel name, and giving channels texture slots. The name
 * and UV tests call their functions on plain local data. The other two build a SceneSide, whose
 * State carries the parameters, strings and slot table through the calls. A test fills
 * State.Parameters first and then calls the function that reads them, so filters and channel lists
 * must be in place before gathering starts.
 */
#include "export/tessom_casting_records.h"

#include "export/tessom_tool_interface.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string_table.h"
#include "tests/export/fake_tool.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// The fake tool keeps the scene it last walked for naming, so the scene
// outlives the tests.
FakeScene &OneMaterialScene()
{
    static FakeScene Scene;
    // Set on each call, so every SceneSide is built from a scene of exactly one material.
    Scene.Materials = 1;
    return Scene;
}

// A run's state with its arena, strings and slot table, over a fake scene of
// one material.
struct SceneSide
{
    MayaExportContext Context = {&OneMaterialScene()};
    ToolNodeGraph *Graph = nullptr;
    CastingState State = {};
    // Backing storage for State.SlotNames, which only points here. State must therefore not be
    // used after this object is gone, and SlotCapacity has to match this length.
    const char *SlotNames[TextureSlotCapacity] = {};

    SceneSide()
    {
        Graph = BuildNodeGraph(&Context);
        // Defaults come first, since the tests override single parameters on top of them. With
        // these defaults neither materials nor channels are filtered.
        InitCastingParameters(&State.Parameters);
        State.Arena = NewMemoryArena();
        State.Strings = NewStringTable();
        State.SlotCapacity = TextureSlotCapacity;
        State.SlotNames = SlotNames;
    }
    ~SceneSide()
    {
        FreeNodeGraph(&Context, Graph);
        FreeStringTable(State.Strings);
        FreeMemoryArena(State.Arena);
    }
    ToolMaterialEntry *Material() { return Graph->FirstMaterialEntry; }
};

TEST(CastingScene, DestinationsAreFormedFromTheTextureFileName)
{
    // Only the last extension of the file name is dropped, so rock.diffuse.tga keeps ".diffuse".
    // Backslashes become slashes. Each of & < > ? turns into an underscore, so "a&b<c>d?" gives
    // "a_b_c_d_", and the suffix adds its own underscore after that.
    const struct
    {
        const char *File;
        const char *Destination;
    } Cases[] = {
        {"C:/art/rock.diffuse.tga", "C:/art/rock.diffuse_TessomCast.tga"},
        {"C:\\art\\rock.tga", "C:/art/rock_TessomCast.tga"},
        {"C:/art.v2/rock", "C:/art.v2/rock_TessomCast.tga"}, // a '.' of a directory is kept
        {"maps.old\\bark", "maps.old/bark_TessomCast.tga"},
        {"a&b<c>d?.png", "a_b_c_d__TessomCast.tga"},
        {"plain", "plain_TessomCast.tga"},
    };
    for (const auto &Case : Cases)
    {
        char Destination[CastFileNameCapacity] = "";
        ASSERT_TRUE(FormCastDestination(Case.File, "_TessomCast", "tga", Destination)) << Case.File;
        EXPECT_STREQ(Case.Destination, Destination) << Case.File;
    }
    // A null or empty file name must fail without touching the caller's buffer.
    char Unchanged[CastFileNameCapacity] = "kept";
    EXPECT_FALSE(FormCastDestination("", "_TessomCast", "tga", Unchanged));
    EXPECT_FALSE(FormCastDestination(nullptr, "_TessomCast", "tga", Unchanged));
    EXPECT_STREQ("kept", Unchanged);
}

TEST(CastingScene, UVsAreClampedOrWrappedIntoTheUnitSquare)
{
    const struct
    {
        real32 Value;
        real32 Clamped;
        // Wrapping leaves 1.0 alone because it is already inside the closed unit square, while 2.0
        // wraps to 0 and -0.25 to 0.75. NaN and the infinities have no fraction to keep and become
        // 0.
        real32 Wrapped;
        bool Warned; // when clamped
    } Cases[] = {
        {0.25f, 0.25f, 0.25f, false}, {1.25f, 1, 0.25f, true},  {-0.25f, 0, 0.75f, true},
        {1.0f, 1, 1.0f, false},       {0.0f, 0, 0.0f, false},   {2.0f, 1, 0.0f, true},
        {1.5f, 1, 0.5f, true},        {NAN, 0, 0, true},        {INFINITY, 0, 0, true},
        {-INFINITY, 0, 0, true},
    };
    for (bool Wrap : {false, true})
    {
        for (const auto &Case : Cases)
        {
            // V is in range, so any warning comes from U alone.
            CastVertex Vertex = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {Case.Value, 0.5f}};
            CastingMesh Mesh = {};
            Mesh.VertexCount = 1;
            Mesh.Vertices = &Vertex;
            // Made anew for each case, so the count below covers one call only.
            LogCapture Log;
            if (Wrap)
                WrapMeshUVs(&Mesh);
            else
                ClampMeshUVs(&Mesh);
            EXPECT_EQ(Wrap ? Case.Wrapped : Case.Clamped, Vertex.UV[0]) << Case.Value << (Wrap ? " wrapped" : "");
            EXPECT_EQ(0.5f, Vertex.UV[1]);
            bool NotFinite = !std::isfinite(Case.Value);
            // Clamping warns whenever it changes the value; wrapping warns only about values that
            // are not finite.
            EXPECT_EQ(Wrap ? NotFinite : Case.Warned, Log.Count(LogWarning) == 1) << Case.Value;
            if (NotFinite)
            {
                EXPECT_TRUE(Log.Contains("Vertex 0 has invalid U coordinate coordinate")) << Case.Value;
            }
        }
    }
}

TEST(CastingScene, ChannelsGetSixteenSlotsAndEachMaterialOneTargetPerSlot)
{
    SceneSide Side;
    std::vector<std::string> Names;
    // Seventeen distinct names, one more than the sixteen slots the test expects to be filled.
    for (int Index = 0; Index < 17; ++Index)
        Names.push_back("channel" + std::to_string(Index));
    // Repeats (in another letter case) and two bump channels among them.
    Names.insert(Names.begin() + 3, "CHANNEL1");
    // This repeat comes after the slots have run out and must still resolve to the slot it already
    // has.
    Names.push_back("channel0");
    Names.push_back("normalCamera");
    Names.push_back("bump");
    // Filled only once Names is complete, because growing that vector could move the strings and
    // leave these pointers dangling.
    std::vector<const char *> Channels;
    for (const std::string &Name : Names)
        Channels.push_back(Name.c_str());
    Side.State.Parameters.ForceChannels = 1;
    Side.State.Parameters.ChannelCount = (int32)Channels.size();
    Side.State.Parameters.Channels = Channels.data();
    Side.State.Parameters.WriteToFile = "all.tga";
    CastingMaterial Record;
    LogCapture Log;
    GatherCastableTextures(&Side.State, &Side.Context, Side.Material(), &Record);
    EXPECT_STREQ("material1", Record.Name);
    EXPECT_EQ(16, Side.State.SlotCount);
    EXPECT_EQ(16, Record.TextureTargetCount) << "a repeated channel adds no second target";
    for (int32 Index = 0; Index < Record.TextureTargetCount; ++Index)
    {
        // Slots are handed out in list order and CHANNEL1 takes none of its own, so target and
        // slot numbers agree.
        EXPECT_EQ(Index, Record.TextureTargets[Index].Slot);
        EXPECT_STREQ("all.tga", Record.TextureTargets[Index].File);
    }
    EXPECT_EQ(1, Log.CountContaining(LogWarning, "Out of texture slots for castable texture channel \"channel16\""));
    ASSERT_NE(nullptr, Record.NormalTarget);
    // Bump channels go to the normal target, which uses no slot; -1 marks that.
    EXPECT_EQ(-1, Record.NormalTarget->Slot);
    int32 Slot = -1;
    EXPECT_TRUE(FindTextureSlot(&Side.State, "Channel15", &Slot));
    EXPECT_EQ(15, Slot);
    EXPECT_FALSE(FindTextureSlot(&Side.State, "channel16", &Slot));
}

TEST(CastingScene, FiltersCompareNamesIgnoringCase)
{
    SceneSide Side;
    EXPECT_TRUE(MaterialApproved(&Side.State, "anything"));
    EXPECT_TRUE(ChannelAllowed(&Side.State, "color"));
    const char *Materials[] = {"Rock", "bark"};
    const char *Channels[] = {"color"};
    Side.State.Parameters.MaterialCount = 2;
    Side.State.Parameters.Materials = Materials;
    Side.State.Parameters.ChannelCount = 1;
    Side.State.Parameters.Channels = Channels;
    EXPECT_TRUE(MaterialApproved(&Side.State, "ROCK"));
    EXPECT_FALSE(MaterialApproved(&Side.State, "moss"));
    EXPECT_TRUE(ChannelAllowed(&Side.State, "Color"));
    EXPECT_FALSE(ChannelAllowed(&Side.State, "transparency"));
    EXPECT_TRUE(IsBumpChannel(&Side.State, "NormalCamera"));
    EXPECT_TRUE(IsBumpChannel(&Side.State, "BUMP"));
    EXPECT_FALSE(IsBumpChannel(&Side.State, "color"));
    // A configured bump channel replaces the default name instead of adding to it, so normalCamera
    // stops matching.
    Side.State.Parameters.BumpMapChannelName = "heightMap";
    EXPECT_TRUE(IsBumpChannel(&Side.State, "HeightMap"));
    EXPECT_FALSE(IsBumpChannel(&Side.State, "normalCamera"));
}

} // namespace
