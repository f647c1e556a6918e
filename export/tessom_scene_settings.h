#ifndef TESSOM_SCENE_SETTINGS_H
#define TESSOM_SCENE_SETTINGS_H

// The settings tree of one parse, built from the node graph: the root
// "Settings", the file settings, one category per kind of scene object with
// an item per object below it (models with their bones, animations with one
// track group per model and its bones). Each object item owns a copy of its
// category's sheet (a bone: of its model's), which it keeps in its
// node-graph entry. Scene nodes keep no settings records yet, so every item
// starts from the definitions' defaults and nothing is stored back.

#include "rt/tessom_types.h"

struct MayaExportContext;
struct MemoryArena;
struct SettingsTreeItem;
struct StringTable;
struct ToolNodeGraph;

// The root of the whole tree, in Arena; null when any item or sheet of it
// cannot be had (what was made stays in the arena).
SettingsTreeItem *BuildSettingsTreeFromScene(StringTable *Strings, ToolNodeGraph *Graph,
                                             MayaExportContext *ToolContext, MemoryArena *Arena);
// Hands every item's settings back to the scene.
void StoreSettingsTreeInScene(SettingsTreeItem *Root, ToolNodeGraph *Graph, MayaExportContext *ToolContext);
// Reads a settings file (the top of a tree) into the tree and hands each
// category's values down to its objects, respecting locks. False, logged,
// when the file cannot be opened, allocated for or read whole.
bool32 LoadSettingsFile(SettingsTreeItem *Root, const char *FileName);

#endif
