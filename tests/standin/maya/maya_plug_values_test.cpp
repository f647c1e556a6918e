/*
 * Checks plug values from both sides: scenes are built with MEL commands and read back through
 * MPlug and the function sets, or set through the API and printed with getAttr. The fixture adds
 * one numeric reader to the shared scene fixture, and each test creates the nodes it needs. The
 * subjects run from units and numeric kinds through sparse arrays to connections, plug names and
 * data objects. For arrays the main rule is that physical positions follow the logical indices,
 * whether an element is stored or only connected.
 */
#include "tests/support/maya_test_scene.h"

#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnStringData.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
class PlugTest : public MayaTestScene
{
protected:
    double Number(const char *Node, const char *Attribute)
    {
        // A failed read is reported without ending the test, so the caller still gets a number;
        // starting from -1 keeps it from being an uninitialized one.
        double Value = -1;
        EXPECT_TRUE(PlugNamed(Node, Attribute).getValue(Value)) << Node << "." << Attribute;
        return Value;
    }
};

TEST_F(PlugTest, ValuesAreKeptInInternalUnitsAndShownInTheInterfaceUnits)
{
    // The units are switched before the values are set, so 2 is taken as meters and 0.5 as
    // radians. Internally these are 200 cm and an unchanged 0.5.
    Mel("createNode transform -n t; currentUnit -l m -a rad -t ntsc; setAttr t.tx 2; setAttr t.rx 0.5");
    EXPECT_EQ(Number("t", "tx"), 200);
    EXPECT_EQ(Number("t", "rx"), 0.5);
    MDistance Distance;
    PlugNamed("t", "tx").getValue(Distance);
    EXPECT_EQ(Distance.as(MDistance::kMeters), 2);
    EXPECT_EQ(Mel("getAttr t.tx"), "2");
    // Only the interface units change here, not the stored values: 200 cm now prints as "200", and
    // 0.5 rad as 0.5 * 180 / pi, about 28.648 degrees.
    Mel("currentUnit -l cm -a deg");
    EXPECT_EQ(Mel("getAttr t.tx"), "200");
    EXPECT_NEAR(std::atof(Mel("getAttr t.rx").c_str()), 28.64788975654116, 1e-12);
    PlugNamed("t", "ry").setValue(MAngle(45, MAngle::kDegrees));
    EXPECT_EQ(Mel("getAttr t.ry"), "45");
}

TEST_F(PlugTest, NumbersKeepTheirAttributesKinds)
{
    // An enum field without a number counts on from the one before it, so low is 0, mid is 5 and
    // high is 6.
    Mel("createNode transform -n t; addAttr -ln flag -at bool t; addAttr -ln whole -at long t;"
        "addAttr -ln single -at float t; addAttr -ln choice -at enum -en \"low:mid=5:high\" t");
    struct Case
    {
        const char *Attribute;
        // What is written and what comes back: a bool turns 5 into 1, a long cuts 2.7 down to 2
        // and holds 1e12 at its largest value, and a float keeps only the nearest single to 0.1,
        // which is why the expected value is cast through float.
        double Written, Read;
    } Cases[] = {{"flag", 5, 1}, {"whole", 2.7, 2}, {"whole", 1e12, 2147483647}, {"single", 0.1, (double)0.1f}};
    for (const Case &Each : Cases)
    {
        ASSERT_TRUE(PlugNamed("t", Each.Attribute).setValue(Each.Written)) << Each.Attribute;
        EXPECT_EQ(Number("t", Each.Attribute), Each.Read) << Each.Attribute;
    }
    Mel("setAttr t.choice high");
    EXPECT_EQ(Number("t", "choice"), 6);
    EXPECT_EQ(Mel("getAttr -as t.choice"), "high");
    EXPECT_TRUE(MelFails("setAttr t.choice top"));
    EXPECT_FALSE(PlugNamed("t", "tx").setValue(MString("text")));
}

TEST_F(PlugTest, ArrayElementsAreSparseAndInIndexOrder)
{
    // Element 7 is set before element 2, so index order cannot come from the order of writing.
    Mel("createNode transform -n t; addAttr -ln list -at long -m t; setAttr t.list[7] 70; setAttr t.list[2] 20");
    MPlug List = PlugNamed("t", "list");
    EXPECT_TRUE(List.isArray());
    EXPECT_EQ(List.numElements(), 2u);
    MIntArray Indices;
    List.getExistingArrayAttributeIndices(Indices);
    ASSERT_EQ(Indices.length(), 2u);
    EXPECT_EQ(Indices[0], 2);
    EXPECT_EQ(Indices[1], 7);
    EXPECT_EQ(List.elementByPhysicalIndex(1).logicalIndex(), 7u);
    int Value = -1;
    // Reading an element that was never set gives the default 0 and must not create it: the count
    // is still 2 afterwards. Value starts at -1, so the 0 has to come from the read.
    EXPECT_TRUE(List.elementByLogicalIndex(5).getValue(Value));
    EXPECT_EQ(Value, 0);
    EXPECT_EQ(List.numElements(), 2u);
    MStatus Status;
    // With two elements the physical indices are 0 and 1, so 2 is the first one out of range.
    List.elementByPhysicalIndex(2, &Status);
    EXPECT_FALSE(Status);
    EXPECT_FALSE(List.getValue(Value));
}

