#ifndef MAYA_MFNPLUGINDATA_H
#define MAYA_MFNPLUGINDATA_H

// Data objects of plug-in data types.

#include <maya/MFnData.h>
#include <maya/MTypeId.h>

class MPxData;

class MFnPluginData : public MFnData
{
public:
    MFnPluginData() {}
    MFnPluginData(const MObject &Data, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kPluginData; }

    // A new data object of the registered type (made by its creator).
    MObject create(const MTypeId &DataTypeId, MStatus *ReturnStatus = nullptr);
    MPxData *data(MStatus *ReturnStatus = nullptr);
    const MPxData *constData(MStatus *ReturnStatus = nullptr) const;
    MTypeId typeId(MStatus *ReturnStatus = nullptr) const;
};

#endif
