/*
 * Gives the array template a named class for unsigned integers, inheriting its constructors.
 */
#ifndef MAYA_MUINTARRAY_H
#define MAYA_MUINTARRAY_H

#include <maya/MArray.h>

class MUintArray : public MArray<unsigned>
{
public:
    using MArray<unsigned>::MArray;
};

#endif
