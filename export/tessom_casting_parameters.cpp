// The parameters of a cast: their defaults, their log and the names of the
// output formats.

#include "export/tessom_downcast.h"

#include "export/tessom_casting_records.h"
#include "rt/tessom_string.h"
#include "shared/win32/win32_tessom_progress_window.h"

#include <cfloat>

namespace
{

// Supplies the starting values of a casting run's parameters, turns bump format text into its enum
// value, and writes the parameters to the progress window. A caller first fills the record with
// InitCastingParameters, which overwrites everything in it, and then applies its own choices;
// ParseBumpFormat can turn a textual choice into BumpFormat. LogCastingParameters only reads the
// finished record, using the small helpers here to show switched-off lists and unbounded ray
// limits as words. The functions share no mutable state.
const char *YesNo(bool32 Value)
{
    return Value ? "yes" : "no";
}

// A count of zero or less prints as disabled without reading Names, so Names may be null then. A
// null entry within the count prints as an empty quoted name.
void LogNameList(ProgressWindow *Window, const char *Title, int32 Count, const char *const *Names)
{
    if (Count <= 0)
    {
        ProgressPrintf(Window, "  %s: (disabled)", Title);
        return;
    }
    ProgressPrintf(Window, "  %s:", Title);
    for (int32 Index = 0; Index < Count; ++Index)
    {
        ProgressPrintf(Window, "    %d: \"%s\"", Index, TextOr(Names[Index], ""));
    }
}

void LogRayLimit(ProgressWindow *Window, const char *Name, real32 Value, real32 None)
{
    // Exact comparison is sound here because None is an assigned sentinel, not a computed value.
    // The sentinel differs by side: -FLT_MAX for a floor, FLT_MAX for a ceiling.
    if (Value == None)
    {
        ProgressPrintf(Window, "  %s: none", Name);
    }
    else
    {
        ProgressPrintf(Window, "  %s: %f", Name, (real64)Value);
    }
}

} // namespace

// Returns literals that need no freeing. These are display names, not the spellings
// ParseBumpFormat takes: "Bump map" does not parse, "bumpMap" does.
const char *BumpFormatName(int32 Format)
{
    switch (Format)
    {
    case ObjectSpaceNormalMap: return "Object-space Normal Map";
    case TangentSpaceNormalMap: return "Tangent-space Normal Map";
    case BumpMap: return "Bump map";
    default: return "(unknown)";
    }
}

// Accepts a long or a short spelling, so "tangent" and "tangentSpaceNormalMap" give the same
// value. Null or unmatched text returns false and leaves Format untouched, so a default set
// beforehand survives.
bool32 ParseBumpFormat(const char *Text, int32 *Format)
{
    struct Name
    {
        const char *Long;
        const char *Short;
        int32 Format;
    };
    static const Name Names[] = {{"objectSpaceNormalMap", "object", ObjectSpaceNormalMap},
                                 {"tangentSpaceNormalMap", "tangent", TangentSpaceNormalMap},
                                 {"bumpMap", "bump", BumpMap}};
    for (const Name &Each : Names)
    {
        if (Text && (StringsAreEqualLowercase(Text, Each.Long) || StringsAreEqualLowercase(Text, Each.Short)))
        {
            *Format = Each.Format;
            return true;
        }
    }
    return false;
}

void InitCastingParameters(CastingParameters *Parameters)
{
    // The infinite-like bounds are the very values LogCastingParameters compares against to print
    // "none".
    const CastRayRules DefaultRay = {1, -FLT_MAX, FLT_MAX, 1, 0};
    *Parameters = CastingParameters{};
    Parameters->Supersampling = 1;
    // Only the first component is set, giving the plane {1, 0, 0, 0}; it is merely a starting
    // value, as Mirror stays zero from the clearing above.
    Parameters->MirrorPlane[0] = 1;
    Parameters->DefaultWidth = 512;
    Parameters->DefaultHeight = 512;
    // Suffix and Extension point at literals, so they must not be freed or written through. The
    // extension carries no dot because forming a destination adds it: "maps/wall.png" becomes
    // "maps/wall_TessomCast.tga".
    Parameters->Suffix = "_TessomCast";
    Parameters->Extension = "tga";
    Parameters->UseRayNormalForMisses = 1;
    Parameters->FillUncastPixels = 1;
    Parameters->BumpFormat = TangentSpaceNormalMap;
    Parameters->BumpHeight = 1.0f;
    Parameters->UMultiplier = 1.0f;
    Parameters->VMultiplier = 1.0f;
    Parameters->NMultiplier = 1.0f;
    Parameters->AllowFallback = 1;
    Parameters->PrimaryRay = DefaultRay;
    // Equal rules make FallbackRayCanHelp false, so AllowFallback has no effect until one of the
    // two rays is changed.
    Parameters->FallbackRay = DefaultRay;
}

