// The data function sets: MFnData and the plug-in, string, matrix and numeric
// data built with them.

#include "standin/maya/host/maya_host_state.h"

#include <maya/MFnData.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnPluginData.h>
#include <maya/MFnStringData.h>
#include <maya/MPxData.h>

namespace
{
// Looks up the record only if it is of the given kind, so each function set below gets null, not
// another kind's fields, when its object does not match.
MayaDataRecord *DataOf(const MObject &Object, MFn::Type Kind)
{
    return RecordAs<MayaDataRecord>(Object, Kind);
}

// Shared by the constructors and the create methods: setObject judges the object, and its status
// goes to the caller if a pointer was given.
void Attach(MFnBase &Set, const MObject &Object, MStatus *ReturnStatus)
{
    MStatus Status = Set.setObject(Object);
    if (ReturnStatus)
        *ReturnStatus = Status;
}

// Ends a create call by attaching the set to the new data. The object is returned whatever
// setObject says, so ReturnStatus is where a failure shows.
MObject Created(MFnBase &Set, const MObject &Object, MStatus *ReturnStatus)
{
    Attach(Set, Object, ReturnStatus);
    return Object;
}
}  // namespace

MFnData::MFnData(const MObject &Data, MStatus *ReturnStatus)
{
    Attach(*this, Data, ReturnStatus);
}

// ---- MFnPluginData -----------------------------------------------------

MFnPluginData::MFnPluginData(const MObject &Data, MStatus *ReturnStatus)
{
    Attach(*this, Data, ReturnStatus);
}

MObject MFnPluginData::create(const MTypeId &DataTypeId, MStatus *ReturnStatus)
{
    // The id selects the registered data type to build. The status comes from attaching the
    // result, not from this call.
    MObject Data = NewPluginData(DataTypeId.id(), nullptr);
    Attach(*this, Data, ReturnStatus);
    return Data;
}

MPxData *MFnPluginData::data(MStatus *ReturnStatus)
{
    MayaDataRecord *Record = attached(ReturnStatus) ? DataOf(Object, MFn::kPluginData) : nullptr;
    // This is the record's own pointer and not a copy, so changes made through it change the data
    // itself.
    return Record ? Record->Plugin : nullptr;
}

const MPxData *MFnPluginData::constData(MStatus *ReturnStatus) const
{
    MayaDataRecord *Record = attached(ReturnStatus) ? DataOf(Object, MFn::kPluginData) : nullptr;
    return Record ? Record->Plugin : nullptr;
}

MTypeId MFnPluginData::typeId(MStatus *ReturnStatus) const
{
    MayaDataRecord *Record = attached(ReturnStatus) ? DataOf(Object, MFn::kPluginData) : nullptr;
    // PluginType is tested as well as the record, since the id is read through it; without one the
    // caller gets a default MTypeId.
    return Record && Record->PluginType ? MTypeId(Record->PluginType->Id) : MTypeId();
}

// ---- MFnStringData -----------------------------------------------------

MFnStringData::MFnStringData(const MObject &Data, MStatus *ReturnStatus)
{
    Attach(*this, Data, ReturnStatus);
}

MObject MFnStringData::create(const MString &Text, MStatus *ReturnStatus)
{
    return Created(*this, NewStringData(Text.text()), ReturnStatus);
}

MObject MFnStringData::create(MStatus *ReturnStatus)
{
    return create(MString(), ReturnStatus);
}

MString MFnStringData::string(MStatus *ReturnStatus) const
{
    MayaDataRecord *Record = attached(ReturnStatus) ? DataOf(Object, MFn::kStringData) : nullptr;
    // An empty string is also valid content, so only the status separates it from a failed read.
    return Record ? MString(Record->Text) : MString();
}

MStatus MFnStringData::set(const MString &Text)
{
    MayaDataRecord *Record = DataOf(Object, MFn::kStringData);
    if (!Record)
        return MS::kInvalidParameter;
    // The text is replaced in the existing record and no new data object is made, so the handle
    // returned by create stays good.
    Record->Text = Text.text();
    return MS::kSuccess;
}

// ---- MFnMatrixData -----------------------------------------------------

MFnMatrixData::MFnMatrixData(const MObject &Data, MStatus *ReturnStatus)
{
    Attach(*this, Data, ReturnStatus);
}

MObject MFnMatrixData::create(const MMatrix &Matrix, MStatus *ReturnStatus)
{
    return Created(*this, NewMatrixData(Matrix), ReturnStatus);
}

MObject MFnMatrixData::create(MStatus *ReturnStatus)
{
    // Starts from a default-constructed MMatrix, which in the Maya API is the identity. The matrix
    // getter falls back to the same value, so a failed read can look like real data unless the
    // status is checked.
    return create(MMatrix(), ReturnStatus);
}

