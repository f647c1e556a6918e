#ifndef MAYA_MFNANIMCURVE_H
#define MAYA_MFNANIMCURVE_H

// Animation curves (animCurveTL, animCurveTA, animCurveTU): keys of time and
// value with in and out tangent types, evaluated with cubic Hermite segments.
// Before the first key and after the last the curve keeps the end value.
// Values are in internal units (centimetres, radians).

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MTime.h>

class MFnAnimCurve : public MFnDependencyNode
{
public:
    enum AnimCurveType
    {
        kAnimCurveTA = 0,
        kAnimCurveTL,
        kAnimCurveTT,
        kAnimCurveTU,
        kAnimCurveUnknown
    };
    // Tangent kinds; the numbers are those of keyTanInType and keyTanOutType
    // in scene files. Global means smooth.
    enum TangentType
    {
        kTangentGlobal = 0,
        kTangentSmooth = 1,
        kTangentLinear = 2,
        kTangentFlat = 3,
        kTangentStep = 4,
        kTangentClamped = 5
    };

    MFnAnimCurve() {}
    MFnAnimCurve(const MObject &Curve, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kAnimCurve; }

    // A new curve of the kind that suits the plug (TL for lengths, TA for
    // angles, TU otherwise) connected to drive it.
    MObject create(MPlug &Plug, MStatus *ReturnStatus = nullptr);
    // A new unconnected curve of that kind.
    MObject create(AnimCurveType CurveType, MStatus *ReturnStatus = nullptr);
    AnimCurveType animCurveType(MStatus *ReturnStatus = nullptr) const;

    unsigned numKeys(MStatus *ReturnStatus = nullptr) const;
    // Adds a key (replacing one at the same time); gives its index in time
    // order.
    unsigned addKey(const MTime &Time, double Value, TangentType InType = kTangentGlobal,
                    TangentType OutType = kTangentGlobal, MStatus *ReturnStatus = nullptr);
    MTime time(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    double value(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    TangentType inTangentType(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    TangentType outTangentType(unsigned Index, MStatus *ReturnStatus = nullptr) const;
    MStatus evaluate(const MTime &Time, double &Value) const;
};

#endif
