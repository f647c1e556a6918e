// Constants and names of the TS2 container.

#include "rt/tessom_file_format.h"

#include "rt/tessom_log.h"

// Holds the container's 16 identifying bytes and turns a standard section's index into its display
// name.
const uint8 FileMagicBytes[FileMagicSize] = {0xB8, 0x67, 0xB0, 0xCA, 0xF8, 0x6D, 0xB1, 0x0F,
                                             0x84, 0x72, 0x8C, 0x7E, 0x5E, 0x19, 0x00, 0x1E};

const char *StandardSectionName(int32 SectionIndex)
{
    // Indexed directly by StandardSection, so the order must follow that enum. The strings are
    // static and callers must not free them.
    static const char *const Names[StandardSectionCount] = {
        "0 - StandardMainSection",           "1 - StandardRigidVertexSection",
        "2 - StandardRigidIndexSection",     "3 - StandardDeformableVertexSection",
        "4 - StandardDeformableIndexSection", "5 - StandardTextureSection",
        "6 - StandardDiscardableSection",    "7 - StandardUnloadedSection",
    };
    // Checked before the lookup: 7 is the last valid index, while -1 and 8 get the fallback name.
    if (SectionIndex < 0 || SectionIndex >= StandardSectionCount)
    {
        Log(LogError, LogOriginFileFormat, "%s(%d): SectionIndex %d is out of range [0, %d)", __FILE__, __LINE__,
            SectionIndex, (int32)StandardSectionCount);
        return "(non-standard section)";
    }
    return Names[SectionIndex];
}
