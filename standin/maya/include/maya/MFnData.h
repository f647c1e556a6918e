#ifndef MAYA_MFNDATA_H
#define MAYA_MFNDATA_H

// Base of the data function sets and the kinds of typed attribute data.

#include <maya/MFnBase.h>

class MFnData : public MFnBase
{
public:
    enum Type
    {
        kInvalid = 0,
        kNumeric,
        kPlugin,
        kPluginGeometry,
        kString,
        kMatrix,
        kStringArray,
        kDoubleArray,
        kIntArray,
        kPointArray,
        kVectorArray,
        kComponentList,
        kMesh,
        kLast
    };

    MFnData() {}
    MFnData(const MObject &Data, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kData; }
};

#endif
