#ifndef MAYA_MFNIKJOINT_H
#define MAYA_MFNIKJOINT_H

// Function set of joints. A joint's local matrix, for row vectors:
//   S * RA * R * JO * IS * T
// with the scale S, rotate axis RA, rotation R, joint orient JO (xyz order),
// the inverse of the inverseScale attribute IS (usually fed by the parent's
// scale; a zero component counts as 1) and the translation T. Pivots do not
// move a joint; its rotate pivot is a point in its own space.

#include <maya/MFnTransform.h>

class MFnIkJoint : public MFnTransform
{
public:
    MFnIkJoint() {}
    MFnIkJoint(const MObject &Node, MStatus *ReturnStatus = nullptr);
    MFnIkJoint(const MDagPath &Path, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kJoint; }

    MObject create(const MObject &Parent = MObject::kNullObj, MStatus *ReturnStatus = nullptr);
    MStatus getOrientation(MEulerRotation &Orientation) const;
    MStatus setOrientation(const MEulerRotation &Orientation);
};

#endif
