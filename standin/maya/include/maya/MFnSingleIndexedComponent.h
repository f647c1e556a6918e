#ifndef MAYA_MFNSINGLEINDEXEDCOMPONENT_H
#define MAYA_MFNSINGLEINDEXEDCOMPONENT_H

// Components whose parts have one index each: mesh vertices, edges and
// faces. Elements keep the order they were added in.

#include <maya/MFnComponent.h>
#include <maya/MIntArray.h>

class MFnSingleIndexedComponent : public MFnComponent
{
public:
    MFnSingleIndexedComponent() {}
    MFnSingleIndexedComponent(const MObject &Component, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kSingleIndexedComponent; }
    // A new empty component of the kind (kMeshVertComponent,
    // kMeshEdgeComponent, kMeshPolygonComponent), attached.
    MObject create(MFn::Type ComponentType, MStatus *ReturnStatus = nullptr);
    MStatus addElement(int Element);
    MStatus addElements(MIntArray &Elements);
    int element(int Index, MStatus *ReturnStatus = nullptr) const;
    MStatus getElements(MIntArray &Elements) const;
};

#endif
