// MFnPlugin, the default operations of the plug-in base classes, and the
// results commands set.

#include "standin/maya/mel/maya_mel.h"

#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MPxData.h>
#include <maya/MPxFileTranslator.h>

#include <algorithm>

// ---- MFnPlugin ---------------------------------------------------------

MFnPlugin::MFnPlugin(const MObject &Plugin, const char *Vendor, const char *Version, const char *,
                     MStatus *ReturnStatus)
{
    // The lookup can come back null. In that case Object is not assigned and the caller learns of
    // it only through ReturnStatus, which is itself optional.
    MayaPlugin *Found = PluginOf(Plugin);
    if (Found)
    {
        // Only the handle is kept, not the Found pointer. Each method below looks the plug-in up
        // again through PluginOf and handles a null result itself.
        Object = Plugin;
        // The first function set made on the plug-in (in initializePlugin)
        // names its vendor and version; later ones only use them.
        if (Found->Vendor.empty() && Found->Version.empty())
        {
            // A null pointer is stored as an empty string, since a std::string cannot be built
            // from null. The pair counts as unset only while both are empty: a first call with
            // vendor "A" and version "" settles it, while one with two empty strings leaves it
            // open for the next function set.
            Found->Vendor = Vendor ? Vendor : "";
            Found->Version = Version ? Version : "";
        }
    }
    if (ReturnStatus)
        *ReturnStatus = Found ? MS::kSuccess : MS::kInvalidParameter;
}

MStatus MFnPlugin::registerCommand(const MString &Name, MCreatorFunction Creator,
                                   MCreateSyntaxFunction SyntaxCreator)
{
    MayaPlugin *Plugin = PluginOf(Object);
    // Bad arguments give kInvalidParameter before any lookup by name, whereas a name already taken
    // gives kFailure. SyntaxCreator is not tested here, so a null one is stored as it is.
    if (!Plugin || !Creator || !IsValidName(Name.text()))
        return MS::kInvalidParameter;
    // A new command may share its name neither with a host command nor with one already
    // registered, whichever plug-in owns it.
    if (FindHostCommand(Name.text()) || FindCommand(Name.text()))
        return MS::kFailure;
    // The owning plug-in is stored with the entry because deregisterCommand matches on it as well
    // as on the name.
    HostState().Commands.push_back({Name.text(), Creator, SyntaxCreator, Plugin});
    return MS::kSuccess;
}

MStatus MFnPlugin::deregisterCommand(const MString &Name)
{
    MayaPlugin *Plugin = PluginOf(Object);
    auto &Commands = HostState().Commands;
    // Both name and owner must match, so one plug-in cannot remove a command that another
    // registered.
    auto Found = std::find_if(Commands.begin(), Commands.end(), [&](const MayaCommandEntry &Entry)
                              { return Entry.Name == Name.text() && Entry.Owner == Plugin; });
    // This test has to come before the erase: passing end() to erase is undefined behaviour.
    if (!Plugin || Found == Commands.end())
        return MS::kFailure;
    Commands.erase(Found);
    return MS::kSuccess;
}

MStatus MFnPlugin::registerData(const MString &Name, const MTypeId &Id, MCreatorFunction Creator, MPxData::Type)
{
    MayaPlugin *Plugin = PluginOf(Object);
    if (!Plugin || !Creator || !IsValidName(Name.text()))
        return MS::kInvalidParameter;
    // A data type is found by id and by name, so both must be free. A new name with an id already
    // in use is refused, and so is the reverse.
    if (FindDataType(Id.id()) || FindDataTypeByName(Name.text()))
        return MS::kFailure;
    // The entry is a shared_ptr, so code that holds its own copy keeps the type object alive after
    // deregisterData drops it from the list.
    auto Type = std::make_shared<MayaDataType>();
    Type->Name = Name.text();
    Type->Id = Id.id();
    Type->Creator = Creator;
    Type->Owner = Plugin;
    HostState().DataTypes.push_back(Type);
    return MS::kSuccess;
}

MStatus MFnPlugin::deregisterData(const MTypeId &Id)
{
    MayaPlugin *Plugin = PluginOf(Object);
    auto &Types = HostState().DataTypes;
    auto Found = std::find_if(Types.begin(), Types.end(), [&](const std::shared_ptr<MayaDataType> &Type)
                              { return Type->Id == Id.id() && Type->Owner == Plugin; });
    // A type that still has live values stays registered, and the plug-in gets kFailure until the
    // count is back to zero. The order of the tests matters, because Found may be dereferenced
    // only once it is known not to be end().
    if (!Plugin || Found == Types.end() || (*Found)->LiveValues > 0)
        return MS::kFailure;
    Types.erase(Found);
    return MS::kSuccess;
}

