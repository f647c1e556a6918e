/*
 * Gives arrays of DAG paths their whole behaviour from MArray, constructors included.
 */
#ifndef MAYA_MDAGPATHARRAY_H
#define MAYA_MDAGPATHARRAY_H

#include <maya/MArray.h>
#include <maya/MDagPath.h>

class MDagPathArray : public MArray<MDagPath>
{
public:
    using MArray<MDagPath>::MArray;
};

#endif
