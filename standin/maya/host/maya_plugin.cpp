// Plug-in loading and unloading, and the registries of what plug-ins register.

#include "standin/maya/mel/maya_mel.h"

#include <maya/MGlobal.h>

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <link.h>

namespace
{
// Loads plug-ins from shared libraries, and finds and removes what they registered. LoadMayaPlugin
// checks the library's three symbols and its declared version, lists a MayaPlugin in the host
// state and only then calls its initialize entry; if that fails, DropPlugin cleans up just as it
// does for an unload. Registered entries carry their plug-in as Owner, which is how live values
// are counted and registrations removed. A plug-in is known by its file name up to the first dot,
// so "/a/tool.1.so" is "tool", and a second file of that name is refused while the first is
// loaded.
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

// The version text the plug-in declares: decimal digits within its first
// four bytes (read no further than the symbol's own size).
bool ReadApiVersion(const void *Symbol, int &Version)
{
    Dl_info Info;
    const ElfW(Sym) *Entry = nullptr;
    size_t Size = 4;
    // The symbol table entry tells how large the declared object is. When the lookup fails or
    // gives no size, four bytes are assumed.
    if (dladdr1(Symbol, &Info, (void **)&Entry, RTLD_DL_SYMENT) && Entry && Entry->st_size > 0)
        Size = std::min<size_t>(Entry->st_size, 4);
    const char *Text = static_cast<const char *>(Symbol);
    Version = 0;
    size_t Length = 0;
    while (Length < Size && Text[Length] != '\0')
    {
        if (!std::isdigit((unsigned char)Text[Length]))
            return false;
        // For "2024" Version goes 2, 20, 202, 2024.
        Version = Version * 10 + (Text[Length] - '0');
        ++Length;
    }
    // Text shorter than four digits must end in a null within the symbol: "20" in three bytes
    // passes, but two bytes holding only "20" do not. Four digits need no null, as reading stops
    // there anyway. Empty text is refused.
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

// Data types are held by shared_ptr, so erasing one here drops only the registry's hold; a caller
// that got it from FindDataType keeps it alive. Commands and translators are stored by value and
// are destroyed at once.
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
    // Must be counted before RemoveRegistrations, which takes the plug-in's types out of the list;
    // counted afterwards, the result would be 0 and the library would be closed under living
    // values.
    bool InUse = LiveValuesOf(Plugin) > 0;
    RemoveRegistrations(Plugin);
    // An MObject may still refer to the record after the plug-in is gone. Clearing the pointer
    // makes PluginOf answer null for it, and has to happen before this hold on the record is
    // released.
    Plugin->Record->Plugin = nullptr;
    ReleaseRecord(Plugin->Record);
    if (InUse)
        MGlobal::displayWarning(MString("values of the data types of " + Plugin->Name +
                                        " still exist; its library stays loaded"));
    else
        dlclose(Plugin->Library);
    // Comes last because it destroys the MayaPlugin, whose Name and Library are used above. The
    // plug-in must be in the list, since erasing the end iterator is undefined.
    State.Plugins.erase(std::find_if(State.Plugins.begin(), State.Plugins.end(),
                                     [Plugin](const auto &Each) { return Each.get() == Plugin; }));
}

// An exception thrown by the plug-in's entry stops here and counts as a failure, so the callers
// have a single failure path.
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

// Null means either that the object gives no plug-in record or that its plug-in has been dropped.
MayaPlugin *PluginOf(const MObject &Object)
{
    MayaPluginRecord *Record = RecordAs<MayaPluginRecord>(Object, MFn::kPlugin);
    return Record ? Record->Plugin : nullptr;
}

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

// The pointer leads into the Commands vector, so it holds only until a command is registered or
// removed; don't keep it across a plug-in load or unload.
const MayaCommandEntry *FindCommand(const std::string &Name)
{
    for (const MayaCommandEntry &Entry : HostState().Commands)
        if (Entry.Name == Name)
            return &Entry;
    return nullptr;
}

// As with FindCommand, the pointer is good only until the Translators vector changes.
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
    // Set before any check, so the caller has the name even when loading fails.
    if (Name)
        *Name = PlugName;
    if (FindPlugin(PlugName))
        return Fail("the plug-in " + PlugName + " is already loaded");
    // A bare file name is looked for in the current directory, not along
    // the library search path.
    std::string LibraryPath = Path.find('/') == std::string::npos ? "./" + Path : Path;
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. RTLD_LOCAL keeps
    // one plug-in's symbols, such as initializePlugin, from serving libraries loaded later.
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
        // Until a MayaPlugin owns the handle, each failing path has to close the library itself;
        // from then on DropPlugin does it.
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
    // Taken before the move, which leaves Plugin null. The object itself stays where it is, so
    // Record->Plugin remains valid.
    MayaPlugin *Loaded = Plugin.get();
    // Listed before initializePlugin runs, because DropPlugin expects to find the plug-in in the
    // list if that call fails.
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
    // Tested before uninitializePlugin is called, so a refused unload leaves the plug-in as it
    // was.
    if (int Live = LiveValuesOf(Plugin))
        return Fail("the plug-in " + Name + " is in use: " + std::to_string(Live) +
                    " value(s) of its data types exist");
    if (!CallEntry(Plugin->Uninitialize, Plugin))
        return Fail("uninitializePlugin of " + Name + " failed; the plug-in stays loaded");
    // Counts the live values again, so if uninitializePlugin itself left some behind, the plug-in
    // is forgotten but its library stays open. Plugin is dangling after this call.
    DropPlugin(Plugin);
    return MS::kSuccess;
}

bool IsMayaPluginLoaded(const std::string &Name)
{
    return FindPlugin(Name) != nullptr;
}
