#ifndef TESSOM_MODEL_CONVERSION_H
#define TESSOM_MODEL_CONVERSION_H

// The "Models" stage's conversion: every tool node becomes one model of the
// file, with the node's skeleton, the bindings of its converted meshes and
// an initial placement; and the "Move to Origin" rule, which the animation
// conversion applies to the root bone's samples as well.

#include "rt/tessom_transform.h"

struct SceneFileData;
struct SettingsTreeItem;
struct ToolNode;

// Appends the node's model, named after the model (the node's shallowest
// bone). With "Move to Origin" on and a skeleton of at least one bone, the
// placement takes over the chosen axes of bone 0's position and
// orientation, and bone 0 is moved by the placement's inverse, so that its
// world transform is unchanged. With the model's data included, each of the
// node's mesh entries that has a converted mesh adds one binding. A model
// that cannot be allocated is left out (logged).
void ConvertModel(ToolNode *Node, SceneFileData *Data);

// The placement that "Move to Origin" keeps (Item's settings 167 to 172):
// the position's x, y and z, each kept when its translation checkbox is on,
// else 0; the orientation's x, y and z likewise by the orientation
// checkboxes, w kept, then normalised (a length below 0.0001 gives the
// identity); identity scale-shear. Flags by the identity check.
void PlacementTransformFromFlags(const SettingsTreeItem *Item, const real32 *Position, const real32 *Orientation,
                                 Transform *Placement);

// Scales the quaternion to unit length and returns its length before; a
// length of at most 1e-5 sets all four components to 0.
real32 NormalizeQuaternionOrZero(real32 *Quaternion);

// 1 when the checkbox setting is on, else 0.
real32 FlagToUnit(uint32 SettingId, const SettingsTreeItem *Item);

#endif
