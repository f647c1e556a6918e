#ifndef WIN32_TESSOM_LOGO_H
#define WIN32_TESSOM_LOGO_H

// The vector logo that the progress window animates: 100 cubic Bezier
// segments in the unit square (y downwards), drawn scaled into a rectangle
// whose width / height is LogoAspectRatio.

#include "rt/tessom_types.h"
#include "standin/win32/windows.h"

struct LogoPoint
{
    real32 X;
    real32 Y;
};

struct LogoSegmentPoints
{
    LogoPoint Points[4];
};

int32 LogoSegmentCount(void);
// The segment's four points; segment 0 for an index outside 0 .. 99.
const LogoSegmentPoints &LogoSegment(int32 Index);
real32 LogoAspectRatio(void);

// Draws segments 0 .. Count - 1 with the selected pen, each point mapped to
// left + round(width x x), top + round(height x y) with the products taken
// as 32-bit reals; indices past the last segment draw segment 0.
void DrawBezierOutline(HDC Context, RECT Rect, int32 Count);

#endif