MStatus MFnPlugin::registerFileTranslator(const MString &Name, const char *PixmapName, MCreatorFunction Creator,
                                          const char *, const char *DefaultOptions, bool)
{
    MayaPlugin *Plugin = PluginOf(Object);
    // Translator names are checked more loosely than command and data names: IsValidName is not
    // asked, so the name only has to be non-empty. "mayaAscii" is reserved and cannot be
    // registered by a plug-in.
    if (!Plugin || !Creator || Name.length() == 0 || Name == "mayaAscii")
        return MS::kInvalidParameter;
    if (FindTranslator(Name.text()))
        return MS::kFailure;
    // The pixmap name and the default options are optional, and null becomes an empty string for
    // both.
    HostState().Translators.push_back(
        {Name.text(), PixmapName ? PixmapName : "", DefaultOptions ? DefaultOptions : "", Creator, Plugin});
    return MS::kSuccess;
}

MStatus MFnPlugin::deregisterFileTranslator(const MString &Name)
{
    MayaPlugin *Plugin = PluginOf(Object);
    auto &Translators = HostState().Translators;
    // As with commands, the owner has to match too, so a plug-in can withdraw only its own
    // translators.
    auto Found = std::find_if(Translators.begin(), Translators.end(), [&](const MayaTranslatorEntry &Entry)
                              { return Entry.Name == Name.text() && Entry.Owner == Plugin; });
    if (!Plugin || Found == Translators.end())
        return MS::kFailure;
    Translators.erase(Found);
    return MS::kSuccess;
}

MString MFnPlugin::vendor(MStatus *ReturnStatus) const
{
    MayaPlugin *Plugin = PluginOf(Object);
    if (ReturnStatus)
        *ReturnStatus = Plugin ? MS::kSuccess : MS::kInvalidParameter;
    // An unknown plug-in and an empty vendor both return an empty string. Only ReturnStatus tells
    // them apart.
    return Plugin ? MString(Plugin->Vendor) : MString();
}

MString MFnPlugin::version(MStatus *ReturnStatus) const
{
    MayaPlugin *Plugin = PluginOf(Object);
    if (ReturnStatus)
        *ReturnStatus = Plugin ? MS::kSuccess : MS::kInvalidParameter;
    return Plugin ? MString(Plugin->Version) : MString();
}

MString MFnPlugin::name(MStatus *ReturnStatus) const
{
    MayaPlugin *Plugin = PluginOf(Object);
    if (ReturnStatus)
        *ReturnStatus = Plugin ? MS::kSuccess : MS::kInvalidParameter;
    return Plugin ? MString(Plugin->Name) : MString();
}

// ---- Plug-in base classes ----------------------------------------------

MStatus MPxData::readASCII(const MArgList &, unsigned &)
{
    // The four read and write defaults refuse, so a data class has to override each form of
    // storage that it wants to support.
    return MS::kNotImplemented;
}

MStatus MPxData::readBinary(std::istream &, unsigned)
{
    return MS::kNotImplemented;
}

MStatus MPxData::writeASCII(std::ostream &)
{
    return MS::kNotImplemented;
}

MStatus MPxData::writeBinary(std::ostream &)
{
    return MS::kNotImplemented;
}

MStatus MPxCommand::doIt(const MArgList &)
{
    // A command class has to override doIt to do any work, as the default reports kNotImplemented.
    return MS::kNotImplemented;
}

MStatus MPxCommand::undoIt()
{
    return MS::kNotImplemented;
}

MStatus MPxCommand::redoIt()
{
    return MS::kNotImplemented;
}

bool MPxCommand::isUndoable() const
{
    // A command is not undoable unless it says so. A class that returns true here must also
    // override undoIt and redoIt, whose defaults refuse.
    return false;
}

bool MPxCommand::hasSyntax() const
{
    return true;
}

MSyntax MPxCommand::syntax() const
{
    return CommandSyntax;
}

MStatus MPxFileTranslator::reader(const MFileObject &, const MString &, FileAccessMode)
{
    return MS::kNotImplemented;
}

MStatus MPxFileTranslator::writer(const MFileObject &, const MString &, FileAccessMode)
{
    return MS::kNotImplemented;
}

bool MPxFileTranslator::haveReadMethod() const
{
    // The defaults form a consistent set: no read method, no write method, and a reader and writer
    // that refuse. Override each query together with the function it announces.
    return false;
}

bool MPxFileTranslator::haveWriteMethod() const
{
    return false;
}

bool MPxFileTranslator::haveNamespaceSupport() const
{
    return false;
}

MString MPxFileTranslator::defaultExtension() const
{
    return MString();
}

MString MPxFileTranslator::filter() const
{
    return "*.*";
}

