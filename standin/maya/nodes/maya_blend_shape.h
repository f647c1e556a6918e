#ifndef STANDIN_MAYA_BLEND_SHAPE_H
#define STANDIN_MAYA_BLEND_SHAPE_H

// The blendShape deformer as Maya 2018 and later save and evaluate it:
// targets whose point offsets the node stores (inputPointsTarget with the
// vertices of inputComponentsTarget), blended into the geometry handed to
// it by the weights of their target groups (animated through connections),
// with in-between targets, per-vertex target and base weights and the
// envelope. Also the pointArray values in which the node keeps its targets.

#include "standin/maya/scene/maya_scene.h"

#include <string>
#include <string_view>
#include <vector>

// ---- pointArray values --------------------------------------------------

// A pointArray value: x, y, z, w per point.
struct MayaPointArrayRecord : MayaDataRecord
{
    MayaPointArrayRecord() : MayaDataRecord(MFn::kPointArrayData) {}
    std::vector<double> Points;
};

MObject NewPointArrayData(std::vector<double> Points);
// Reads the words of a pointArray value as scene files write it after
// -type "pointArray": the point count, then x y z w of every point. False,
// with the fault in Error, for a count that is no whole number, a word that
// is no number or a word count that does not match.
bool ParsePointArray(const std::vector<std::string_view> &Words, std::vector<double> &Points, std::string *Error);
// The words of the value as written back: the count, then every number in
// its shortest exact form.
std::string PointArrayText(const MayaPointArrayRecord &Record);
// setAttr's pointArray form on a plug; fails (with the error shown) when
// the words are no pointArray value or the plug holds none.
MStatus SetPointArrayValue(const MayaPlugAddress &Address, const std::vector<std::string_view> &Words);

// ---- The deformer -------------------------------------------------------

// The blendShape node type below geometryFilter.
void RegisterBlendShapeNodeType();

// Moves Points (x, y, z per vertex: the geometry of the node's input
// GeometryIndex) by the node's targets at Time (seconds), as the node's
// outputGeometry does. Each target group's weight (through its connection,
// so animation curves drive it) picks its offsets between the in-between
// items that bracket it (item index 5000 + 1000 x weight; weight 0 offsets
// nothing), linearly, and beyond the outer items along the outer segments;
// hidden targets (targetVisibility, targetParentVisibility) take no part.
// An item's offsets are the ones it stores (inputPointsTarget, for the
// vertices of inputComponentsTarget in order), or, while a shape feeds its
// inputGeomTarget, that shape's points less the input's (object space; a
// shape of another vertex count offsets nothing under topologyCheck).
// Every offset is scaled by the envelope, the vertex's base weight and its
// target weight (1 where none is stored); vertices outside the deformer's
// set keep their input positions, offsets beyond Points are ignored.
// Stored targets and per-vertex weights are decoded once per change of the
// node's values or connections.
void ApplyBlendShape(MayaNode *Node, long long GeometryIndex, double Time, std::vector<double> &Points);

#endif