// Elements written out of order, in every way the host stores them, come
// back by logical index: physical order is index order and each logical
// index keeps its own value.
TEST_F(PlugTest, ElementsSetOutOfOrderKeepLogicalOrderInEveryStorage)
{
    // As 9 comes first, each later index has to go in before an element already there: 2 and then
    // 0 at the front, 5, 7 and 1 between two others.
    const long long Order[] = {9, 2, 5, 0, 7, 1};
    const int Sorted[] = {0, 1, 2, 5, 7, 9};
    struct Case
    {
        const char *Set;  // the setAttr for element %d with value %d
        // A function and not a plug, because the nodes are made anew for each case; the plug can
        // only be looked up once the loop has built the scene.
        std::function<MPlug()> Array;
        std::function<double(const MPlug &Element)> Read;
    };
    auto Number = [](const MPlug &Plug) {
        double Value = -1;
        EXPECT_TRUE(Plug.getValue(Value)) << Plug.name();
        return Value;
    };
    const Case Cases[] = {
        // Compound elements (with an array below) kept as a tree.
        {"setAttr skin.wl[%d].w[0] %d", [&] { return PlugNamed("skin", "wl"); },
         [&](const MPlug &Element) { return Number(Element.child(0).elementByLogicalIndex(0)); }},
        // Numbers packed side by side, within one compound element.
        {"setAttr skin.wl[3].w[%d] %d", [&] { return PlugNamed("skin", "wl").elementByLogicalIndex(3).child(0); },
         Number},
        // Texts.
        {"setAttr t.names[%d] -type \"string\" \"%d\"", [&] { return PlugNamed("t", "names"); },
         [](const MPlug &Element) {
             // The text is turned back into a number so that every storage can be compared with
             // the same expected value.
             MString Text;
             EXPECT_TRUE(Element.getValue(Text));
             return std::atof(Text.asChar());
         }},
        // Matrices.
        {"setAttr skin.pm[%d] -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 %d 0 0 1", [&] { return PlugNamed("skin", "pm"); },
         [](const MPlug &Element) {
             MObject Data;
             EXPECT_TRUE(Element.getValue(Data));
             // The command puts the value in the thirteenth of the sixteen numbers, which is row
             // 3, column 0 in row order.
             return MFnMatrixData(Data).matrix()[3][0];
         }},
    };
    for (const Case &Each : Cases)
    {
        Mel("file -f -new; createNode skinCluster -n skin; createNode transform -n t; addAttr -ln names -dt string -m t");
        for (long long Index : Order)
        {
            char Line[160];
            // Each value is ten times its index, so element 5 holds 50, and a value that ends up
            // under another index shows. The longest command, the matrix one, stays well within
            // the 160 characters; snprintf would cut a longer one short.
            std::snprintf(Line, sizeof Line, Each.Set, (int)Index, (int)(10 * Index));
            Mel(Line);
        }
        MPlug Array = Each.Array();
        SCOPED_TRACE(Array.name().asChar());
        MIntArray Indices;
        // These two must stop the test on failure, since the loop below reads six indices and six
        // elements.
        ASSERT_EQ(Array.getExistingArrayAttributeIndices(Indices), 6u);
        ASSERT_EQ(Array.numElements(), 6u);
        for (unsigned Position = 0; Position < 6; ++Position)
        {
            EXPECT_EQ(Indices[Position], Sorted[Position]);
            MPlug Element = Array.elementByPhysicalIndex(Position);
            EXPECT_EQ(Element.logicalIndex(), (unsigned)Sorted[Position]);
            // The same value is read by position and by logical index, so both ways of access have
            // to agree.
            EXPECT_EQ(Each.Read(Element), 10 * Sorted[Position]);
            EXPECT_EQ(Each.Read(Array.elementByLogicalIndex((unsigned)Sorted[Position])), 10 * Sorted[Position]);
        }
    }
}

