/*
 * Gives the array template a named class for points, inheriting its constructors.
 */
#ifndef MAYA_MPOINTARRAY_H
#define MAYA_MPOINTARRAY_H

#include <maya/MArray.h>
#include <maya/MPoint.h>

class MPointArray : public MArray<MPoint>
{
public:
    using MArray<MPoint>::MArray;
};

#endif
