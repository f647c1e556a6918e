/*
 * Generates the data that the Tavik codec is tried on: imitations of exported model files, inputs
 * of a single kind, and cases built around particular lengths and sizes. AppendCorpusFile fills
 * sections of three streams, holding 32-bit, 16-bit and 8-bit data, and MakeTavikStreamCorpus
 * turns these into cases and adds the other inputs. The generators of one input share a
 * CorpusRandom by pointer, so an added, removed or reordered draw changes the bytes that follow
 * it.
 */
#include "tests/support/tavik_corpus.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// A 32-bit xorshift step. A state of zero would stay zero for ever, while a nonzero state never
// becomes zero.
uint32 CorpusRandom::Next()
{
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    return State;
}

float CorpusRandom::Unit()
{
    // Keeps the top 24 bits and divides by 2^24. A float holds 24 bits exactly, so the result
    // never rounds up to 1: the largest is 16777215 / 16777216.
    return (Next() >> 8) * (1.0f / 16777216.0f);
}

namespace
{
// Writes the value's bytes in the machine's own order. T decides how many are written, which is
// why callers cast: an index passed as int would take four bytes instead of two.
template <typename T> void Append(Bytes *Out, T Value)
{
    uint8 Raw[sizeof(T)];
    memcpy(Raw, &Value, sizeof(T));
    Out->insert(Out->end(), Raw, Raw + sizeof(T));
}

// A parametric surface of Rows x Columns vertices, each position, normal,
// tangent (w = 1), uv and four bone weights, as an exporter writes them.
void AppendSurface(Bytes *Floats, CorpusRandom *Rng, int Rows, int Columns, int Shape)
{
    float Radius = 0.5f + 2.0f * Rng->Unit();
    float Offset[3] = {10.0f * Rng->Unit(), 10.0f * Rng->Unit(), 10.0f * Rng->Unit()};
    for (int Row = 0; Row < Rows; ++Row)
    {
        for (int Column = 0; Column < Columns; ++Column)
        {
            // Rows and Columns must be at least 2, or these divisions are by zero. U and V both
            // reach 1, so the last column of a sphere repeats the positions of the first, with
            // another U.
            float U = (float)Column / (Columns - 1), V = (float)Row / (Rows - 1);
            float Theta = U * 6.2831853f, Phi = V * 3.1415926f;
            float N[3] = {std::sin(Phi) * std::cos(Theta), std::cos(Phi), std::sin(Phi) * std::sin(Theta)};
            float P[3];
            if (Shape == 0) // sphere
            {
                for (int Axis = 0; Axis < 3; ++Axis)
                {
                    P[Axis] = Offset[Axis] + Radius * N[Axis];
                }
            }
            else // height field
            {
                P[0] = Offset[0] + U * 8.0f;
                P[1] = Offset[1] + 0.3f * std::sin(U * 17.0f) * std::cos(V * 11.0f);
                P[2] = Offset[2] + V * 8.0f;
                // The normal points straight up whatever the slope, so a height field repeats the
                // same twelve normal bytes in every vertex.
                N[0] = 0.0f;
                N[1] = 1.0f;
                N[2] = 0.0f;
            }
            for (float Value : P)
            {
                Append(Floats, Value);
            }
            for (float Value : N)
            {
                Append(Floats, Value);
            }
            float Tangent[4] = {-std::sin(Theta), 0.0f, std::cos(Theta), 1.0f};
            for (float Value : Tangent)
            {
                Append(Floats, Value);
            }
            Append(Floats, U);
            Append(Floats, 1.0f - V);
            // About one vertex in four is shared by two bones, with the first weight at least one
            // half and the two adding up to 1. The others repeat the weights 1, 0, 0, 0. Each
            // vertex comes to sixteen floats, or 64 bytes.
            bool Blended = Rng->Next() % 4 == 0;
            float First = Blended ? 0.5f + 0.5f * Rng->Unit() : 1.0f;
            float Weights[4] = {First, 1.0f - First, 0.0f, 0.0f};
            for (float Value : Weights)
            {
                Append(Floats, Value);
            }
        }
    }
}

// Triangle list of a Rows x Columns grid, row by row, as u16 indices.
void AppendGridIndices(Bytes *Indices, int Rows, int Columns, int Base)
{
    for (int Row = 0; Row + 1 < Rows; ++Row)
    {
        for (int Column = 0; Column + 1 < Columns; ++Column)
        {
            // A and B are neighbours in one row, C and D lie below them. With 10 columns and Base
            // 0 the first cell gives 0, 10, 1 and 1, 10, 11: two triangles sharing the edge B-C.
            int A = Base + Row * Columns + Column, B = A + 1, C = A + Columns, D = C + 1;
            for (int Index : {A, C, B, B, C, D})
            {
                Append(Indices, (uint16)Index);
            }
        }
    }
}

// Triangles of a welded irregular mesh: indices near each other, no pattern.
void AppendScatteredIndices(Bytes *Indices, CorpusRandom *Rng, int Triangles, int VertexCount)
{
    int Cursor = 0;
    for (int Triangle = 0; Triangle < Triangles; ++Triangle)
    {
        // The cursor moves on by 0 to 6 and wraps at VertexCount - 40, so that a corner up to 39
        // further on is still a valid vertex. VertexCount must be greater than 40.
        Cursor = (Cursor + (int)(Rng->Next() % 7)) % (VertexCount - 40);
        for (int Corner = 0; Corner < 3; ++Corner)
        {
            Append(Indices, (uint16)(Cursor + Rng->Next() % 40));
        }
    }
}

void AppendText(Bytes *Text, const std::string &Value)
{
    Text->insert(Text->end(), Value.begin(), Value.end());
    Text->push_back(0);
    // Pads the whole buffer to a multiple of four, so each string starts on a 4-byte boundary if
    // the buffer began on one. "Neck" with its terminator takes 5 bytes and is padded to 8.
    while (Text->size() % 4)
    {
        Text->push_back(0);
    }
}

const char *const BoneParts[] = {"Spine", "Neck", "Head", "Clavicle", "UpperArm", "Forearm", "Hand",
                                 "Thigh", "Calf", "Foot", "Toe", "Finger", "Jaw", "Eye"};

// The main section: member definitions and object records (32-bit) with
// the names, paths and type names they point at (8-bit).
void AppendDefinitions(Bytes *Words, Bytes *Text, CorpusRandom *Rng, int Objects)
{
    static const char *const Members[] = {"Position", "Normal", "Tangent", "TextureCoordinates0", "BoneWeights",
                                          "BoneIndices", "Name", "ParentIndex", "Transform", "Flags",
                                          "InverseWorldTransform", "Material", "Texture", "Curve", "Knots",
                                          "Controls", "Degree", "Dimension", "TrackGroups", "ExtendedData"};
    for (int Object = 0; Object < Objects; ++Object)
    {
        int MemberCount = 3 + Rng->Next() % 8;
        for (int Member = 0; Member < MemberCount; ++Member)
        {
            // One draw picks the name and also fixes the type, reference and width, so records for
            // the same member differ only in their name offset. A record is six words, 24 bytes.
            uint32 Which = Rng->Next() % 20;
            Append(Words, (uint32)(1 + Which % 9));                            // member type
            // Taken before AppendText adds the name below, so the offset is that of the name's
            // first character.
            Append(Words, (uint32)Text->size());                               // name offset
            Append(Words, (uint32)(Which < 5 ? 0 : 0x400 + 64 * (Which % 6))); // referenced type
            Append(Words, (uint32)(Which % 3 == 0 ? 3 + Which % 2 : 0));       // array width
            Append(Words, (uint32)0);
            Append(Words, (uint32)0);
            AppendText(Text, Members[Which]);
        }
        std::string Name = std::string("Bip01_") + (Rng->Next() % 2 ? "L_" : "R_") + BoneParts[Rng->Next() % 14] +
                           std::to_string(Rng->Next() % 4);
        // The name goes in twice, alone and inside a path with a fixed beginning, which gives the
        // text both short and long repeats.
        AppendText(Text, Name);
        AppendText(Text, "C:/Projects/Game/Art/Characters/Hero/" + Name + ".ma");
        // a bone: parent, transform flags, position, quaternion, identity scale-shear
        Append(Words, (uint32)(Object ? Rng->Next() % Object : 0xFFFFFFFF));
        Append(Words, (uint32)3);
        for (int Value = 0; Value < 3; ++Value)
        {
            Append(Words, 20.0f * Rng->Unit() - 10.0f);
        }
        // The last component is 1 before scaling, so Length is at least 1 and the division below
        // cannot be by zero.
        float Q[4] = {Rng->Unit() - 0.5f, Rng->Unit() - 0.5f, Rng->Unit() - 0.5f, 1.0f};
        float Length = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
        for (float Value : Q)
        {
            Append(Words, Value / Length);
        }
        for (int Value = 0; Value < 9; ++Value)
        {
            // Values 0, 4 and 8 are the diagonal of a 3 x 3 matrix stored row by row, so this
            // writes the identity.
            Append(Words, Value % 4 == 0 ? 1.0f : 0.0f);
        }
    }
}

// Animation curves: knots at a regular step and smooth control values.
void AppendCurves(Bytes *Words, CorpusRandom *Rng, int Curves)
{
    for (int Curve = 0; Curve < Curves; ++Curve)
    {
        // From 8 to 63 controls. A curve takes 1 + 5 * Controls words: the count, one knot per
        // control at steps of 1/30, and four values per control.
        int Controls = 8 + Rng->Next() % 56;
        float Phase = Rng->Unit() * 6.0f, Speed = 0.05f + 0.3f * Rng->Unit();
        Append(Words, (uint32)Controls);
        for (int Knot = 0; Knot < Controls; ++Knot)
        {
            Append(Words, Knot / 30.0f);
        }
        for (int Control = 0; Control < Controls * 4; ++Control)
        {
            Append(Words, std::sin(Phase + Speed * Control));
        }
    }
}

// RGBA texels: smooth colour fields with noise, and a tangent-space normal
// map, each with its MIP chain.
void AppendTexture(Bytes *Texels, CorpusRandom *Rng, int Size, bool NormalMap)
{
    float Base[3] = {Rng->Unit(), Rng->Unit(), Rng->Unit()};
    // Halves down to a single texel, so a Size of 256 gives nine levels. The waves depend on the
    // position relative to Level, so each level shows the same picture at a lower resolution.
    for (int Level = Size; Level >= 1; Level /= 2)
    {
        for (int Y = 0; Y < Level; ++Y)
        {
            for (int X = 0; X < Level; ++X)
            {
                float Fx = (float)X / Level, Fy = (float)Y / Level;
                float Wave = 0.5f + 0.25f * std::sin(Fx * 19.0f) + 0.25f * std::cos(Fy * 13.0f + Fx * 5.0f);
                // From -4 to 4, drawn once per texel and shared by its colour channels, which
                // therefore move together.
                int Noise = (int)(Rng->Next() % 9) - 4;
                if (NormalMap)
                {
                    // The extremes are 128 - 40 - 4 = 84 and 128 + 40 + 4 = 172, so no clamping is
                    // needed, unlike for the colours below.
                    Texels->push_back((uint8)(128 + 40 * std::sin(Fx * 31.0f) + Noise));
                    Texels->push_back((uint8)(128 + 40 * std::cos(Fy * 23.0f) + Noise));
                    Texels->push_back((uint8)(235 + Noise));
                    Texels->push_back(255);
                    continue;
                }
                for (float Channel : Base)
                {
                    // The noise can carry a very dark or very bright channel out of the range of a
                    // byte. Without the clamp such a value would wrap round, from -1 to 255 for
                    // example.
                    int Value = (int)(255.0f * Channel * Wave) + Noise;
                    Texels->push_back((uint8)(Value < 0 ? 0 : Value > 255 ? 255 : Value));
                }
                // Texels are opaque except in the rightmost tenth, where alpha is random. Only
                // those texels make this extra draw.
                Texels->push_back(Fx < 0.9f ? 255 : (uint8)(Rng->Next() & 0xFF));
            }
        }
    }
}

CorpusSection MakeSection(CorpusContentKind Word, CorpusContentKind Half, CorpusContentKind Byte)
{
    CorpusSection Section;
    Section.Streams[0].Kind = Word;
    Section.Streams[1].Kind = Half;
    Section.Streams[2].Kind = Byte;
    return Section;
}

// Lines of a scene file as a text editor shows it: nodes with their names
// and parents, attributes with printed numbers, and connections.
void AppendSceneText(std::string *Text, CorpusRandom *Rng, int Node)
{
    char Line[256];
    std::string Name = std::string("Bip01_") + (Rng->Next() % 2 ? "L_" : "R_") + BoneParts[Rng->Next() % 14] +
                       std::to_string(Node);
    // The parent's number is always below Node. The first node has none to choose from, and the
    // test also avoids a remainder by zero.
    std::string Parent = Node ? "Bip01_Node" + std::to_string(Rng->Next() % Node) : "world";
    switch (Rng->Next() % 3)
    {
    case 0:
        snprintf(Line, sizeof Line, "createNode joint -n \"%s\" -p \"%s\";\n", Name.c_str(), Parent.c_str());
        *Text += Line;
        snprintf(Line, sizeof Line, "\tsetAttr \".t\" -type \"double3\" %.6g %.6g %.6g ;\n",
                 20.0 * Rng->Unit() - 10.0, 20.0 * Rng->Unit() - 10.0, 20.0 * Rng->Unit() - 10.0);
        *Text += Line;
        snprintf(Line, sizeof Line, "\tsetAttr \".jo\" -type \"double3\" 0 %.4g 0 ;\n", 180.0 * Rng->Unit());
        *Text += Line;
        break;
    case 1:
    {
        snprintf(Line, sizeof Line, "createNode mesh -n \"%sShape\" -p \"%s\";\n", Name.c_str(), Name.c_str());
        *Text += Line;
        *Text += "\tsetAttr -k off \".v\";\n\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n";
        // From 4 to 15 vertices. The range in the text is inclusive, so a Count of 8 is printed
        // with [0:7].
        int Count = 4 + Rng->Next() % 12;
        snprintf(Line, sizeof Line, "\tsetAttr -s %d \".vt[0:%d]\" ", Count, Count - 1);
        *Text += Line;
        for (int Vertex = 0; Vertex < Count; ++Vertex)
        {
            snprintf(Line, sizeof Line, " %.7g %.7g %.7g", Rng->Unit() - 0.5, Rng->Unit() - 0.5, Rng->Unit() - 0.5);
            *Text += Line;
        }
        *Text += ";\n";
        break;
    }
    default:
        snprintf(Line, sizeof Line, "connectAttr \"skinCluster%u.og[%u]\" \"%sShape.i\";\n", Rng->Next() % 9,
                 Rng->Next() % 4, Name.c_str());
        *Text += Line;
        snprintf(Line, sizeof Line, "connectAttr \"%s.wm\" \"skinCluster%u.ma[%u]\";\n", Parent.c_str(),
                 Rng->Next() % 9, Rng->Next() % 64);
        *Text += Line;
    }
}

// Adds whole surfaces, spheres and height fields in turn, until Size is reached. The result is
// usually longer than Size, and MakeTavikInput cuts it.
Bytes MakeVertexFloats(uint32 Size, CorpusRandom *Rng)
{
    Bytes Floats;
    for (int Mesh = 0; Floats.size() < Size; ++Mesh)
    {
        int Rows = 40 + Rng->Next() % 60;
        int Columns = 40 + Rng->Next() % 60;
        AppendSurface(&Floats, Rng, Rows, Columns, Mesh % 2);
    }
    return Floats;
}

Bytes MakeSceneText(uint32 Size, CorpusRandom *Rng)
{
    std::string Text = "//Maya ASCII 2018 scene\nrequires maya \"2018\";\ncurrentUnit -l centimeter -a degree;\n";
    for (int Node = 0; Text.size() < Size; ++Node)
    {
        AppendSceneText(&Text, Rng, Node);
    }
    return Bytes(Text.begin(), Text.end());
}

// Runs of one byte, mostly short, some a few thousand bytes long.
Bytes MakeRuns(uint32 Size, CorpusRandom *Rng)
{
    Bytes Runs;
    while (Runs.size() < Size)
    {
        // One draw serves twice: its low four bits choose a long run (one in sixteen, 1000 to 4999
        // bytes) or a short one (1 to 40), and its top byte is the value repeated.
        uint32 Pick = Rng->Next();
        uint32 Length = Pick % 16 == 0 ? 1000 + Rng->Next() % 4000 : 1 + Rng->Next() % 40;
        Runs.insert(Runs.end(), Length, (uint8)(Pick >> 24));
    }
    return Runs;
}

Bytes MakeRandomBytes(uint32 Size, CorpusRandom *Rng)
{
    Bytes Random(Size);
    for (uint8 &Byte : Random)
    {
        Byte = (uint8)(Rng->Next() >> 24);
    }
    return Random;
}

Bytes MakePeriodic(uint32 Size)
{
    Bytes Periodic(Size);
    for (uint32 Index = 0; Index < Size; ++Index)
    {
        // The remainder is at most 2, so the literal's terminating zero is never copied.
        Periodic[Index] = (uint8)("abc"[Index % 3]);
    }
    return Periodic;
}
} // namespace

