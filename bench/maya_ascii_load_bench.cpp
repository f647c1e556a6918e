// Loading Maya ASCII scene files in the stand-in host: a generated scene of
// polygon meshes (points, edges, faces, UVs, normals, shading assignments),
// NURBS curves and animation curves in the forms Maya 2018 writes, at two
// sizes to show that the load is linear. Counters give the file size, the
// throughput and the heap the loaded scene holds (the peak of a load is
// best read from a separate maya_host process). No peer can load these
// files here (Maya itself is not on these machines), so there is no ratio.

#include "standin/maya/host/maya_host.h"
#include "tests/support/scratch_directory.h"

#include <maya/MFileIO.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <string>

namespace
{
void Discard(MayaMessageKind, const char *, void *) {}

void Append(std::string &Out, const char *Format, double A, double B, double C)
{
    char Buffer[96];
    int Length = std::snprintf(Buffer, sizeof Buffer, Format, A, B, C);
    Out.append(Buffer, (size_t)Length);
}

// A Side x Side grid of quads as Maya writes a mesh without history.
void AppendMesh(std::string &Out, int Index, int Side)
{
    int Points = (Side + 1) * (Side + 1), Faces = Side * Side;
    std::string Name = "grid" + std::to_string(Index);
    Out += "createNode transform -n \"" + Name + "\";\n\trename -uid \"0A1B2C3D-4E5F-6A7B-8C9D-" +
           std::to_string(100000000000 + Index) + "\";\n";
    Append(Out, "\tsetAttr \".t\" -type \"double3\" %.17g %.17g %.17g ;\n", Index * 1.5, 0.25, -Index * 0.75);
    Out += "createNode mesh -n \"" + Name + "Shape\" -p \"" + Name + "\";\n\tsetAttr -k off \".v\";\n";
    Out += "\tsetAttr \".vir\" yes;\n\tsetAttr \".vif\" yes;\n\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n";
    Out += "\tsetAttr -s " + std::to_string(Points) + " \".uvst[0].uvsp[0:" + std::to_string(Points - 1) +
           "]\" -type \"float2\"";
    for (int Point = 0; Point < Points; ++Point)
        Append(Out, Point % 4 == 3 ? " %.9g %.9g\n\t\t" : " %.9g %.9g", (Point % (Side + 1)) / (double)Side,
               (Point / (Side + 1)) / (double)Side, 0);
    Out += ";\n\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n";
    Out += "\tsetAttr -s " + std::to_string(Points) + " \".vt[0:" + std::to_string(Points - 1) + "]\"";
    for (int Point = 0; Point < Points; ++Point)
        Append(Out, Point % 3 == 2 ? " %.9g %.9g %.9g\n\t\t" : " %.9g %.9g %.9g", (Point % (Side + 1)) * 0.1234567,
               (Point * 7919 % 1000) * 0.000123, (Point / (Side + 1)) * -0.1234567);
    int Edges = 2 * Side * (Side + 1);
    Out += ";\n\tsetAttr -s " + std::to_string(Edges) + " \".ed[0:" + std::to_string(Edges - 1) + "]\"";
    for (int Edge = 0; Edge < Edges; ++Edge)
        Append(Out, Edge % 6 == 5 ? " %.0f %.0f %.0f\n\t\t" : " %.0f %.0f %.0f", Edge / 2, Edge / 2 + 1, 0);
    Out += ";\n\tsetAttr -s " + std::to_string(Faces) + " -ch " + std::to_string(4 * Faces) + " \".fc[0:" +
           std::to_string(Faces - 1) + "]\" -type \"polyFaces\" ";
    for (int Face = 0; Face < Faces; ++Face)
    {
        int A = Face + Face / Side;
        Append(Out, "\n\t\tf 4 %.0f %.0f %.0f", A, A + 1, -(A + Side + 2) - 1);
        Append(Out, " %.0f\n\t\tmu 0 4 %.0f %.0f", -(A + Side + 1) - 1, A, A + 1);
        Append(Out, " %.0f %.0f", A + Side + 2, A + Side + 1, 0);
    }
    Out += ";\n\tsetAttr \".cd\" -type \"dataPolyComponent\" Index_Data Edge 0 ;\n";
    Out += "connectAttr \"" + Name + "Shape.iog\" \":initialShadingGroup.dsm\" -na;\n";
}

void AppendCurves(std::string &Out, int Index, int Keys)
{
    std::string Name = "grid" + std::to_string(Index);
    for (const char *Channel : {"tx", "ty", "rz"})
    {
        std::string Curve = Name + "_" + Channel;
        Out += std::string("createNode ") + (Channel[0] == 'r' ? "animCurveTA" : "animCurveTL") + " -n \"" + Curve +
               "\";\n\tsetAttr \".tan\" 18;\n\tsetAttr \".wgt\" no;\n\tsetAttr -s " + std::to_string(Keys) +
               " \".ktv[0:" + std::to_string(Keys - 1) + "]\" ";
        for (int Key = 0; Key < Keys; ++Key)
            Append(Out, Key % 5 == 4 ? " %.0f %.17g\n\t\t" : " %.0f %.17g", Key + 1, (Key * 37 % 101) * 0.173, 0);
        Out += ";\nconnectAttr \"" + Curve + ".o\" \"" + Name + "." + Channel + "\";\n";
    }
    Out += "createNode transform -n \"" + Name + "Path\";\ncreateNode nurbsCurve -n \"" + Name + "PathShape\" -p \"" +
           Name + "Path\";\n";
    Out += "\tsetAttr \".cc\" -type \"nurbsCurve\" \n\t\t3 7 0 no 3\n\t\t12 0 0 0 1 2 3 4 5 6 7 7 7\n\t\t10\n";
    for (int Point = 0; Point < 10; ++Point)
        Append(Out, "\t\t%.17g %.17g %.17g\n", Point * 0.5, Point % 3 * 0.25, -Point * 0.125);
    Out += "\t\t;\n";
}

// A scene of about Megabytes of text.
std::string GeneratedScene(double Megabytes)
{
    std::string Out = "//Maya ASCII 2018 scene\n//Name: generated.ma\n//Codeset: 1252\nrequires maya \"2018\";\n"
                      "currentUnit -l centimeter -a degree -t film;\nfileInfo \"application\" \"maya\";\n";
    for (int Index = 0; Out.size() < Megabytes * 1024 * 1024; ++Index)
    {
        AppendMesh(Out, Index, 20);
        AppendCurves(Out, Index, 200);
    }
    return Out + "// End of generated.ma\n";
}

// Bytes the heap has handed out and not taken back.
double HeapBytesInUse()
{
    struct mallinfo2 Info = mallinfo2();
    return (double)Info.uordblks + (double)Info.hblkhd;
}

void LoadGeneratedScene(benchmark::State &State)
{
    SetMayaMessageSink(Discard, nullptr);
    ScratchDirectory Scratch;
    std::string Path = Scratch.File("generated.ma"), Text = GeneratedScene((double)State.range(0));
    WriteWholeFile(Path, std::vector<unsigned char>(Text.begin(), Text.end()));
    size_t Size = Text.size();
    std::string().swap(Text);
    double Held = 0;
    for (auto _ : State)
    {
        ResetMayaScene();
        double Before = HeapBytesInUse();
        if (!MFileIO::open(Path.c_str()))
            State.SkipWithError("the generated scene did not load");
        Held = HeapBytesInUse() - Before;
    }
    ResetMayaScene();
    SetMayaMessageSink(nullptr, nullptr);
    State.SetBytesProcessed((int64_t)State.iterations() * (int64_t)Size);
    State.counters["file_MB"] = (double)Size / (1024 * 1024);
    State.counters["scene_MB"] = Held / (1024 * 1024);
}
BENCHMARK(LoadGeneratedScene)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
