#ifndef MAYA_MFNWEIGHTGEOMETRYFILTER_H
#define MAYA_MFNWEIGHTGEOMETRYFILTER_H

// Function set of deformers with one weight per deformed part
// (weightList[geometry].weights[part], 1 where none is stored).

#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFnGeometryFilter.h>

class MFnWeightGeometryFilter : public MFnGeometryFilter
{
public:
    MFnWeightGeometryFilter() {}
    MFnWeightGeometryFilter(const MObject &Deformer, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kWeightGeometryFilt; }
    // The weights of the component's parts (of every vertex when the
    // component is null), for the geometry of the path's shape.
    MStatus getWeights(const MDagPath &Path, const MObject &Components, MFloatArray &Weights) const;
    MStatus getWeights(unsigned GeometryIndex, const MObject &Components, MFloatArray &Weights) const;
};

#endif