// Connected elements join the stored ones in index order, at any depth,
// read through their connection, and leave with it.
TEST_F(PlugTest, ConnectedElementsJoinStoredOnesInIndexOrderUntilDisconnected)
{
    // Both kinds of element meet in wl[5]: 1 and 7 are stored, 3 is only connected. The element
    // wl[2] exists for no other reason than the connection below it.
    Mel("createNode skinCluster -n skin; createNode transform -n a; setAttr a.tx 0.25;"
        "setAttr skin.wl[5].w[7] 0.5; setAttr skin.wl[5].w[1] 0.125; connectAttr a.tx skin.wl[5].w[3];"
        "connectAttr a.ty skin.wl[2].w[0]");
    auto Existing = [](MPlug Array) {
        MIntArray Indices;
        Array.getExistingArrayAttributeIndices(Indices);
        return std::vector<int>(Indices.items().begin(), Indices.items().end());
    };
    MPlug WeightList = PlugNamed("skin", "wl");
    MPlug Weights = WeightList.elementByLogicalIndex(5).child(0);
    EXPECT_EQ(Existing(WeightList), (std::vector<int>{2, 5}));
    EXPECT_EQ(Existing(Weights), (std::vector<int>{1, 3, 7}));
    double Value = 0;
    // Position 1 is w[3], between 1 and 7. Nothing was stored there, so the 0.25 comes from a.tx.
    ASSERT_TRUE(Weights.elementByPhysicalIndex(1).getValue(Value));
    EXPECT_EQ(Value, 0.25);
    EXPECT_EQ(Mel("getAttr skin.wl[5].w[7]"), "0.5");
    // The same plugs are asked again after this: 3 goes from the weights and 2 from the list above
    // them, while the stored elements stay.
    Mel("disconnectAttr a.tx skin.wl[5].w[3]; disconnectAttr a.ty skin.wl[2].w[0]");
    EXPECT_EQ(Existing(WeightList), (std::vector<int>{5}));
    EXPECT_EQ(Existing(Weights), (std::vector<int>{1, 7}));
}

TEST_F(PlugTest, ConnectionsDriveTheirDestinationsInCreationOrder)
{
    // The values are set after connecting, so they reach b and c through the connections. c.tz
    // gets its 3 from the connection between the parents, a.t and c.t.
    Mel("createNode transform -n a; createNode transform -n b; createNode transform -n c;"
        "connectAttr a.tx b.tx; connectAttr a.t c.t; connectAttr a.ty b.sz; setAttr a.t 1 2 3");
    EXPECT_EQ(Number("b", "tx"), 1);
    EXPECT_EQ(Number("c", "tz"), 3);
    EXPECT_EQ(Number("b", "sz"), 2);
    MPlugArray Plugs;
    MFnDependencyNode(NodeNamed("a")).getConnections(Plugs);
    // The order is that of the connectAttr calls, so translateX comes before its parent translate.
    ASSERT_EQ(Plugs.length(), 3u);
    EXPECT_EQ(Plugs[0].name(), "a.translateX");
    EXPECT_EQ(Plugs[1].name(), "a.translate");
    EXPECT_EQ(Plugs[2].partialName(), "ty");
    EXPECT_TRUE(PlugNamed("a", "tx").connectedTo(Plugs, false, true));
    ASSERT_EQ(Plugs.length(), 1u);
    EXPECT_EQ(Plugs[0].name(), "b.translateX");
    EXPECT_TRUE(PlugNamed("c", "t").connectedTo(Plugs, true, false));
    // The connection belongs to the parent c.t. Its child takes a value from it but does not count
    // as connected itself.
    EXPECT_FALSE(PlugNamed("c", "tx").connectedTo(Plugs, true, false));

    EXPECT_TRUE(MelFails("connectAttr c.tx b.tx"));
    EXPECT_TRUE(Said(MayaMessageError, "already has an incoming connection"));
    // With -f the new source replaces a.tx. The value is still 1, now by way of c.tx, which gets
    // it from a.t.
    Mel("connectAttr -f c.tx b.tx");
    EXPECT_EQ(Number("b", "tx"), 1);
    EXPECT_TRUE(MelFails("connectAttr a.t b.rx"));
    EXPECT_TRUE(Said(MayaMessageError, "types do not match"));
    EXPECT_TRUE(MelFails("connectAttr a.tx a.wm[0]"));
}

