/*
 * Creates matrix attributes in float or double precision, double unless the caller chooses.
 */
#ifndef MAYA_MFNMATRIXATTRIBUTE_H
#define MAYA_MFNMATRIXATTRIBUTE_H

// Matrix attributes; their values read as matrix data objects.

#include <maya/MFnAttribute.h>

class MFnMatrixAttribute : public MFnAttribute
{
public:
    // Inside this class a plain Type means this enum, so type() has to spell out MFn::Type.
    enum Type
    {
        kFloat = 0,
        kDouble
    };

    MFnMatrixAttribute() {}
    MFnMatrixAttribute(const MObject &Attribute, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kMatrixAttribute; }

    MObject create(const MString &LongName, const MString &ShortName, Type MatrixType = kDouble,
                   MStatus *ReturnStatus = nullptr);
};

#endif
