// Plug-ins built only for the host's tests, from this one source:
//   standin_sample_plugin     registers the command sampleEcho, the data type
//                             sampleValue and the file translator sampleFormat
//   standin_failing_plugin    registers the same, then fails (SAMPLE_FAIL_INIT)
//   standin_newer_plugin      declares API version 700 (SAMPLE_API_VERSION)
//   standin_no_entry_library  exports nothing (SAMPLE_NO_EXPORTS)

#include <maya/MArgDatabase.h>
#include <maya/MFnPlugin.h>
#include <maya/MItDag.h>
#include <maya/MPxCommand.h>
#include <maya/MPxData.h>
#include <maya/MPxFileTranslator.h>
#include <maya/MStringArray.h>

#include <fstream>

#ifndef SAMPLE_API_VERSION
// A build can define this beforehand to declare another version. It has to be a string literal,
// because it initialises the exported character array.
#define SAMPLE_API_VERSION "600"
#endif

namespace
{
// sampleEcho -prefix P [-item X ...] objects...: the prefix, the objects and
// the -item uses, as a string array.
class EchoCommand : public MPxCommand
{
public:
    static void *Create() { return new EchoCommand; }
    static MSyntax Syntax()
    {
        MSyntax Result;
        Result.addFlag("p", "prefix", MSyntax::kString);
        Result.addFlag("i", "item", MSyntax::kString);
        // Without this the flag could not be repeated, and doIt reads its uses one by one.
        Result.makeFlagMultiUse("i");
        Result.addFlag("n", "number", MSyntax::kDouble);
        Result.setObjectType(MSyntax::kStringObjects);
        return Result;
    }
    MStatus doIt(const MArgList &Arguments) override
    {
        MStatus Status;
        // Parses the arguments against the syntax registered with the command. A line that does
        // not fit ends the command with the parser's status before any result is set.
        MArgDatabase Database(syntax(), Arguments, &Status);
        if (!Status)
            return Status;
        MStringArray Result, Objects;
        MString Prefix;
        Database.getFlagArgument("prefix", 0, Prefix);
        // The prefix is appended whether or not the flag was given, so objects always start at
        // index 1. For -p a -i x -i y b the result is a, b, x, y: items come last, wherever they
        // stood on the line.
        Result.append(Prefix);
        Database.getObjects(Objects);
        for (unsigned Index = 0; Index < Objects.length(); ++Index)
            Result.append(Objects[Index]);
        for (unsigned Use = 0; Use < Database.numberOfFlagUses("-i"); ++Use)
        {
            MArgList Item;
            Database.getFlagArgumentList("i", Use, Item);
            Result.append(Item.asString(0));
        }
        setResult(Result);
        return MS::kSuccess;
    }
};

class SampleValue : public MPxData
{
public:
    static void *Create() { return new SampleValue; }
    MStatus readASCII(const MArgList &Arguments, unsigned &Index) override
    {
        MStatus Status;
        int Read = Arguments.asInt(Index, &Status);
        // The index moves on only after a successful read, so the caller can continue behind the
        // value, and a failed read leaves both index and value as they were.
        if (Status)
            Value = Read, ++Index;
        return Status;
    }
    MStatus writeASCII(std::ostream &Out) override
    {
        Out << Value;
        return MS::kSuccess;
    }
    // The cast is unchecked, so Source must be a SampleValue.
    void copy(const MPxData &Source) override { Value = static_cast<const SampleValue &>(Source).Value; }
    // This id has to agree with the one used to register and deregister the type below.
    MTypeId typeId() const override { return MTypeId(0x7F001); }
    MString name() const override { return "sampleValue"; }
    int Value = 0;
};

// Writes the access mode and every DAG path, one per line.
class SampleTranslator : public MPxFileTranslator
{
public:
    static void *Create() { return new SampleTranslator; }
    MStatus writer(const MFileObject &File, const MString &Options, FileAccessMode Mode) override
    {
        std::ofstream Out(File.fullName().asChar());
        Out << "mode " << Mode << " options " << Options.asChar() << "\n";
        for (MItDag Walk; !Walk.isDone(); Walk.next())
            Out << Walk.fullPathName().asChar() << "\n";
        // If the file could not be opened, the stream is already in a failed state and the writes
        // above do nothing, so this one test covers that case as well.
        return Out ? MS::kSuccess : MS::kFailure;
    }
    bool haveWriteMethod() const override { return true; }
    MString defaultExtension() const override { return "smp"; }
};
}  // namespace

#ifndef SAMPLE_NO_EXPORTS
// Exported as plain data, so the declared version can be looked up in the library without calling
// into it.
PLUGIN_EXPORT const char MApiVersion[] = SAMPLE_API_VERSION;

PLUGIN_EXPORT MStatus initializePlugin(MObject Plugin)
{
    MFnPlugin Function(Plugin, "Tessom tests", "3.1", "Any");
    Function.registerCommand("sampleEcho", EchoCommand::Create, EchoCommand::Syntax);
    Function.registerData("sampleValue", MTypeId(0x7F001), SampleValue::Create);
    // The last argument is the translator's default option string.
    Function.registerFileTranslator("sampleFormat", "", SampleTranslator::Create, nullptr, "level=1");
#ifdef SAMPLE_FAIL_INIT
    // All three registrations have been made by now and are not taken back here, so they are left
    // to whoever loaded the plug-in.
    return MS::kFailure;
#else
    return MS::kSuccess;
#endif
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject Plugin)
{
    MFnPlugin Function(Plugin);
    // Registrations are withdrawn in the reverse of the order in which they were made.
    Function.deregisterFileTranslator("sampleFormat");
    Function.deregisterData(MTypeId(0x7F001));
    return Function.deregisterCommand("sampleEcho");
}
#else
// The library still has one visible symbol, but neither the version nor the two entry points of a
// plug-in.
extern "C" __attribute__((visibility("default"))) int SampleNothing()
{
    return 0;
}
#endif
