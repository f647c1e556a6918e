// A plug-in built only for the tests: it registers the data attachment type
// and one command that keeps records on a node the way the exporter does, in
// a hidden attribute holding the data type.
//
//   tessomTestRecord -node N -id I -bytes "1 2 3"   sets record I
//   tessomTestRecord -node N -id I                  gives record I's bytes
//   tessomTestRecord -node N -count                 gives the record count

#include "export/maya/tessom_maya_data_attachment.h"

#include <maya/MArgDatabase.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnPlugin.h>
#include <maya/MFnPluginData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

// Lets MEL scripts set, read and count the records held in a node's data attachment. Loading
// registers the data type first and then the command that depends on it; unloading takes them away
// in reverse. A run of the command looks up the named node, has NodeValue fetch its data object
// (adding the hidden attribute on first use) and works on that object in place. The command object
// keeps nothing between runs: the records stay with the node.
PLUGIN_EXPORT const char MApiVersion[] = "600";

namespace
{
const char AttributeName[] = "tessomInternalExporterData";

// The node's data object, the attribute being added first when missing;
// null when the node holds no value.
TessomDataAttachment *NodeValue(const MObject &Node, MObject &Holder)
{
    MFnDependencyNode Function(Node);
    if (Function.attribute(AttributeName).isNull())
    {
        MFnTypedAttribute Typed;
        // The attribute accepts data by type id, the same id that initializePlugin registers, so
        // that registration has to come before the first run of the command.
        MObject Attribute = Typed.create(AttributeName, "TED", MTypeId(TessomDataAttachmentId));
        Typed.setHidden(true);
        Typed.setKeyable(false);
        Typed.setConnectable(false);
        Function.addAttribute(Attribute, MFnDependencyNode::kNormalAttr);
        MFnPluginData Data;
        // A new attribute starts without a data object, so a fresh one is set on the plug;
        // otherwise the getValue below would have nothing to give.
        Function.findPlug(AttributeName).setValue(Data.create(MTypeId(TessomDataAttachmentId)));
    }
    if (!Function.findPlug(AttributeName).getValue(Holder) || Holder.isNull())
        return nullptr;
    // The pointer leads into the data that Holder refers to, so the caller keeps Holder for as
    // long as it uses the pointer. The const is cast away because doIt edits the records in place
    // and does not set the plug again.
    return const_cast<TessomDataAttachment *>(static_cast<const TessomDataAttachment *>(MFnPluginData(Holder).constData()));
}

class TestRecordCommand : public MPxCommand
{
public:
    static void *Create() { return new TestRecordCommand; }
    static MSyntax Syntax()
    {
        MSyntax Result;
        Result.addFlag("n", "node", MSyntax::kString);
        Result.addFlag("i", "id", MSyntax::kUnsigned);
        Result.addFlag("b", "bytes", MSyntax::kString);
        Result.addFlag("c", "count");
        return Result;
    }

    MStatus doIt(const MArgList &Arguments) override
    {
        MStatus Status;
        MArgDatabase Database(syntax(), Arguments, &Status);
        if (!Status)
            return Status;
        MString NodeName;
        MSelectionList List;
        MObject Node, Holder;
        Database.getFlagArgument("n", 0, NodeName);
        if (!List.add(NodeName) || !List.getDependNode(0, Node))
            return Fail("no such node");
        TessomDataAttachment *Value = NodeValue(Node, Holder);
        if (!Value)
            return Fail("the node holds no data attachment");
        // Answered before any record is looked up, so -count needs no id, adds no record, and
        // makes the command ignore a -bytes given with it.
        if (Database.isFlagSet("c"))
        {
            setResult((int)Value->Records->Count);
            return MS::kSuccess;
        }
        unsigned ID = 0;
        Database.getFlagArgument("i", 0, ID);
        ExporterDataRecord *Record = FindOrAddRecord(Value, ID);
        if (!Record)
            return Fail("no record");
        if (Database.isFlagSet("b"))
        {
            MString Text;
            MStringArray Words;
            Database.getFlagArgument("b", 0, Text);
            Text.split(' ', Words);
            std::vector<uint8> Bytes;
            // The cast keeps the low eight bits of each number: "1 2 3" gives the bytes 1, 2 and
            // 3, while 256 would give 0 and -1 would give 255.
            for (unsigned Index = 0; Index < Words.length(); ++Index)
                Bytes.push_back((uint8)Words[Index].asInt());
            SetRecordBytes(Record, (uint32)Bytes.size(), Bytes.data());
            return MS::kSuccess;
        }
        // MEL has no byte type, so the bytes go back as an integer array with values from 0 to
        // 255.
        MIntArray Bytes;
        for (uint32 Index = 0; Index < Record->Size; ++Index)
            Bytes.append(Record->Data[Index]);
        setResult(Bytes);
        return MS::kSuccess;
    }

private:
    static MStatus Fail(const char *Text)
    {
        MGlobal::displayError(MString("tessomTestRecord: ") + Text);
        return MS::kFailure;
    }
};
}  // namespace

PLUGIN_EXPORT MStatus initializePlugin(MObject Plugin)
{
    MFnPlugin Function(Plugin, "Tessom tests", "1.0", "Any");
    MStatus Status = Function.registerData(TessomDataAttachmentName, MTypeId(TessomDataAttachmentId),
                                           CreateDataAttachment);
    // Without the data type the command could not create its attribute, so a failure here ends the
    // load before the command is registered.
    if (!Status)
        return Status;
    return Function.registerCommand("tessomTestRecord", TestRecordCommand::Create, TestRecordCommand::Syntax);
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject Plugin)
{
    MFnPlugin Function(Plugin);
    Function.deregisterCommand("tessomTestRecord");
    return Function.deregisterData(MTypeId(TessomDataAttachmentId));
}
