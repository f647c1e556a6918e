// The host's state, its script output, and the host operations of
// maya_host.h.

#include "standin/maya/mel/maya_mel.h"
#include "standin/maya/nodes/maya_blend_shape.h"

#include <maya/MGlobal.h>

#include <cstdio>
#include <fstream>
#include <sstream>

// Holds the one host state, made on the first call, and the operations that the host program and
// tests run on it. EmitMayaMessage counts errors, adds the position in a scene file being read,
// and passes the line to the sink or to stdout and stderr. MEL given as text and MEL from a file
// both end in RunMelText. ShutdownMaya empties the scene before it unloads plug-ins, because a
// plug-in whose data types still have values refuses to unload.
MayaHostState &HostState()
{
    // Made on first use; the pointer is set before the registries are
    // filled, since filling them already goes through the state.
    static MayaHostState *State = nullptr;
    if (!State)
    {
        State = new MayaHostState();
        RegisterCoreNodeTypes();
        RegisterMeshNodeType();
        RegisterDeformerNodeTypes();
        RegisterShadingNetworkNodeTypes();
        RegisterAnimationNodeTypes();
        RegisterConstraintNodeTypes();
        RegisterBlendShapeNodeType();
        ResetScene();
    }
    return *State;
}

std::string FormatMayaMessage(MayaMessageKind Kind, const char *Text)
{
    switch (Kind)
    {
    case MayaMessageResult:
        return std::string("// Result: ") + Text;
    case MayaMessageWarning:
        return std::string("// Warning: ") + Text;
    case MayaMessageError:
        return std::string("// Error: ") + Text;
    default:
        return Text;
    }
}

void EmitMayaMessage(MayaMessageKind Kind, const std::string &Text)
{
    MayaHostState &State = HostState();
    std::string Line = Text;
    if (Kind == MayaMessageError)
        ++State.ErrorCount;
    if (State.SourceFile && (Kind == MayaMessageError || Kind == MayaMessageWarning))
    {
        Line = std::string(State.SourceFile) + " line " + std::to_string(State.SourceLine) + ": " + Text;
        Kind = MayaMessageWarning;
    }
    if (State.Sink)
    {
        // The sink gets the line without the "// Error: " style of prefix. The pointer is valid
        // only during the call, so a sink that keeps the text must copy it.
        State.Sink(Kind, Line.c_str(), State.SinkData);
        return;
    }
    std::FILE *Stream = Kind == MayaMessageInfo || Kind == MayaMessageResult ? stdout : stderr;
    std::fprintf(Stream, "%s\n", FormatMayaMessage(Kind, Line.c_str()).c_str());
    // Flushing each line keeps stdout and stderr in order when both go to the same place.
    std::fflush(Stream);
}

void SetMayaMessageSink(MayaMessageSink *Sink, void *UserData)
{
    HostState().Sink = Sink;
    HostState().SinkData = UserData;
}

void ResetMayaScene()
{
    ResetScene();
}

MStatus RunMel(const std::string &Text, std::string *Result, bool Display)
{
    MayaResult Last;
    MStatus Status = RunMelText(Text, Display, &Last);
    // Result is overwritten even when the run failed, so callers must look at the status first.
    if (Result)
        *Result = Last.Text();
    return Status;
}

MStatus RunMelFile(const std::string &Path, bool Display)
{
    std::ifstream File(Path, std::ios::binary);
    if (!File)
    {
        MGlobal::displayError(MString("Unable to open the script " + Path));
        return MS::kFailure;
    }
    std::ostringstream Text;
    Text << File.rdbuf();
    return RunMelText(Text.str(), Display, nullptr);
}

void SetMayaApiVersion(int Version)
{
    HostState().ApiVersion = Version;
}

int GetMayaApiVersion()
{
    return HostState().ApiVersion;
}

void ShutdownMaya()
{
    ResetScene();
    MayaHostState &State = HostState();
    while (!State.Plugins.empty())
    {
        // The name is copied because unloading destroys the MayaPlugin that holds it. A successful
        // unload shortens the list; a refused one leaves the plug-in at the back, where the loop
        // would meet it forever without the break. Plug-ins loaded earlier then stay loaded too.
        std::string Name = State.Plugins.back()->Name;
        if (!UnloadMayaPlugin(Name))
            break;
    }
}
