/*
 * Wraps a matrix in a data object: create makes the object, matrix reads it and set replaces its
 * value.
 */
#ifndef MAYA_MFNMATRIXDATA_H
#define MAYA_MFNMATRIXDATA_H

#include <maya/MFnData.h>
#include <maya/MMatrix.h>

class MFnMatrixData : public MFnData
{
public:
    MFnMatrixData() {}
    MFnMatrixData(const MObject &Data, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kMatrixData; }

    MObject create(const MMatrix &Matrix, MStatus *ReturnStatus = nullptr);
    MObject create(MStatus *ReturnStatus = nullptr);
    /* The matrix comes back by value; changing it does not reach the data object until it is
       passed to set. */
    MMatrix matrix(MStatus *ReturnStatus = nullptr) const;
    MStatus set(const MMatrix &Matrix);
};

#endif
