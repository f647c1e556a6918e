#ifndef WIN32_TESSOM_EXPORT_OPERATIONS_H
#define WIN32_TESSOM_EXPORT_OPERATIONS_H

// The export of one tool scene to one TS2 file under a progress window,
// guarded so that no exception raised while the window is open reaches the
// host.

#include "rt/tessom_types.h"
#include "standin/win32/windows.h"

struct CastingParameters;
struct MayaExportContext;
struct ToolNodeGraph;

// Shown in the notification box when an operation is ended by an exception.
extern const char FatalErrorNotice[];

// Parses the scene, loads SettingsFileName when given, lets the user edit
// the settings when ShowInterface, then builds the file data under a
// progress window and writes FileName. True only when the file was written;
// a cancel, a failed build or write, or an exception give false and leave
// an existing file of that name as it was, and neither temporary nor partial
// files behind (the file builder writes beside the target and moves the
// file onto it once whole).
bool32 ExportSceneToFile(MayaExportContext *ToolContext, HWND Parent, const char *FileName, bool32 ShowInterface,
                         const char *SettingsFileName);

// Casts the low-resolution graph's meshes from the high-resolution graph's
// under a progress window ("Tessom is Normal Casting") that closes by itself
// when the parameters ask for it. True when the cast ran to its end without
// being cancelled; an exception gives false after the fatal-error notice.
bool32 RunNormalCasting(MayaExportContext *ToolContext, HWND Parent, ToolNodeGraph *LowRes, ToolNodeGraph *HighRes,
                        const CastingParameters *Parameters);

#endif