const CorpusFileScale &BenchCorpusFileScale(void)
{
    static const CorpusFileScale Scale = {400, 300, 2000, 6, 40, 60, 256};
    return Scale;
}

void AppendCorpusFile(std::vector<CorpusSection> *Sections, CorpusRandom *Rng, const CorpusFileScale &Scale)
{
    CorpusSection Main = MakeSection(CorpusDefinitions, CorpusIndices, CorpusDefinitions);
    // Both streams must belong to the same section, because the records in the first hold offsets
    // into the text of the third. The curves are then appended to the same 32-bit stream.
    AppendDefinitions(&Main.Streams[0].Data, &Main.Streams[2].Data, Rng, Scale.Objects);
    AppendCurves(&Main.Streams[0].Data, Rng, Scale.Curves);
    for (int Value = 0; Value < Scale.BoneIndices; ++Value)
    {
        Append(&Main.Streams[1].Data, (uint16)(Rng->Next() % 300)); // 16-bit bone indices
    }
    Sections->push_back(Main);

    CorpusSection Vertices = MakeSection(CorpusFloats, CorpusIndices, CorpusDefinitions);
    CorpusSection Indices = MakeSection(CorpusFloats, CorpusIndices, CorpusDefinitions);
    int Base = 0;
    for (int Mesh = 0; Mesh < Scale.Meshes; ++Mesh)
    {
        int Rows = Scale.SideBase + Rng->Next() % Scale.SideSpread;
        int Columns = Scale.SideBase + Rng->Next() % Scale.SideSpread;
        AppendSurface(&Vertices.Streams[0].Data, Rng, Rows, Columns, Mesh % 2);
        // Indices are written as 16 bits, so the numbering starts again at zero before a mesh
        // would carry it past 65535.
        if (Base + Rows * Columns > 65535)
        {
            Base = 0;
        }
        // Every third mesh gets irregular triangles, two per vertex. Their indices count from zero
        // rather than from Base.
        if (Mesh % 3 == 2)
        {
            AppendScatteredIndices(&Indices.Streams[1].Data, Rng, 2 * Rows * Columns, Rows * Columns);
        }
        else
        {
            AppendGridIndices(&Indices.Streams[1].Data, Rows, Columns, Base);
        }
        Base += Rows * Columns;
    }
    Sections->push_back(Vertices);
    Sections->push_back(Indices);

    CorpusSection Textures = MakeSection(CorpusDefinitions, CorpusIndices, CorpusTexture);
    AppendTexture(&Textures.Streams[2].Data, Rng, Scale.TextureSize, false);
    AppendTexture(&Textures.Streams[2].Data, Rng, Scale.TextureSize, true);
    AppendTexture(&Textures.Streams[2].Data, Rng, Scale.TextureSize / 2, false);
    Sections->push_back(Textures);
}

