#ifndef MAYA_MFN_H
#define MAYA_MFN_H

// The kinds of host objects (nodes, attributes, data, components). Code names
// them only by these names: their numbers are this host's own.

class MFn
{
public:
    enum Type
    {
#define MFN_TYPE(Name, Parent) Name,
#include <maya/MFnTypeList.h>
#undef MFN_TYPE
        kLast
    };
};

#endif