TEST_F(PlugTest, ArrayConnectionsTakeRangesNextElementsAndInstancesButInventNoIndex)
{
    // Ranges pair up in order, a.w[0] with b.w[3] and a.w[1] with b.w[4]. The -na that follows
    // takes index 5, the one after the highest in use, although 0 to 2 are free.
    Mel("createNode transform -n a; createNode transform -n b; addAttr -ln w -at double -m a;"
        "addAttr -ln w -at double -m b; setAttr a.w[0:1] 1 2; connectAttr a.w[0:1] b.w[3:4];"
        "connectAttr -na a.tx b.w; createNode objectSet -n set; connectAttr -na a.iog set.dsm;"
        "connectAttr -na b.iog set.dsm");
    EXPECT_EQ(Mel("getAttr b.w[4]"), "2");
    EXPECT_EQ(PlugNamed("b", "w").elementByLogicalIndex(5).isConnected(), true);
    // An array of one element per instance, named without an index, is the
    // named instance's element.
    MPlugArray Sources;
    MFnDependencyNode Set(NodeNamed("set"));
    ASSERT_TRUE(Set.findPlug("dsm").elementByLogicalIndex(1).connectedTo(Sources, true, false));
    EXPECT_EQ(Sources[0].name(), "b.instObjGroups[0]");
    EXPECT_TRUE(MelFails("connectAttr a.w b.w"));
    EXPECT_TRUE(Said(MayaMessageError, "an array plug needs an element index"));
    // Two sources cannot be paired with three destinations.
    EXPECT_TRUE(MelFails("connectAttr a.w[0:1] b.w[7:9]"));
    EXPECT_TRUE(MelFails("connectAttr a.tx b.w[-1]"));
}

TEST_F(PlugTest, CompoundConnectionsMapChildrenByPosition)
{
    // The child names differ, so ty meets joy as the second of three. The number passes as it is,
    // 5 in internal units, though one side is a length and the other an angle.
    Mel("createNode transform -n a; createNode joint -n j; connectAttr a.t j.jo; setAttr a.t 4 5 6");
    EXPECT_EQ(Number("j", "joy"), 5);
}

TEST_F(PlugTest, ConnectionCyclesFailToReadInsteadOfLooping)
{
    // Both connections are accepted; it is the read that has to notice the loop and fail.
    Mel("createNode transform -n a; createNode transform -n b; connectAttr a.tx b.tx; connectAttr b.tx a.tx");
    double Value;
    EXPECT_FALSE(PlugNamed("a", "tx").getValue(Value));
    EXPECT_TRUE(MelFails("getAttr a.tx"));
}

TEST_F(PlugTest, PlugNamesUseLongNamesElementsAndUnchosenIndices)
{
    Mel("createNode transform -n t; setAttr t.iog[0].og[3].gid 9");
    MPlug Element = PlugNamed("t", "iog").elementByLogicalIndex(0).child(0).elementByLogicalIndex(3);
    EXPECT_EQ(Element.name(), "t.instObjGroups[0].objectGroups[3]");
    EXPECT_EQ(Element.partialName(), "iog[0].og[3]");
    // The array plug itself is named without an index; the unchosen array
    // above it shows [-1].
    EXPECT_EQ(PlugNamed("t", "objectGroups").name(), "t.instObjGroups[-1].objectGroups");
    EXPECT_EQ(PlugNamed("t", "instObjGroups").name(), "t.instObjGroups");
    EXPECT_EQ(Mel("getAttr t.instObjGroups[0].objectGroups[3].objectGroupId"), "9");
}

TEST_F(PlugTest, DataPlugsGiveAndTakeCopies)
{
    Mel("createNode transform -n t; addAttr -ln label -dt string t; setAttr t.label -type \"string\" first;"
        "setAttr t.t 1 2 3");
    MObject Data;
    ASSERT_TRUE(PlugNamed("t", "label").getValue(Data));
    MFnStringData Text(Data);
    EXPECT_EQ(Text.string(), "first");
    // This changes only the object that getValue handed out. The attribute keeps "first" until
    // setValue writes the object back.
    Text.set("changed");
    EXPECT_EQ(Mel("getAttr t.label"), "first");
    ASSERT_TRUE(PlugNamed("t", "label").setValue(Data));
    EXPECT_EQ(Mel("getAttr t.label"), "changed");

    ASSERT_TRUE(PlugNamed("t", "t").getValue(Data));
    double X, Y, Z;
    ASSERT_TRUE(MFnNumericData(Data).getData(X, Y, Z));
    EXPECT_EQ(Z, 3);
    ASSERT_TRUE(PlugNamed("t", "wm").elementByLogicalIndex(0).getValue(Data));
    EXPECT_EQ(MFnMatrixData(Data).matrix()[3][1], 2);
    EXPECT_FALSE(PlugNamed("t", "tx").getValue(Data));
    // The transform has a single instance, so its world matrix array has element 0 and no element
    // 1.
    EXPECT_FALSE(PlugNamed("t", "wm").elementByLogicalIndex(1).getValue(Data));
}
}  // namespace