// Indexed by the enumerator's value, so the names must stay in the order of TavikInputKind.
const char *TavikInputName(TavikInputKind Kind)
{
    static const char *const Names[TavikInputKindCount] = {"vertex floats", "text", "runs", "random",
                                                           "period 3"};
    return Names[Kind];
}

Bytes MakeTavikInput(TavikInputKind Kind, uint32 Size, uint32 Seed)
{
    // Setting the low bit keeps the state from being zero. It also means that seeds 6 and 7 give
    // the same input.
    CorpusRandom Rng = {Seed | 1};
    Bytes Input;
    switch (Kind)
    {
    case TavikInputVertexFloats:
        Input = MakeVertexFloats(Size, &Rng);
        break;
    case TavikInputText:
        Input = MakeSceneText(Size, &Rng);
        break;
    case TavikInputRuns:
        Input = MakeRuns(Size, &Rng);
        break;
    case TavikInputRandom:
        Input = MakeRandomBytes(Size, &Rng);
        break;
    default:
        Input = MakePeriodic(Size);
    }
    // Generators that add whole meshes, lines or runs overshoot, so the input may end in the
    // middle of one.
    Input.resize(Size);
    return Input;
}

Bytes MakeCommonKeyFloats(uint32 Size, uint32 Seed)
{
    CorpusRandom Rng = {Seed};
    Bytes Floats;
    while (Floats.size() < Size)
    {
        // The same four bytes return every eight bytes, each time followed by a random word. A
        // search keyed on four bytes finds a great many candidates, hardly any of which match much
        // further.
        Append(&Floats, 1.0f);
        Append(&Floats, Rng.Next());
    }
    Floats.resize(Size);
    return Floats;
}

