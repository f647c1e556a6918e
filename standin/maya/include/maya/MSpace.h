#ifndef MAYA_MSPACE_H
#define MAYA_MSPACE_H

// The spaces in which transform values are given: kTransform (and kObject)
// is the node's own attribute space, kWorld the scene's.

class MSpace
{
public:
    enum Space
    {
        kInvalid = 0,
        kTransform,
        kPreTransform,
        kPostTransform,
        kWorld,
        kLast
    };
    static const Space kObject = kPreTransform;
};

#endif
