#ifndef TESSOM_TESTS_MAYA_WALKED_SCENE_H
#define TESSOM_TESTS_MAYA_WALKED_SCENE_H

// A Maya test scene walked into an export context and node graph, with an
// arena and a string table for the queries that copy out names and data.
// Each walk starts over; the test's end frees whatever is left.

#include "export/maya/tessom_maya_export_context.h"
#include "rt/tessom_memory_arena.h"
#include "rt/tessom_string_table.h"
#include "tests/support/maya_test_scene.h"

class MayaWalkedScene : public MayaTestScene
{
protected:
    void TearDown() override
    {
        Release();
        MayaTestScene::TearDown();
    }
    void Walk(bool SelectedOnly = false)
    {
        Release();
        Context = CreateExportContext(SelectedOnly);
        ASSERT_NE(nullptr, Context);
        Graph = BuildNodeGraph(Context);
        ASSERT_NE(nullptr, Graph);
        Arena = NewMemoryArena();
        Strings = NewStringTable();
    }
    void Release()
    {
        FreeNodeGraph(Context, Graph);
        FreeExportContext(Context);
        FreeStringTable(Strings);
        FreeMemoryArena(Arena);
        Graph = nullptr;
        Context = nullptr;
        Strings = nullptr;
        Arena = nullptr;
    }

    MayaExportContext *Context = nullptr;
    ToolNodeGraph *Graph = nullptr;
    MemoryArena *Arena = nullptr;
    StringTable *Strings = nullptr;
};

#endif
