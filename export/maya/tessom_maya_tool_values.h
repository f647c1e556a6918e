#ifndef TESSOM_MAYA_TOOL_VALUES_H
#define TESSOM_MAYA_TOOL_VALUES_H

// What each node-graph entry holds of the Maya scene: the object it stands
// for. Only the Maya side reads and writes these.

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MTime.h>

struct ToolMeshValue
{
    MDagPath Path; // of the mesh shape
};

struct ToolBoneValue
{
    MDagPath Path;   // of the transform or joint
    MPoint Pivot;    // its world rotate pivot in its own space
};

struct ToolAttributeValue
{
    MPlug Plug;
};

struct ToolMaterialValue
{
    MObject Node; // the shading node; may be the null object
};

struct ToolTextureValue
{
    MObject Node; // the file texture node
};

struct ToolAnimationValue
{
    MTime Start;
    MTime End;
};

#endif