void LogCastingParameters(const CastingParameters *P, ProgressWindow *Window)
{
    ProgressPrintf(Window, "Parameters:");
    ProgressPrintf(Window, "  Debugging: %s", TextOr(P->DebugDirectory, "(disabled)"));
    ProgressPrintf(Window, "  Custom Filename Attribute: %s", TextOr(P->FilenameAttribute, "(disabled)"));
    ProgressPrintf(Window, "  Overwrite files without asking: %s", YesNo(P->OverwriteWithoutAsking));
    ProgressPrintf(Window, "  Supersampling: %d", P->Supersampling);
    ProgressPrintf(Window, "  Cast alpha-channels: %s", YesNo(P->CastAlpha));
    LogNameList(Window, "Channel restrictions", P->ChannelCount, P->Channels);
    LogNameList(Window, "Material restrictions", P->MaterialCount, P->Materials);
    if (P->Mirror)
    {
        ProgressPrintf(Window, "  Mirroring: planar, {%f, %f, %f, %f}", (real64)P->MirrorPlane[0],
                       (real64)P->MirrorPlane[1], (real64)P->MirrorPlane[2], (real64)P->MirrorPlane[3]);
    }
    else
    {
        ProgressPrintf(Window, "  Mirroring: none");
    }
    ProgressPrintf(Window, "  Default output width: %d", P->DefaultWidth);
    ProgressPrintf(Window, "  Default output height: %d", P->DefaultHeight);
    ProgressPrintf(Window, "  Default filename suffix: %s", TextOr(P->Suffix, ""));
    ProgressPrintf(Window, "  Substitute ray normal for misses: %s", YesNo(P->UseRayNormalForMisses));
    ProgressPrintf(Window, "  Fill uncast pixels: %s", YesNo(P->FillUncastPixels));
    ProgressPrintf(Window, "  Bump format: %s", BumpFormatName(P->BumpFormat));
    ProgressPrintf(Window, "  High-res bump height: %f", (real64)P->BumpHeight);
    ProgressPrintf(Window, "  Wrap low-res UVs: %s", YesNo(P->WrapUVs));
    ProgressPrintf(Window, "  Bump map channel name: %s", TextOr(P->BumpMapChannelName, "(default)"));
    ProgressPrintf(Window, "  Allow fallback casting: %s", YesNo(P->AllowFallback));
    // The ray lines from here to the ceiling describe PrimaryRay.
    ProgressPrintf(Window, "  Use absolute value: %s", YesNo(P->PrimaryRay.UseAbsoluteValue));
    ProgressPrintf(Window, "  Pick: %s", P->PrimaryRay.PickClosest ? "closest" : "farthest");
    ProgressPrintf(Window, "  Allow front-facing: %s", YesNo(P->PrimaryRay.AllowFrontFacing));
    LogRayLimit(Window, "Floor", P->PrimaryRay.Floor, -FLT_MAX);
    LogRayLimit(Window, "Ceiling", P->PrimaryRay.Ceiling, FLT_MAX);
    ProgressPrintf(Window, "  UMultiplier: %f", (real64)P->UMultiplier);
    ProgressPrintf(Window, "  VMultiplier: %f", (real64)P->VMultiplier);
    ProgressPrintf(Window, "  NMultiplier: %f", (real64)P->NMultiplier);
}
