#ifndef MAYA_MPXFILETRANSLATOR_H
#define MAYA_MPXFILETRANSLATOR_H

// Base of plug-in file translators. The host makes one object through the
// registered creator for each file operation of that type, calls it, and
// deletes it. `file -exportAll` calls writer with kExportAccessMode,
// `file -exportSelected` with kExportActiveAccessMode.

#include <maya/MFileObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MPxFileTranslator
{
public:
    enum FileAccessMode
    {
        kUnknownAccessMode = 0,
        kOpenAccessMode,
        kReferenceAccessMode,
        kImportAccessMode,
        kSaveAccessMode,
        kExportAccessMode,
        kExportActiveAccessMode
    };
    enum MFileKind
    {
        kIsMyFileType = 0,
        kCouldBeMyFileType,
        kNotMyFileType
    };

    MPxFileTranslator() {}
    virtual ~MPxFileTranslator() {}
    virtual MStatus reader(const MFileObject &File, const MString &Options, FileAccessMode Mode);
    virtual MStatus writer(const MFileObject &File, const MString &Options, FileAccessMode Mode);
    virtual bool haveReadMethod() const;
    virtual bool haveWriteMethod() const;
    virtual bool haveNamespaceSupport() const;
    virtual MString defaultExtension() const;
    virtual MString filter() const;
    virtual bool canBeOpened() const;
    virtual MFileKind identifyFile(const MFileObject &File, const char *Buffer, short Size) const;
};

#endif
