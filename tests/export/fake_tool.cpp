/*
 * Makes and deletes the tool's value records while counting the live ones, so that a leak shows as
 * a nonzero total. Every create and delete function goes through one template pair, which shares
 * the count, the id sequence and the pending failures without locking.
 */
#include "tests/export/fake_tool.h"

#include "export/tessom_tool_values.h"

#include <new>

namespace
{

int LiveValues = 0;
int FailuresPending = 0;
int NextId = 1;

template <typename Value>
Value *NewValue()
{
    // A forced failure takes no id and leaves the count alone: after FailNextFakeToolValues(2),
    // two creations of any kind give null and the third gets the id the first would have had.
    if (FailuresPending > 0)
    {
        --FailuresPending;
        return nullptr;
    }
    Value *Made = new (std::nothrow) Value();
    if (Made)
    {
        Made->Id = NextId++;
        ++LiveValues;
    }
    return Made;
}

template <typename Value>
void DeleteValue(Value *Deleted)
{
    // Null, as a failed creation gives, must not lower the count.
    if (Deleted)
    {
        --LiveValues;
        delete Deleted;
    }
}

} // namespace

int LiveFakeToolValues()
{
    return LiveValues;
}

void CountLiveFakeToolValue(int Change)
{
    LiveValues += Change;
}

void FailNextFakeToolValues(int Count)
{
    // Replaces failures still pending instead of adding to them; 0 cancels them.
    FailuresPending = Count;
}

void RestartFakeToolValueIds()
{
    // Values still alive keep their ids, so new ones can repeat them.
    NextId = 1;
}

ToolMeshValue *NewToolMeshValue(void) { return NewValue<ToolMeshValue>(); }
void DeleteToolMeshValue(ToolMeshValue *Value) { DeleteValue(Value); }
ToolBoneValue *NewToolBoneValue(void) { return NewValue<ToolBoneValue>(); }
void DeleteToolBoneValue(ToolBoneValue *Value) { DeleteValue(Value); }
ToolAttributeValue *NewToolAttributeValue(void) { return NewValue<ToolAttributeValue>(); }
void DeleteToolAttributeValue(ToolAttributeValue *Value) { DeleteValue(Value); }
ToolMaterialValue *NewToolMaterialValue(void) { return NewValue<ToolMaterialValue>(); }
void DeleteToolMaterialValue(ToolMaterialValue *Value) { DeleteValue(Value); }
ToolTextureValue *NewToolTextureValue(void) { return NewValue<ToolTextureValue>(); }
void DeleteToolTextureValue(ToolTextureValue *Value) { DeleteValue(Value); }
ToolAnimationValue *NewToolAnimationValue(void) { return NewValue<ToolAnimationValue>(); }
void DeleteToolAnimationValue(ToolAnimationValue *Value) { DeleteValue(Value); }
