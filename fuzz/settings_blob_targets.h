#ifndef SETTINGS_BLOB_TARGETS_H
#define SETTINGS_BLOB_TARGETS_H

// What the settings blob fuzzer reads into: one of the nine sheets, or a
// settings tree shaped like a scene's. An input's first byte picks the
// target; the rest is the blob.

#include "export/tessom_settings_definitions.h"
#include "export/tessom_settings_tree.h"

enum
{
    SheetTargetCount = 9,
    TreeTarget = SheetTargetCount,
    TargetCount = SheetTargetCount + 1
};

inline Requester *DefineTargetSheet(MemoryArena *Arena, uint32 Target)
{
    typedef Requester *DefineFunction(MemoryArena *);
    static DefineFunction *const Defines[SheetTargetCount] = {
        DefineRootSettings,  DefineFileSettings,      DefineTextureSettings,
        DefineMaterialSettings, DefineMeshSettings,   DefineModelSettings,
        DefineAnimationSettings, DefineBoneAnimationSettings, DefineBoneSettings};
    return Defines[Target % SheetTargetCount](Arena);
}

// Root, its six categories, one object below each, a bone below the model
// and a track group with a bone below the animation.
inline SettingsTreeItem *BuildTargetTree(MemoryArena *Arena)
{
    SettingsTreeItem *Root = NewSettingsTreeItem(Arena, "Settings", nullptr, DefineRootSettings(Arena));
    NewSettingsTreeItem(Arena, "File", Root, DefineFileSettings(Arena));
    SettingsTreeItem *Category = nullptr;
    Category = NewSettingsTreeItem(Arena, "Textures", Root, DefineTextureSettings(Arena));
    NewSettingsTreeItem(Arena, "Texture", Category, DefineTextureSettings(Arena));
    Category = NewSettingsTreeItem(Arena, "Materials", Root, DefineMaterialSettings(Arena));
    NewSettingsTreeItem(Arena, "Material", Category, DefineMaterialSettings(Arena));
    Category = NewSettingsTreeItem(Arena, "Meshes", Root, DefineMeshSettings(Arena));
    NewSettingsTreeItem(Arena, "Mesh", Category, DefineMeshSettings(Arena));
    Category = NewSettingsTreeItem(Arena, "Models", Root, DefineModelSettings(Arena));
    SettingsTreeItem *Model = NewSettingsTreeItem(Arena, "Model", Category, DefineModelSettings(Arena));
    NewSettingsTreeItem(Arena, "Bone", Model, DefineModelSettings(Arena));
    Category = NewSettingsTreeItem(Arena, "Animations", Root, DefineAnimationSettings(Arena));
    SettingsTreeItem *Animation = NewSettingsTreeItem(Arena, "Animation", Category, DefineAnimationSettings(Arena));
    SettingsTreeItem *TrackGroup = NewSettingsTreeItem(Arena, "Model", Animation, DefineAnimationSettings(Arena));
    NewSettingsTreeItem(Arena, "Bone", TrackGroup, DefineBoneAnimationSettings(Arena));
    return Root;
}

// Deep enough to reach every item of the target tree.
enum
{
    TargetTreeDepth = 4
};

#endif
