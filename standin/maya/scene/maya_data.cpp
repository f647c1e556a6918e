// Data values: strings, matrices, numeric compounds and plug-in data.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnNumericData.h>
#include <maya/MPxData.h>

MayaDataRecord::~MayaDataRecord()
{
    // The plug-in object goes first, while PluginType still holds its type, and the count drops
    // only afterwards, so LiveValues includes this value until its destructor has run.
    delete Plugin;
    if (PluginType)
        --PluginType->LiveValues;
}

MObject NewStringData(const std::string &Text)
{
    MayaDataRecord *Record = new MayaDataRecord(MFn::kStringData);
    Record->Text = Text;
    return MObject(Record);
}

MObject NewMatrixData(const MMatrix &Matrix)
{
    MayaDataRecord *Record = new MayaDataRecord(MFn::kMatrixData);
    Record->Matrix = Matrix;
    return MObject(Record);
}

MObject NewNumericData(MFnNumericData::Type Type, const double *Numbers)
{
    MayaDataRecord *Record = new MayaDataRecord(MFn::kNumericData);
    Record->NumericType = Type;
    // A null Numbers gives zeros. The bound of three keeps the copy inside the record even if a
    // type reports more components.
    for (unsigned Index = 0; Index < ComponentCount(Type) && Index < 3; ++Index)
        Record->Numbers[Index] = Numbers ? Numbers[Index] : 0;
    return MObject(Record);
}

MObject NewPluginData(unsigned TypeId, const MPxData *Source)
{
    std::shared_ptr<MayaDataType> Type = FindDataType(TypeId);
    if (!Type || !Type->Creator)
        return MObject();
    MPxData *Data = nullptr;
    // Creator and copy run plug-in code, so an exception ends here as a null object. Data starts
    // null, which lets the handler delete it whether or not creation succeeded.
    try
    {
        Data = static_cast<MPxData *>(Type->Creator());
        if (Data && Source)
            Data->copy(*Source);
    }
    catch (...)
    {
        delete Data;
        return MObject();
    }
    if (!Data)
        return MObject();
    MayaDataRecord *Record = new MayaDataRecord(MFn::kPluginData);
    // The record now owns Data, and the count raised below is the one its destructor takes back.
    Record->Plugin = Data;
    Record->PluginType = Type;
    ++Type->LiveValues;
    return MObject(Record);
}
