#ifndef TESSOM_SCENE_SETTINGS_H
#define TESSOM_SCENE_SETTINGS_H

// Export settings between their three places: the settings tree of one
// parse, the tool's scene (a record per scene object and category, plus the
// scene-wide records, reached through tessom_tool_records.h) and .tes
// settings files.
//
// The tree: the root "Settings", the file settings, one category per kind of
// scene object with an item per object below it (models with their bones,
// animations with one track group per model and its bones). Each object
// item owns a copy of its category's sheet (a bone: of its model's), loaded
// from the object's own record, and is kept in its node-graph entry. The
// scene's record 6 and a .tes file hold the same bytes: the tree blob of the
// root and its categories (depth 1), nothing else.

#include "rt/tessom_types.h"

struct ExporterDataRecord;
struct MayaExportContext;
struct MemoryArena;
struct SettingsTreeItem;
struct StringTable;
struct ToolNodeGraph;

// Gives an item without a sheet of its own a copy of its effective one, then
// reads the record's bytes (when there is a record holding any) into it,
// bounded by the record's size. A record that does not read whole logs
// "Corrupted settings data encountered" and leaves the values as they were.
// False only when the item is null or has no sheet to hold values.
bool32 LoadItemSettings(MemoryArena *Arena, SettingsTreeItem *Item, ExporterDataRecord *Record);
// The same, then gives the record handle back to the tool.
bool32 LoadItemSettingsAndRelease(MemoryArena *Arena, SettingsTreeItem *Item, ExporterDataRecord *Record);
// Writes the item's own sheet as the record's bytes; nothing when either is
// missing, the item owns no sheet or no buffer can be had.
void StoreItemSettings(SettingsTreeItem *Item, ExporterDataRecord *Record);
void StoreItemSettingsAndRelease(SettingsTreeItem *Item, ExporterDataRecord *Record);
// The same, keeping every value the record held that the item's sheet does
// not define (WriteRequesterOver): a sheet of fewer definitions than the
// record's (the bone sheet over a bone's record, which the tree writes with
// its model's sheet) changes its own values and loses none of the others.
void UpdateItemSettings(SettingsTreeItem *Item, ExporterDataRecord *Record);

// The root of the whole tree, in Arena, every item loaded from the scene's
// records: objects from their own (defaults when they have none), then the
// root and the categories from the settings-tree record. Null when any item
// or sheet of it cannot be had (what was made stays in the arena).
SettingsTreeItem *BuildSettingsTreeFromScene(StringTable *Strings, ToolNodeGraph *Graph,
                                             MayaExportContext *ToolContext, MemoryArena *Arena);
// Stores every item back into its record (creating records that are
// missing), then the root and the categories into the settings-tree record.
// A null root stores nothing.
void StoreSettingsTreeInScene(SettingsTreeItem *Root, ToolNodeGraph *Graph, MayaExportContext *ToolContext);

// Writes the root and its categories as a .tes file, replacing the file.
// False, logged, when no buffer can be had or the file cannot be written
// whole.
bool32 SaveSettingsFile(SettingsTreeItem *Root, const char *FileName);
// Reads a .tes file into the root and its categories and hands each
// category's values down to its objects, except where an object's value is
// locked. False, logged, and the tree unchanged, when the file cannot be
// opened, allocated for or read whole, or does not hold a whole settings
// tree (empty, short, a bad magic or sizes that run past its end).
bool32 LoadSettingsFile(SettingsTreeItem *Root, const char *FileName);

#endif
