/*
 * A distinct class, so headers can forward-declare it; MArray<int> supplies the constructors.
 */
#ifndef MAYA_MINTARRAY_H
#define MAYA_MINTARRAY_H

#include <maya/MArray.h>

class MIntArray : public MArray<int>
{
public:
    using MArray<int>::MArray;
};

#endif
