#ifndef TESSOM_SETTINGS_DEFINITIONS_H
#define TESSOM_SETTINGS_DEFINITIONS_H

// Every export setting, defined in code: the nine property sheets of the
// settings tree. Setting ids are the keys by which the export reads settings
// and by which values are stored and travel; labels are what the settings
// window shows and what scripts match; the order of definition is the order
// of the controls and of the records in every blob.

#include "shared/tessom_requester.h"

struct MemoryArena;

enum SettingsSheetId
{
    RootSettingsId = 1,
    FileSettingsId = 69,
    TextureSettingsId = 10,
    MaterialSettingsId = 9,
    MeshSettingsId = 6,
    ModelSettingsId = 17,
    AnimationSettingsId = 4,
    BoneAnimationSettingsId = 65,
    BoneSettingsId = 17
};

// The section-placement combos of the file sheet: the choice list of combo n
// has id n + PlacementChoiceListOffset; choice DefaultPlacementChoiceId keeps
// the format's own placement, choice SectionChoiceBase + s puts the data into
// section s (0 .. 7).
enum
{
    PlacementChoiceListOffset = 0x8000,
    DefaultPlacementChoiceId = 124,
    SectionChoiceBase = 0x20000
};

// Each builds a new top-level sheet (no parent) in Arena with its defaults;
// null when the arena gives no memory for the sheet itself (a property the
// arena refuses is left out).
Requester *DefineRootSettings(MemoryArena *Arena);
Requester *DefineFileSettings(MemoryArena *Arena);
Requester *DefineTextureSettings(MemoryArena *Arena);
Requester *DefineMaterialSettings(MemoryArena *Arena);
Requester *DefineMeshSettings(MemoryArena *Arena);
Requester *DefineModelSettings(MemoryArena *Arena);
Requester *DefineAnimationSettings(MemoryArena *Arena);
Requester *DefineBoneAnimationSettings(MemoryArena *Arena);
Requester *DefineBoneSettings(MemoryArena *Arena);

// The shared blocks, appended to the sheet given.
// 75 "Include reference in export", 2 "Include data in export" (enabled by
// 75), 66 "Include art tool specific data", separator 80.
void AddIncludeSettings(Requester *Sheet);
// 66 "Include art tool specific data" alone.
void AddIncludeArtToolDataSetting(Requester *Sheet);
// 97 "Move to Origin" with MoveToOriginHelp, then its six axes 167 .. 172.
void AddMoveToOriginSettings(Requester *Sheet, const char *MoveToOriginHelp);
// The curve-fitting block 68 .. 61 of the animation sheets.
void AddCurveFittingSettings(Requester *Sheet);
// The six root-motion tolerances 158 .. 163.
void AddRootMotionTolerances(Requester *Choice);
// Gives Combo its own choice list 23 "Compression Types" with the 21 texture
// formats; the four Pelk choices hold "Compression" (24) and "Compress in YUV
// space" (106, on when YuvDefault). Selects nothing.
void AddTextureFormatChoices(MemoryArena *Arena, RequesterProperty *Combo, bool32 YuvDefault);
// A combo Id with choice list Id + 0x8000: "(allow default placement)"
// (selected), then one choice per file section.
void AddSectionPlacementSetting(MemoryArena *Arena, Requester *Sheet, uint32 Id, const char *Name);

#endif