bool MPxFileTranslator::canBeOpened() const
{
    return true;
}

MPxFileTranslator::MFileKind MPxFileTranslator::identifyFile(const MFileObject &, const char *, short) const
{
    // Unless overridden, a translator claims no file, whatever its name or leading bytes.
    return kNotMyFileType;
}

// ---- Command results ---------------------------------------------------

MayaResult &CurrentResult()
{
    // Scratch stands in when no result is open, so setResult and its relatives have somewhere to
    // write. It is cleared each time it is handed out, so nothing carries over: two appends made
    // in that state do not add up.
    static MayaResult Scratch;
    MayaHostState &State = HostState();
    if (State.Results.empty())
    {
        Scratch.Clear();
        return Scratch;
    }
    // Results is used as a stack, and the last entry receives the values. Entries below it are
    // left untouched.
    return State.Results.back();
}

namespace
{
void SetResult(MayaResult::Kind Kind, double Number)
{
    // Integers and booleans are stored as double as well, and ResultKind records what they were. A
    // 32-bit int fits in a double exactly.
    MayaResult &Result = CurrentResult();
    Result.Clear();
    Result.ResultKind = Kind;
    Result.Numbers.push_back(Number);
}

template <typename Array> void SetArrayResult(MayaResult::Kind Kind, const Array &Values)
{
    MayaResult &Result = CurrentResult();
    Result.Clear();
    // The kind is set even when Values is empty, so an empty array still gives a typed result with
    // no numbers.
    Result.ResultKind = Kind;
    for (unsigned Index = 0; Index < Values.length(); ++Index)
        Result.Numbers.push_back(Values[Index]);
}

void Append(MayaResult::Kind ArrayKind, double Number, const std::string *Text)
{
    MayaResult &Result = CurrentResult();
    // Appending keeps earlier values only if they are of the same array kind. After setResult(5),
    // appendToResult(7) finds Int instead of IntArray, drops the 5 and leaves {7}; appending 8
    // then gives {7, 8}, and appending 2.5 starts again as a double array {2.5}.
    if (Result.ResultKind != ArrayKind)
    {
        Result.Clear();
        Result.ResultKind = ArrayKind;
    }
    // A non-null Text selects the string list, and Number is then ignored.
    if (Text)
        Result.Strings.push_back(*Text);
    else
        Result.Numbers.push_back(Number);
}
}  // namespace

void MPxCommand::setResult(bool Value)
{
    SetResult(MayaResult::Int, Value ? 1 : 0);
}

void MPxCommand::setResult(int Value)
{
    SetResult(MayaResult::Int, Value);
}

void MPxCommand::setResult(double Value)
{
    SetResult(MayaResult::Double, Value);
}

void MPxCommand::setResult(const MString &Value)
{
    MayaResult &Result = CurrentResult();
    Result.Clear();
    Result.ResultKind = MayaResult::String;
    Result.Strings.push_back(Value.text());
}

// This overload is needed: without it a string literal would pick setResult(bool), because pointer
// to bool is a standard conversion and wins over building an MString.
void MPxCommand::setResult(const char *Value)
{
    setResult(MString(Value));
}

void MPxCommand::setResult(const MIntArray &Value)
{
    SetArrayResult(MayaResult::IntArray, Value);
}

void MPxCommand::setResult(const MDoubleArray &Value)
{
    SetArrayResult(MayaResult::DoubleArray, Value);
}

void MPxCommand::setResult(const MStringArray &Value)
{
    // Strings go into their own list, so this cannot share SetArrayResult, which fills Numbers.
    MayaResult &Result = CurrentResult();
    Result.Clear();
    Result.ResultKind = MayaResult::StringArray;
    for (unsigned Index = 0; Index < Value.length(); ++Index)
        Result.Strings.push_back(Value[Index].text());
}

void MPxCommand::appendToResult(int Value)
{
    Append(MayaResult::IntArray, Value, nullptr);
}

void MPxCommand::appendToResult(double Value)
{
    Append(MayaResult::DoubleArray, Value, nullptr);
}

void MPxCommand::appendToResult(const MString &Value)
{
    // The 0 is only a filler. The pointer to the text is used during the call and not kept.
    Append(MayaResult::StringArray, 0, &Value.text());
}

void MPxCommand::appendToResult(const char *Value)
{
    appendToResult(MString(Value));
}

void MPxCommand::clearResult()
{
    CurrentResult().Clear();
}

void MPxCommand::displayInfo(const MString &Text)
{
    MGlobal::displayInfo(Text);
}

void MPxCommand::displayWarning(const MString &Text)
{
    MGlobal::displayWarning(Text);
}

void MPxCommand::displayError(const MString &Text)
{
    MGlobal::displayError(Text);
}
