#ifndef TESSOM_MAYA_EXPORTER_DATA_H
#define TESSOM_MAYA_EXPORTER_DATA_H

// The exporter's data on Maya nodes: every node that carries export settings
// has the hidden attribute "tessomInternalExporterData" (short name "TED")
// holding a TessomDataAttachment, a list of records by SettingsRecordId, so
// that the settings are saved with the scene and travel with the objects.
// Carrier nodes: a model's records (model and track group) on its shallowest
// bone's node, a bone's (bone and bone animation) on its transform or joint,
// a texture's on its file texture node, a material's on its shading node, a
// mesh's on its shape, and the scene-wide records (animation, settings tree,
// file) on "defaultRenderGlobals".
//
// The record operations of the exporter core (tessom_tool_records.h) are
// implemented here on these nodes. A record handle stays valid until its
// node's records are cleared or the node is deleted; releasing it does
// nothing.

#include "export/maya/tessom_maya_data_attachment.h"
#include "export/tessom_tool_records.h"

#include <maya/MObject.h>

const char ExporterDataAttributeName[] = "tessomInternalExporterData";
const char ExporterDataAttributeShortName[] = "TED";

// The node's record of that id, made empty when missing, and the attribute
// added first (hidden, not keyable, not connectable, holding a new empty
// value) when the node has none. Null when the node is no dependency node,
// its attribute holds no value of the data type (an attribute of that name
// but another type is left alone) or no record can be had.
ExporterDataRecord *GetExporterDataRecord(const MObject &Node, uint32 Id);
// Removes every record of the node's value; the attribute stays. Nothing for
// a node without the attribute or a value of the data type.
void ClearExporterData(const MObject &Node);
// The node named "defaultRenderGlobals"; the null object when there is none.
MObject GetRenderGlobalsNode();

#endif
