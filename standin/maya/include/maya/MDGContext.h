#ifndef MAYA_MDGCONTEXT_H
#define MAYA_MDGCONTEXT_H

// The context of a plug read: the normal context reads at the scene's
// current time, a timed context at its own time.

#include <maya/MTime.h>

class MDGContext
{
public:
    MDGContext() : Timed(false), Time(0, MTime::kSeconds) {}
    explicit MDGContext(const MTime &Time) : Timed(true), Time(Time) {}

    bool isNormal() const { return !Timed; }
    MStatus getTime(MTime &Result) const;

    static MDGContext fsNormal;

private:
    bool Timed;
    MTime Time;
};

#endif
