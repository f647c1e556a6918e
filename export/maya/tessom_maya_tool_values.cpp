// The Maya values of the node graph's entries, made and freed with them.

#include "export/maya/tessom_maya_tool_values.h"

#include "export/tessom_tool_values.h"

#include <new>

// Allocates and frees the per-kind Maya values where their full types are known, so that the Maya
// objects inside are constructed and destroyed with them. Each New function returns null when
// memory runs out, and its result goes back to the Delete function of the same kind.
ToolMeshValue *NewToolMeshValue(void)
{
    return new (std::nothrow) ToolMeshValue();
}

// Null is allowed, since delete ignores it.
void DeleteToolMeshValue(ToolMeshValue *Value)
{
    delete Value;
}

ToolBoneValue *NewToolBoneValue(void)
{
    return new (std::nothrow) ToolBoneValue();
}

void DeleteToolBoneValue(ToolBoneValue *Value)
{
    delete Value;
}

ToolAttributeValue *NewToolAttributeValue(void)
{
    return new (std::nothrow) ToolAttributeValue();
}

void DeleteToolAttributeValue(ToolAttributeValue *Value)
{
    delete Value;
}

ToolMaterialValue *NewToolMaterialValue(void)
{
    return new (std::nothrow) ToolMaterialValue();
}

void DeleteToolMaterialValue(ToolMaterialValue *Value)
{
    delete Value;
}

ToolTextureValue *NewToolTextureValue(void)
{
    return new (std::nothrow) ToolTextureValue();
}

void DeleteToolTextureValue(ToolTextureValue *Value)
{
    delete Value;
}

ToolAnimationValue *NewToolAnimationValue(void)
{
    return new (std::nothrow) ToolAnimationValue();
}

void DeleteToolAnimationValue(ToolAnimationValue *Value)
{
    delete Value;
}
