// Plug-in loading and unloading, the registries of what plug-ins register,
// MFnPlugin, and the default operations of the plug-in base classes.

#include "standin/maya/mel/maya_mel.h"

#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MPxData.h>
#include <maya/MPxFileTranslator.h>

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <link.h>

namespace
{
std::string PluginName(const std::string &Path)
{
    size_t Slash = Path.find_last_of('/');
    std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    size_t Dot = Name.find('.');
    return Dot == std::string::npos || Dot == 0 ? Name : Name.substr(0, Dot);
}

MayaPlugin *FindPlugin(const std::string &Name)
{
    for (const auto &Plugin : HostState().Plugins)
        if (Plugin->Name == Name)
            return Plugin.get();
    return nullptr;
}

MayaPlugin *PluginOf(const MObject &Object)
{
    MayaPluginRecord *Record = RecordAs<MayaPluginRecord>(Object, MFn::kPlugin);
    return Record ? Record->Plugin : nullptr;
}

// The version text the plug-in declares: decimal digits within its first
// four bytes (read no further than the symbol's own size).
bool ReadApiVersion(const void *Symbol, int &Version)
{
    Dl_info Info;
    const ElfW(Sym) *Entry = nullptr;
    size_t Size = 4;
    if (dladdr1(Symbol, &Info, (void **)&Entry, RTLD_DL_SYMENT) && Entry && Entry->st_size > 0)
        Size = std::min<size_t>(Entry->st_size, 4);
    const char *Text = static_cast<const char *>(Symbol);
    Version = 0;
    size_t Length = 0;
    while (Length < Size && Text[Length] != '\0')
    {
        if (!std::isdigit((unsigned char)Text[Length]))
            return false;
        Version = Version * 10 + (Text[Length] - '0');
        ++Length;
    }
    return Length > 0 && (Length < Size || Size == 4);
}

int LiveValuesOf(const MayaPlugin *Plugin)
{
    int Count = 0;
    for (const auto &Type : HostState().DataTypes)
        if (Type->Owner == Plugin)
            Count += Type->LiveValues;
    return Count;
}

void RemoveRegistrations(const MayaPlugin *Plugin)
{
    MayaHostState &State = HostState();
    auto Owned = [Plugin](const auto &Entry) { return Entry.Owner == Plugin; };
    State.Commands.erase(std::remove_if(State.Commands.begin(), State.Commands.end(), Owned), State.Commands.end());
    State.Translators.erase(std::remove_if(State.Translators.begin(), State.Translators.end(), Owned),
                            State.Translators.end());
    State.DataTypes.erase(std::remove_if(State.DataTypes.begin(), State.DataTypes.end(),
                                         [Plugin](const auto &Type) { return Type->Owner == Plugin; }),
                          State.DataTypes.end());
}

// Forgets the plug-in; its library is closed unless values of its data
// types live on (their code is in the library).
void DropPlugin(MayaPlugin *Plugin)
{
    MayaHostState &State = HostState();
    bool InUse = LiveValuesOf(Plugin) > 0;
    RemoveRegistrations(Plugin);
    Plugin->Record->Plugin = nullptr;
    ReleaseRecord(Plugin->Record);
    if (InUse)
        MGlobal::displayWarning(MString("values of the data types of " + Plugin->Name +
                                        " still exist; its library stays loaded"));
    else
        dlclose(Plugin->Library);
    State.Plugins.erase(std::find_if(State.Plugins.begin(), State.Plugins.end(),
                                     [Plugin](const auto &Each) { return Each.get() == Plugin; }));
}

MStatus CallEntry(MayaPluginEntry *Entry, MayaPlugin *Plugin)
{
    try
    {
        return Entry(MObject(Plugin->Record));
    }
    catch (...)
    {
        return MS::kFailure;
    }
}
}  // namespace

// ---- Registries --------------------------------------------------------

std::shared_ptr<MayaDataType> FindDataType(unsigned Id)
{
    for (const auto &Type : HostState().DataTypes)
        if (Type->Id == Id)
            return Type;
    return nullptr;
}

std::shared_ptr<MayaDataType> FindDataTypeByName(const std::string &Name)
{
    for (const auto &Type : HostState().DataTypes)
        if (Type->Name == Name)
            return Type;
    return nullptr;
}

const MayaCommandEntry *FindCommand(const std::string &Name)
{
    for (const MayaCommandEntry &Entry : HostState().Commands)
        if (Entry.Name == Name)
            return &Entry;
    return nullptr;
}

const MayaTranslatorEntry *FindTranslator(const std::string &Name)
{
    for (const MayaTranslatorEntry &Entry : HostState().Translators)
        if (Entry.Name == Name)
            return &Entry;
    return nullptr;
}

// ---- Loading -----------------------------------------------------------

