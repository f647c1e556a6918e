#ifndef STANDIN_MAYA_STORED_VALUES_H
#define STANDIN_MAYA_STORED_VALUES_H

// Fast reads of the values a node stores (what setAttr wrote), for the
// large arrays of geometry and deformer nodes: points, edges, faces,
// weights. Connections to these plugs are not followed; elements come in
// index order.

#include "standin/maya/scene/maya_scene.h"

#include <functional>
#include <string>

// The leaves of each element of a top-level array of numbers or numeric
// compounds (a compound's leaves in schema order, unset ones as defaults).
typedef std::function<void(long long Index, const double *Leaves, unsigned Count)> MayaStoredNumbersVisitor;
void ForEachStoredElement(MayaNode *Node, const char *ArrayName, const MayaStoredNumbersVisitor &Visit);
// The same for an array child of a stored compound element.
void ForEachStoredChildElement(const MayaPlugValue &Element, const MayaAttribute *Compound, const char *ChildName,
                               const MayaStoredNumbersVisitor &Visit);
// Each element of a top-level compound array, with the array's attribute.
void ForEachStoredCompound(
    MayaNode *Node, const char *ArrayName,
    const std::function<void(long long Index, const MayaPlugValue &Element, const MayaAttribute *Compound)> &Visit);
// Each element of a top-level array of data values that holds one.
void ForEachStoredData(MayaNode *Node, const char *ArrayName,
                       const std::function<void(long long Index, const MObject &Data)> &Visit);
// Each element of a top-level array of texts that holds one.
void ForEachStoredText(MayaNode *Node, const char *ArrayName,
                       const std::function<void(long long Index, const std::string &Text)> &Visit);
bool HasStoredElements(MayaNode *Node, const char *ArrayName);

// A stored text or number of a top-level attribute, or the default.
std::string StoredText(MayaNode *Node, const char *Name);
double StoredNumber(MayaNode *Node, const char *Name, double Default);
std::string StoredChildText(const MayaPlugValue &Element, const MayaAttribute *Compound, const char *ChildName);

// The attribute among a compound's children with that long or short name.
MayaAttribute *ChildNamed(const MayaAttribute *Compound, const char *Name);

#endif
