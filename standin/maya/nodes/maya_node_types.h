#ifndef STANDIN_MAYA_NODE_TYPES_H
#define STANDIN_MAYA_NODE_TYPES_H

// The node types the host models (their schemas are declared in nodes/ and
// registered once, when the host state is made) and what they compute.

#include "standin/maya/scene/maya_scene.h"

#include <maya/MVector.h>

#include <initializer_list>

// ---- Registration ------------------------------------------------------

// The dependency, DAG, transform, joint, light, camera, render globals and
// script types (maya_node_types.cpp).
void RegisterCoreNodeTypes();
// Meshes (maya_mesh.cpp), deformers and sets (maya_deformers.cpp), then
// shading networks (maya_shading_types.cpp), in this order.
void RegisterMeshNodeType();
void RegisterDeformerNodeTypes();
// Shading engines, shaders, file textures, placement, bump and shading
// bookkeeping nodes.
void RegisterShadingNetworkNodeTypes();
// A colour: a float compound whose children are named Long + "R", "G", "B"
// (Short + "r" ...), each defaulting to Default.
MObject NewColorAttribute(const char *Long, const char *Short, double Default = 0);
// An enumeration whose fields are numbered 0, 1, 2 ... in order.
MObject NewEnumAttribute(const char *Long, const char *Short, short Default,
                         std::initializer_list<const char *> Fields);
// Animation curves, unit conversions and the time node (maya_anim_curve.cpp).
void RegisterAnimationNodeTypes();
// Point, orient, parent, scale and aim constraints (maya_constraints.cpp).
void RegisterConstraintNodeTypes();
// The default nodes of a new scene (defaultRenderGlobals ...).
void CreateDefaultNodes();
// Maya's other default nodes (time1, lambert1, initialShadingGroup ...) are
// made when a name first asks for one: the node of that name, or null when
// the name is no default node's.
MayaNode *CreateDefaultNodeNamed(const std::string &Name);

// ---- Transforms and curves ---------------------------------------------

// Row-vector matrices of a translation and of a scale along the axes.
MMatrix TranslationMatrix(const MVector &Offset);
MMatrix ScalingMatrix(const MVector &Scale);
MMatrix NodeLocalMatrix(MayaNode *Node, double Time);
MMatrix PathMatrix(const std::vector<MObject> &Nodes, size_t Count, double Time);
// The matrix of a matrix value in the "xform" form of scene files, its 37
// numbers in internal units: scale, rotation (radians), rotate order,
// translation, shear, scale pivot and its translation, rotate pivot and its
// translation, rotate axis and joint orientation (quaternions x y z w),
// inverse parent scale and whether it is compensated (the last two are
// not applied).
const unsigned XformValueCount = 37;
MMatrix XformMatrix(const double *Values);
// The curve's value at an input (a time in seconds, or a driven curve's
// input value); 0 for a curve without keys.
double EvaluateAnimCurve(MayaNode *Curve, double Input);

#endif
