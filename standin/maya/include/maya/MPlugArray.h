/*
 * Gives the array template a named class for plugs, inheriting its constructors.
 */
#ifndef MAYA_MPLUGARRAY_H
#define MAYA_MPLUGARRAY_H

#include <maya/MArray.h>
#include <maya/MPlug.h>

class MPlugArray : public MArray<MPlug>
{
public:
    using MArray<MPlug>::MArray;
};

#endif
