#ifndef MAYA_MANIMCONTROL_H
#define MAYA_MANIMCONTROL_H

// The scene's current time and its playback and animation ranges. Every plug
// read in the normal context is the value at the current time; moving the time
// changes what animated plugs give.

#include <maya/MTime.h>

class MAnimControl
{
public:
    static MTime currentTime();
    static MStatus setCurrentTime(const MTime &Time);
    static MTime minTime();
    static MTime maxTime();
    static MStatus setMinTime(const MTime &Time);
    static MStatus setMaxTime(const MTime &Time);
    static MStatus setMinMaxTime(const MTime &Min, const MTime &Max);
    static MTime animationStartTime();
    static MTime animationEndTime();
    static MStatus setAnimationStartTime(const MTime &Time);
    static MStatus setAnimationEndTime(const MTime &Time);
};

#endif
