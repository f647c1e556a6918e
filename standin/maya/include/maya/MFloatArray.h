/*
 * Makes MArray<float> a class of its own, inheriting its constructors.
 */
#ifndef MAYA_MFLOATARRAY_H
#define MAYA_MFLOATARRAY_H

#include <maya/MArray.h>

class MFloatArray : public MArray<float>
{
public:
    using MArray<float>::MArray;
};

#endif
