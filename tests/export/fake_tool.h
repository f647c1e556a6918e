#ifndef TESSOM_TESTS_FAKE_TOOL_H
#define TESSOM_TESTS_FAKE_TOOL_H

// A tool front end for the exporter core's tests: the front-end values of
// the node graph's entries are plain records that count how many are alive,
// and the next value creations can be made to fail.

struct ToolValueRecord
{
    int Id;
};
struct ToolMeshValue : ToolValueRecord
{
};
struct ToolBoneValue : ToolValueRecord
{
};
struct ToolAttributeValue : ToolValueRecord
{
};
struct ToolMaterialValue : ToolValueRecord
{
};
struct ToolTextureValue : ToolValueRecord
{
};
struct ToolAnimationValue : ToolValueRecord
{
};

// Values made and not yet deleted.
int LiveFakeToolValues();
// The next Count value creations give null.
void FailNextFakeToolValues(int Count);

#endif
