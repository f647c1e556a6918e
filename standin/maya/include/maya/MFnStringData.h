/*
 * Declares the function set for string data objects: create makes one, with or without initial
 * text, and string and set read and write that text.
 */
#ifndef MAYA_MFNSTRINGDATA_H
#define MAYA_MFNSTRINGDATA_H

#include <maya/MFnData.h>
#include <maya/MString.h>

class MFnStringData : public MFnData
{
public:
    MFnStringData() {}
    MFnStringData(const MObject &Data, MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kStringData; }

    MObject create(const MString &Text, MStatus *ReturnStatus = nullptr);
    MObject create(MStatus *ReturnStatus = nullptr);
    MString string(MStatus *ReturnStatus = nullptr) const;
    MStatus set(const MString &Text);
};

#endif