// Lays out 64 random bytes, the repeat, a gap of 48, the repeat again and, unless AtEnd, a tail of
// 16. The second copy thus lies Length + 48 bytes after the first: for a Length of 60 they start
// at 64 and 172, a distance of 108.
Bytes MakeRepeatInput(uint32 Length, bool AtEnd, uint32 Seed)
{
    CorpusRandom Rng = {Seed | 1};
    Bytes Repeat = MakeRandomBytes(Length, &Rng);
    Bytes Input = MakeRandomBytes(64, &Rng);
    Input.insert(Input.end(), Repeat.begin(), Repeat.end());
    Bytes Gap = MakeRandomBytes(48, &Rng);
    Input.insert(Input.end(), Gap.begin(), Gap.end());
    Input.insert(Input.end(), Repeat.begin(), Repeat.end());
    if (!AtEnd)
    {
        Bytes Tail = MakeRandomBytes(16, &Rng);
        Input.insert(Input.end(), Tail.begin(), Tail.end());
    }
    return Input;
}

std::vector<TavikCorpusCase> MakeTavikStreamCorpus(void)
{
    std::vector<TavikCorpusCase> Cases;
    std::vector<CorpusSection> Sections;
    CorpusRandom Rng = {0x2468ACE};
    const CorpusFileScale SmallFile = {30, 20, 200, 3, 12, 10, 32};
    AppendCorpusFile(&Sections, &Rng, SmallFile);
    // Parallel to the order in which AppendCorpusFile pushes its sections. A section added there
    // needs a name here, or the loop would read past the array.
    static const char *const SectionNames[] = {"file main", "file vertices", "file indices", "file textures"};
    for (size_t Index = 0; Index < Sections.size(); ++Index)
    {
        TavikCorpusCase Case = {SectionNames[Index], {}};
        // Streams that were never filled are kept too, such as the 16-bit and 8-bit ones of the
        // vertex section, so the file cases also contain empty contents.
        for (const CorpusContent &Stream : Sections[Index].Streams)
        {
            Case.Contents.push_back(Stream.Data);
        }
        Cases.push_back(Case);
    }

    for (int Kind = 0; Kind < TavikInputKindCount; ++Kind)
    {
        Cases.push_back({TavikInputName((TavikInputKind)Kind), {MakeTavikInput((TavikInputKind)Kind, 48000, 7)}});
    }

    Cases.push_back({"common-key floats", {MakeCommonKeyFloats(48000, 99)}});

    TavikCorpusCase Boundaries = {"length-code boundaries", {}};
    // Each length is a content of its own and also serves as its seed. Many stand in groups around
    // a round number, such as 127, 128 and 129, to exercise both sides of it.
    for (uint32 Length : {2, 3, 4, 5, 6, 7, 60, 61, 62, 127, 128, 129, 191, 192, 193, 255, 256, 257, 511, 512, 513})
    {
        Boundaries.Contents.push_back(MakeRepeatInput(Length, false, Length));
    }
    Cases.push_back(Boundaries);
    TavikCorpusCase AtEnd = {"repeats cut by the end", {}};
    // With AtEnd set the second copy is the last thing in the content, so a match on it runs
    // exactly to the final byte.
    for (uint32 Length : {2, 5, 61, 100, 128, 200, 300, 512, 700})
    {
        AtEnd.Contents.push_back(MakeRepeatInput(Length, true, Length + 1000));
    }
    Cases.push_back(AtEnd);

    // 300000 is larger than the windows of both decoders, 262136 for Tavik-0 and 262143 for
    // Tavik-1.
    Cases.push_back({"one byte beyond the window", {Bytes(300000, 0x3F)}});
    Bytes Mix = MakeTavikInput(TavikInputRuns, 50000, 11);
    // With the five kinds named above this makes 50000 + 4 * 50000 + 20000 = 270000 bytes, a
    // little more than either window. Random data gets the smaller share.
    for (int Kind = TavikInputVertexFloats; Kind < TavikInputKindCount; ++Kind)
    {
        Bytes Part = MakeTavikInput((TavikInputKind)Kind, Kind == TavikInputRandom ? 20000 : 50000, 13 + Kind);
        Mix.insert(Mix.end(), Part.begin(), Part.end());
    }
    // The empty content in the middle checks that the stream carries on correctly from the long
    // content to the short one after it.
    Cases.push_back({"a mix beyond the window", {Mix, Bytes(), MakeTavikInput(TavikInputText, 3000, 17)}});
    return Cases;
}
