/*
 * Gives the array template a named class for strings, inheriting its constructors.
 */
#ifndef MAYA_MSTRINGARRAY_H
#define MAYA_MSTRINGARRAY_H

#include <maya/MArray.h>
#include <maya/MString.h>

class MStringArray : public MArray<MString>
{
public:
    using MArray<MString>::MArray;
};

#endif
