#ifndef STANDIN_MAYA_NODE_TYPES_H
#define STANDIN_MAYA_NODE_TYPES_H

// The node types the host models (their schemas are declared in nodes/ and
// registered once, when the host state is made) and what they compute.

#include "standin/maya/scene/maya_scene.h"

// ---- Registration ------------------------------------------------------

// The dependency, DAG, transform, joint, light, camera, animation curve,
// render globals and script types (maya_node_types.cpp).
void RegisterCoreNodeTypes();
// Meshes (maya_mesh.cpp), deformers and sets (maya_deformers.cpp), then
// shading networks (maya_geometry_and_shading_types.cpp), in this order.
void RegisterMeshNodeType();
void RegisterDeformerNodeTypes();
void RegisterGeometryAndShadingNodeTypes();
// The default nodes of a new scene (defaultRenderGlobals ...).
void CreateDefaultNodes();

// ---- Transforms and curves ---------------------------------------------

MMatrix NodeLocalMatrix(MayaNode *Node, double Time);
MMatrix PathMatrix(const std::vector<MObject> &Nodes, size_t Count, double Time);
double EvaluateAnimCurve(MayaNode *Curve, double Time);

#endif
