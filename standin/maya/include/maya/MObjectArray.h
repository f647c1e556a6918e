/*
 * Inherits its constructors from MArray<MObject>; held handles keep their records alive.
 */
#ifndef MAYA_MOBJECTARRAY_H
#define MAYA_MOBJECTARRAY_H

#include <maya/MArray.h>
#include <maya/MObject.h>

class MObjectArray : public MArray<MObject>
{
public:
    using MArray<MObject>::MArray;
};

#endif
