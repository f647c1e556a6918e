/*
 * Declares a function set that attaches to an existing data object or makes one with create, then
 * reads and writes its components through overloads picked by argument count and type.
 */
#ifndef MAYA_MFNNUMERICDATA_H
#define MAYA_MFNNUMERICDATA_H

// Numeric unit types, and the data object that carries the value of a two-
// or three-component numeric plug.

#include <maya/MFnData.h>

class MFnNumericData : public MFnData
{
public:
    enum Type
    {
        kInvalid = 0,
        kBoolean,
        kByte,
        kChar,
        kShort,
        k2Short,
        k3Short,
        kLong,
        k2Long,
        k3Long,
        kFloat,
        k2Float,
        k3Float,
        kDouble,
        k2Double,
        k3Double,
        kAddr,
        kLast
    };
    // Aliases rather than new enumerators: kInt equals kLong (7), so one switch cannot have cases
    // for both.
    static const Type kInt = kLong;
    static const Type k2Int = k2Long;
    static const Type k3Int = k3Long;

    MFnNumericData() {}
    MFnNumericData(const MObject &Data, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kNumericData; }

    MObject create(Type DataType, MStatus *ReturnStatus = nullptr);
    Type numericType(MStatus *ReturnStatus = nullptr) const;
    // The reference parameters need exact types: three float variables pick the float overload,
    // but two floats match none.
    MStatus getData(double &A, double &B) const;
    MStatus getData(double &A, double &B, double &C) const;
    MStatus getData(float &A, float &B, float &C) const;
    MStatus getData(int &A, int &B, int &C) const;
    MStatus setData(double A, double B);
    MStatus setData(double A, double B, double C);
};

#endif
