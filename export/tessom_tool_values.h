#ifndef TESSOM_TOOL_VALUES_H
#define TESSOM_TOOL_VALUES_H

// The front end's values carried by the tool node graph's entries: what the
// tool itself needs to find the object an entry stands for. The exporter
// core only creates and destroys them, with their entries; the front end
// defines the records and implements these operations (plain functions, no
// table of virtual operations). Each New... gives a value in its default
// state, or null when memory runs out; each Delete... accepts null.

struct ToolMeshValue;
struct ToolBoneValue;
struct ToolAttributeValue;
struct ToolMaterialValue;
struct ToolTextureValue;
struct ToolAnimationValue;

ToolMeshValue *NewToolMeshValue(void);
void DeleteToolMeshValue(ToolMeshValue *Value);
ToolBoneValue *NewToolBoneValue(void);
void DeleteToolBoneValue(ToolBoneValue *Value);
ToolAttributeValue *NewToolAttributeValue(void);
void DeleteToolAttributeValue(ToolAttributeValue *Value);
ToolMaterialValue *NewToolMaterialValue(void);
void DeleteToolMaterialValue(ToolMaterialValue *Value);
ToolTextureValue *NewToolTextureValue(void);
void DeleteToolTextureValue(ToolTextureValue *Value);
ToolAnimationValue *NewToolAnimationValue(void);
void DeleteToolAnimationValue(ToolAnimationValue *Value);

#endif