MStatus LoadMayaPlugin(const std::string &Path, std::string *Name)
{
    std::string PlugName = PluginName(Path);
    if (Name)
        *Name = PlugName;
    if (FindPlugin(PlugName))
        return Fail("the plug-in " + PlugName + " is already loaded");
    // A bare file name is looked for in the current directory, not along
    // the library search path.
    std::string LibraryPath = Path.find('/') == std::string::npos ? "./" + Path : Path;
    void *Library = dlopen(LibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Library)
    {
        const char *Reason = dlerror();
        return Fail("Unable to load the plug-in " + Path + ": " + (Reason ? Reason : "unknown error"));
    }
    void *Version = dlsym(Library, "MApiVersion");
    void *Initialize = dlsym(Library, "initializePlugin");
    void *Uninitialize = dlsym(Library, "uninitializePlugin");
    if (!Version || !Initialize || !Uninitialize)
    {
        dlclose(Library);
        return Fail(Path + " is no plug-in: it lacks " +
                    (!Version ? "MApiVersion" : !Initialize ? "initializePlugin" : "uninitializePlugin"));
    }
    int Declared = 0;
    if (!ReadApiVersion(Version, Declared) || Declared != HostState().ApiVersion)
    {
        dlclose(Library);
        return Fail("the plug-in " + PlugName + " was built for API version " +
                    (Declared ? std::to_string(Declared) : std::string("(unreadable)")) + "; this host runs " +
                    std::to_string(HostState().ApiVersion));
    }
    auto Plugin = std::make_unique<MayaPlugin>();
    Plugin->Name = PlugName;
    Plugin->Path = Path;
    Plugin->Library = Library;
    Plugin->Initialize = reinterpret_cast<MayaPluginEntry *>(Initialize);
    Plugin->Uninitialize = reinterpret_cast<MayaPluginEntry *>(Uninitialize);
    Plugin->Record = new MayaPluginRecord();
    Plugin->Record->Plugin = Plugin.get();
    RetainRecord(Plugin->Record);
    MayaPlugin *Loaded = Plugin.get();
    HostState().Plugins.push_back(std::move(Plugin));
    if (!CallEntry(Loaded->Initialize, Loaded))
    {
        DropPlugin(Loaded);
        return Fail("initializePlugin of " + PlugName + " failed; what it registered was removed");
    }
    return MS::kSuccess;
}

MStatus UnloadMayaPlugin(const std::string &Name)
{
    MayaPlugin *Plugin = FindPlugin(Name);
    if (!Plugin)
        return Fail("the plug-in " + Name + " is not loaded");
    if (int Live = LiveValuesOf(Plugin))
        return Fail("the plug-in " + Name + " is in use: " + std::to_string(Live) +
                    " value(s) of its data types exist");
    if (!CallEntry(Plugin->Uninitialize, Plugin))
        return Fail("uninitializePlugin of " + Name + " failed; the plug-in stays loaded");
    DropPlugin(Plugin);
    return MS::kSuccess;
}

bool IsMayaPluginLoaded(const std::string &Name)
{
    return FindPlugin(Name) != nullptr;
}

// ---- MFnPlugin ---------------------------------------------------------

MFnPlugin::MFnPlugin(const MObject &Plugin, const char *Vendor, const char *Version, const char *,
                     MStatus *ReturnStatus)
{
    MayaPlugin *Found = PluginOf(Plugin);
    if (Found)
    {
        Object = Plugin;
        // The first function set made on the plug-in (in initializePlugin)
        // names its vendor and version; later ones only use them.
        if (Found->Vendor.empty() && Found->Version.empty())
        {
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
    if (!Plugin || !Creator || !IsValidName(Name.text()))
        return MS::kInvalidParameter;
    if (FindHostCommand(Name.text()) || FindCommand(Name.text()))
        return MS::kFailure;
    HostState().Commands.push_back({Name.text(), Creator, SyntaxCreator, Plugin});
    return MS::kSuccess;
}

MStatus MFnPlugin::deregisterCommand(const MString &Name)
{
    MayaPlugin *Plugin = PluginOf(Object);
    auto &Commands = HostState().Commands;
    auto Found = std::find_if(Commands.begin(), Commands.end(), [&](const MayaCommandEntry &Entry)
                              { return Entry.Name == Name.text() && Entry.Owner == Plugin; });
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
    if (FindDataType(Id.id()) || FindDataTypeByName(Name.text()))
        return MS::kFailure;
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
    if (!Plugin || Found == Types.end() || (*Found)->LiveValues > 0)
        return MS::kFailure;
    Types.erase(Found);
    return MS::kSuccess;
}

MStatus MFnPlugin::registerFileTranslator(const MString &Name, const char *PixmapName, MCreatorFunction Creator,
                                          const char *, const char *DefaultOptions, bool)
{
    MayaPlugin *Plugin = PluginOf(Object);
    if (!Plugin || !Creator || Name.length() == 0 || Name == "mayaAscii")
        return MS::kInvalidParameter;
    if (FindTranslator(Name.text()))
        return MS::kFailure;
    HostState().Translators.push_back(
        {Name.text(), PixmapName ? PixmapName : "", DefaultOptions ? DefaultOptions : "", Creator, Plugin});
    return MS::kSuccess;
}

MStatus MFnPlugin::deregisterFileTranslator(const MString &Name)
{
    MayaPlugin *Plugin = PluginOf(Object);
    auto &Translators = HostState().Translators;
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
    return kNotMyFileType;
}

// ---- Command results ---------------------------------------------------

MayaResult &CurrentResult()
{
    static MayaResult Scratch;
    MayaHostState &State = HostState();
    if (State.Results.empty())
    {
        Scratch.Clear();
        return Scratch;
    }
    return State.Results.back();
}

namespace
{
void SetResult(MayaResult::Kind Kind, double Number)
{
    MayaResult &Result = CurrentResult();
    Result.Clear();
    Result.ResultKind = Kind;
    Result.Numbers.push_back(Number);
}

template <typename Array> void SetArrayResult(MayaResult::Kind Kind, const Array &Values)
{
    MayaResult &Result = CurrentResult();
    Result.Clear();
    Result.ResultKind = Kind;
    for (unsigned Index = 0; Index < Values.length(); ++Index)
        Result.Numbers.push_back(Values[Index]);
}

void Append(MayaResult::Kind ArrayKind, double Number, const std::string *Text)
{
    MayaResult &Result = CurrentResult();
    if (Result.ResultKind != ArrayKind)
    {
        Result.Clear();
        Result.ResultKind = ArrayKind;
    }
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
