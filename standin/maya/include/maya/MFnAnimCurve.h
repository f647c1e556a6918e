#ifndef MAYA_MFNANIMCURVE_H
#define MAYA_MFNANIMCURVE_H

// Animation curves (animCurveTL, TA, TU, TT and the driven UL, UA, UU): keys
// of time (or input) and value with in and out tangents, evaluated as Maya
// evaluates them (see standin/maya/README.md). Values are in internal units
// (centimetres, radians, seconds).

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
        kAnimCurveUA,
        kAnimCurveUL,
        kAnimCurveUT,
        kAnimCurveUU,
        kAnimCurveUnknown
    };
    // Tangent kinds. Global takes the curve's tangent type; smooth is the
    // spline tangent. Scene files number them differently (1 fixed, 2 linear,
    // 3 flat, 5 step, 9 spline, 10 clamped, 16 plateau, 17 stepnext, 18 auto).
    enum TangentType
    {
        kTangentGlobal = 0,
        kTangentFixed,
        kTangentLinear,
        kTangentFlat,
        kTangentSmooth,
        kTangentStep,
        kTangentSlow,
        kTangentFast,
        kTangentClamped,
        kTangentPlateau,
        kTangentStepNext,
        kTangentAuto
    };

    MFnAnimCurve() {}
    MFnAnimCurve(const MObject &Curve, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kAnimCurve; }

    // A new curve of the kind that suits the plug (TL for lengths, TA for
    // angles, TT for times, TU otherwise) connected to drive it.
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
