#ifndef TESSOM_TEST_TAVIK_CORPUS_H
#define TESSOM_TEST_TAVIK_CORPUS_H

// Deterministic inputs for the Tavik compressors, shared by their tests and
// their benchmark: sections shaped like those of exported TS2 files (float
// vertex arrays, u16 index buffers, type definitions with their strings,
// animation curves, 8-bit textures), and single kinds of data at any size
// (vertex floats, scene text, runs, random bytes, a period of three bytes).

#include "rt/tessom_types.h"

#include <string>
#include <vector>

typedef std::vector<uint8> Bytes;

struct CorpusRandom
{
    uint32 State;
    uint32 Next();
    float Unit(); // in [0, 1)
};

enum CorpusContentKind
{
    CorpusFloats,
    CorpusIndices,
    CorpusDefinitions,
    CorpusTexture,
    CorpusContentKindCount
};

struct CorpusContent
{
    CorpusContentKind Kind;
    Bytes Data;
};

// One section: its three streams (32-bit, 16-bit, 8-bit data).
struct CorpusSection
{
    CorpusContent Streams[3];
};

// How much one exported file holds.
struct CorpusFileScale
{
    int Objects;      // bones with their member definitions and names
    int Curves;       // animation curves
    int BoneIndices;  // 16-bit values in the main section
    int Meshes;       // surfaces with their index buffers
    int SideBase;     // rows and columns of a surface: SideBase + random below SideSpread
    int SideSpread;
    int TextureSize;  // the largest texture's side, with its MIP chain
};

// The scale of the benchmark's files (about 4 MB each).
const CorpusFileScale &BenchCorpusFileScale(void);

// Appends one exported file: main, rigid vertex, index and texture sections.
void AppendCorpusFile(std::vector<CorpusSection> *Sections, CorpusRandom *Rng, const CorpusFileScale &Scale);

enum TavikInputKind
{
    TavikInputVertexFloats,
    TavikInputText,
    TavikInputRuns,
    TavikInputRandom,
    TavikInputPeriodic,
    TavikInputKindCount
};

const char *TavikInputName(TavikInputKind Kind);

// Size bytes of one kind of data (Seed varies everything but the period).
Bytes MakeTavikInput(TavikInputKind Kind, uint32 Size, uint32 Seed);

// Random bytes holding one repeat of Length bytes, the second copy ending
// the content when AtEnd (so that the content's end cuts the match).
Bytes MakeRepeatInput(uint32 Length, bool AtEnd, uint32 Seed);

// Words of which every other one is 1.0f and the others noise that never
// repeats: one 4-byte key at every eighth position, each a search that finds
// only short matches, the case that makes an unbounded chain walk visit the
// whole window at every such position.
Bytes MakeCommonKeyFloats(uint32 Size, uint32 Seed);

// A block of contents the compressors' streams are pinned on.
struct TavikCorpusCase
{
    std::string Name;
    std::vector<Bytes> Contents;
};

// Small blocks of every kind above: the sections of one small exported file,
// each kind of data alone, common-key floats, repeats at every length-code boundary (inside the
// content and cut by its end), one byte repeated, and a mix beyond the
// window that wraps the node ring.
std::vector<TavikCorpusCase> MakeTavikStreamCorpus(void);

#endif
