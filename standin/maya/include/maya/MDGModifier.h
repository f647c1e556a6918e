#ifndef MAYA_MDGMODIFIER_H
#define MAYA_MDGMODIFIER_H

// Queued connection changes, carried out by doIt in the order they were
// queued. doIt stops at the first change that fails.

#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include <vector>

class MDGModifier
{
public:
    MDGModifier() {}
    virtual ~MDGModifier() {}

    MStatus connect(const MPlug &Source, const MPlug &Destination);
    MStatus disconnect(const MPlug &Source, const MPlug &Destination);
    MStatus doIt();

private:
    struct Change
    {
        MPlug Source, Destination;
        bool Connect;
    };
    std::vector<Change> Changes;
};

#endif
