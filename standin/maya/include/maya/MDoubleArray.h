/*
 * Makes MArray<double> a class of its own, inheriting its constructors.
 */
#ifndef MAYA_MDOUBLEARRAY_H
#define MAYA_MDOUBLEARRAY_H

#include <maya/MArray.h>

class MDoubleArray : public MArray<double>
{
public:
    using MArray<double>::MArray;
};

#endif
