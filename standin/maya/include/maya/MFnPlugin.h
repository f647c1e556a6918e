#ifndef MAYA_MFNPLUGIN_H
#define MAYA_MFNPLUGIN_H

// Function set of the plug-in object that the host passes to
// initializePlugin and uninitializePlugin: it registers and deregisters the
// plug-in's commands, data types and file translators. Names and ids are
// unique in the host: registering a taken one fails. When initializePlugin
// fails, the host undoes every registration the plug-in made.

#include <maya/MFnBase.h>
#include <maya/MPxData.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

typedef MSyntax (*MCreateSyntaxFunction)();

class MFnPlugin : public MFnBase
{
public:
    MFnPlugin() {}
    MFnPlugin(const MObject &Plugin, const char *Vendor = "Unknown", const char *Version = "Unknown",
              const char *RequiredApiVersion = "Any", MStatus *ReturnStatus = nullptr);
    MFn::Type type() const override { return MFn::kPlugin; }

    MStatus registerCommand(const MString &Name, MCreatorFunction Creator,
                            MCreateSyntaxFunction SyntaxCreator = nullptr);
    MStatus deregisterCommand(const MString &Name);
    MStatus registerData(const MString &Name, const MTypeId &Id, MCreatorFunction Creator,
                         MPxData::Type Kind = MPxData::kData);
    MStatus deregisterData(const MTypeId &Id);
    MStatus registerFileTranslator(const MString &Name, const char *PixmapName, MCreatorFunction Creator,
                                   const char *OptionsScriptName = nullptr, const char *DefaultOptions = nullptr,
                                   bool RequiresFullMel = false);
    MStatus deregisterFileTranslator(const MString &Name);

    MString vendor(MStatus *ReturnStatus = nullptr) const;
    MString version(MStatus *ReturnStatus = nullptr) const;
    MString name(MStatus *ReturnStatus = nullptr) const;
};

#endif