MMatrix MFnMatrixData::matrix(MStatus *ReturnStatus) const
{
    MayaDataRecord *Record = attached(ReturnStatus) ? DataOf(Object, MFn::kMatrixData) : nullptr;
    return Record ? Record->Matrix : MMatrix();
}

MStatus MFnMatrixData::set(const MMatrix &Matrix)
{
    MayaDataRecord *Record = DataOf(Object, MFn::kMatrixData);
    if (!Record)
        return MS::kInvalidParameter;
    Record->Matrix = Matrix;
    return MS::kSuccess;
}

// ---- MFnNumericData ----------------------------------------------------

MFnNumericData::MFnNumericData(const MObject &Data, MStatus *ReturnStatus)
{
    Attach(*this, Data, ReturnStatus);
}

MObject MFnNumericData::create(Type DataType, MStatus *ReturnStatus)
{
    // Numeric data holds pairs and larger groups only. A single number such as kFloat has a
    // component count of 1 and is refused.
    if (ComponentCount(DataType) < 2)
    {
        if (ReturnStatus)
            *ReturnStatus = MS::kInvalidParameter;
        return MObject();
    }
    return Created(*this, NewNumericData(DataType, nullptr), ReturnStatus);
}

MFnNumericData::Type MFnNumericData::numericType(MStatus *ReturnStatus) const
{
    MayaDataRecord *Record = attached(ReturnStatus) ? DataOf(Object, MFn::kNumericData) : nullptr;
    return Record ? Record->NumericType : kInvalid;
}

MStatus MFnNumericData::getData(double &A, double &B) const
{
    MayaDataRecord *Record = DataOf(Object, MFn::kNumericData);
    // The count must match exactly: a triple is refused here rather than cut to its first two
    // numbers. A and B are left as they were on failure.
    if (!Record || ComponentCount(Record->NumericType) != 2)
        return MS::kInvalidParameter;
    A = Record->Numbers[0], B = Record->Numbers[1];
    return MS::kSuccess;
}

MStatus MFnNumericData::getData(double &A, double &B, double &C) const
{
    MayaDataRecord *Record = DataOf(Object, MFn::kNumericData);
    if (!Record || ComponentCount(Record->NumericType) != 3)
        return MS::kInvalidParameter;
    A = Record->Numbers[0], B = Record->Numbers[1], C = Record->Numbers[2];
    return MS::kSuccess;
}

MStatus MFnNumericData::getData(float &A, float &B, float &C) const
{
    // These stay uninitialised if the double version fails, which is why they are read only after
    // Status is tested. That version also makes the check for three components.
    double X, Y, Z;
    MStatus Status = getData(X, Y, Z);
    if (Status)
        A = (float)X, B = (float)Y, C = (float)Z;
    return Status;
}

MStatus MFnNumericData::getData(int &A, int &B, int &C) const
{
    double X, Y, Z;
    MStatus Status = getData(X, Y, Z);
    // Converting a double outside the int range is undefined in C++, so values are clamped first:
    // 3e9 becomes 2147483647 and -3e9 becomes -2147483648. NaN fails both range tests and then
    // Value == Value, giving 0. Anything else is cut towards zero, so -2.7 becomes -2. The lower
    // limit is written as a subtraction because 2147483648 does not fit an int literal.
    auto ToInt = [](double Value) { return Value > 2147483647.0 ? 2147483647 : Value < -2147483648.0 ? (-2147483647 - 1) : Value == Value ? (int)Value : 0; };
    if (Status)
        A = ToInt(X), B = ToInt(Y), C = ToInt(Z);
    return Status;
}

MStatus MFnNumericData::setData(double A, double B)
{
    MayaDataRecord *Record = DataOf(Object, MFn::kNumericData);
    // The number of values has to fit the type chosen at creation; setting never changes that
    // type, and a mismatch leaves the old numbers in place.
    if (!Record || ComponentCount(Record->NumericType) != 2)
        return MS::kInvalidParameter;
    Record->Numbers[0] = A, Record->Numbers[1] = B;
    return MS::kSuccess;
}

MStatus MFnNumericData::setData(double A, double B, double C)
{
    MayaDataRecord *Record = DataOf(Object, MFn::kNumericData);
    if (!Record || ComponentCount(Record->NumericType) != 3)
        return MS::kInvalidParameter;
    // The values are not rounded to the component type at this point, so 1.5 is passed on as it is
    // even when NumericType is k3Short.
    Record->Numbers[0] = A, Record->Numbers[1] = B, Record->Numbers[2] = C;
    return MS::kSuccess;
}
