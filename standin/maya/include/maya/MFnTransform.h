#ifndef MAYA_MFNTRANSFORM_H
#define MAYA_MFNTRANSFORM_H

// Function set of transforms. A transform's local matrix, for row vectors:
//   SP^-1 * S * SH * SP * ST * RP^-1 * RA * R * RP * RT * T
// with the scale pivot SP, scale S, shear SH, scale pivot translation ST,
// rotate pivot RP, rotate axis RA, rotation R (in its rotate order), rotate
// pivot translation RT and translation T. Values in kTransform space are the
// node's attributes; kWorld gives points in the scene's space.

#include <maya/MEulerRotation.h>
#include <maya/MFnDagNode.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MVector.h>

class MFnTransform : public MFnDagNode
{
public:
    MFnTransform() {}
    MFnTransform(const MObject &Node, MStatus *ReturnStatus = nullptr);
    MFnTransform(const MDagPath &Path, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kTransform; }

    MObject create(const MObject &Parent = MObject::kNullObj, MStatus *ReturnStatus = nullptr);

    MVector getTranslation(MSpace::Space Space, MStatus *ReturnStatus = nullptr) const;
    MStatus setTranslation(const MVector &Translation, MSpace::Space Space);
    MStatus getRotation(MEulerRotation &Rotation) const;
    MStatus setRotation(const MEulerRotation &Rotation);
    MEulerRotation::RotationOrder rotationOrder(MStatus *ReturnStatus = nullptr) const;
    MStatus getScale(double Scale[3]) const;
    MStatus setScale(const double Scale[3]);
    MStatus getShear(double Shear[3]) const;
    MStatus setShear(const double Shear[3]);
    // The rotate pivot: the attribute (kTransform) or the pivot point's
    // position in the world (kWorld).
    MPoint rotatePivot(MSpace::Space Space, MStatus *ReturnStatus = nullptr) const;
    MStatus setRotatePivot(const MPoint &Pivot, MSpace::Space Space, bool Balance = true);
    MPoint scalePivot(MSpace::Space Space, MStatus *ReturnStatus = nullptr) const;
    MStatus setScalePivot(const MPoint &Pivot, MSpace::Space Space, bool Balance = true);
    MVector rotatePivotTranslation(MSpace::Space Space, MStatus *ReturnStatus = nullptr) const;
    MVector scalePivotTranslation(MSpace::Space Space, MStatus *ReturnStatus = nullptr) const;
};

#endif
