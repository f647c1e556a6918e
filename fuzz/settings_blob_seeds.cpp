// Writes the seed corpus of the settings blob fuzzer into the directory
// given: for every target its blob with the defaults and with every value,
// Lock and selection changed.

#include "fuzz/settings_blob_targets.h"

#include "rt/tessom_memory_arena.h"
#include "shared/tessom_requester_blob.h"

#include <cstdio>
#include <string>
#include <vector>

// Builds each fuzz target twice, once with its defaults and once changed, and writes each as a
// seed file: the target number in the first byte, the blob after it. main runs the loop,
// ChangeTree and ChangeEverything alter the sheets in place, and WriteSeed puts the bytes on disk.
// A blob is measured after the changes and before the writing, so its buffer fits the state that
// is written. Every sheet and tree lives in one arena, freed after the last seed.
static void ChangeEverything(Requester *Sheet)
{
    for (RequesterProperty *Property = Sheet ? Sheet->FirstProperty : nullptr; Property; Property = Property->Next)
    {
        Property->Lock = 1;
        switch (Property->Type)
        {
        case CheckboxPropertyType:
            Property->Checkbox.Value = !Property->Checkbox.Value;
            break;
        case NumberPropertyType:
            Property->Number.Value = Property->Number.Maximum;
            break;
        case SliderPropertyType:
            Property->Slider.Position = Property->Slider.MinimumPosition;
            break;
        case ComboPropertyType:
            // The last choice is taken; a combo without choices gets a null selection.
            SetComboSelection(Property, Property->Combo.Choices ? Property->Combo.Choices->LastSubRequester : nullptr);
            // Goes through all the choices, not just the selected one, so values in unselected
            // sheets change too.
            ChangeEverything(Property->Combo.Choices);
            break;
        default:
            break;
        }
    }
    for (Requester *Sub = Sheet ? Sheet->FirstSubRequester : nullptr; Sub; Sub = Sub->NextSibling)
    {
        ChangeEverything(Sub);
    }
}

static void ChangeTree(SettingsTreeItem *Item)
{
    ChangeEverything(Item->OwnRequester);
    for (SettingsTreeItem *Child = Item->FirstChild; Child; Child = Child->NextSibling)
    {
        ChangeTree(Child);
    }
}

static bool WriteSeed(const std::string &Path, uint32 Target, const std::vector<uint8> &Blob)
{
    FILE *File = fopen(Path.c_str(), "wb");
    if (!File)
    {
        return false;
    }
    uint8 Selector = (uint8)Target;
    bool Written = fwrite(&Selector, 1, 1, File) == 1 && fwrite(Blob.data(), 1, Blob.size(), File) == Blob.size();
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // because buffered bytes may reach the disk only then.
    return fclose(File) == 0 && Written;
}

int main(int ArgumentCount, char **Arguments)
{
    if (ArgumentCount != 2)
    {
        fprintf(stderr, "usage: %s <corpus directory>\n", Arguments[0]);
        return 2;
    }
    MemoryArena *Arena = NewMemoryArena();
    bool Written = true;
    for (uint32 Target = 0; Target < TargetCount; ++Target)
    {
        for (int32 Changed = 0; Changed < 2; ++Changed)
        {
            std::vector<uint8> Blob;
            if (Target == TreeTarget)
            {
                SettingsTreeItem *Root = BuildTargetTree(Arena);
                if (Changed)
                {
                    ChangeTree(Root);
                }
                Blob.resize(GetSettingsTreeSize(Root, TargetTreeDepth));
                BlobWriter Writer = MakeBlobWriter(Blob.data(), (uint32)Blob.size());
                WriteSettingsTree(Root, TargetTreeDepth, &Writer);
            }
            else
            {
                Requester *Sheet = DefineTargetSheet(Arena, Target);
                if (Changed)
                {
                    ChangeEverything(Sheet);
                }
                Blob.resize(GetRequesterSize(Sheet));
                BlobWriter Writer = MakeBlobWriter(Blob.data(), (uint32)Blob.size());
                WriteRequester(Sheet, &Writer);
            }
            // The names run from seed_0_0 to seed_9_1, where the last digit tells defaults (0)
            // from changed (1).
            std::string Path = std::string(Arguments[1]) + "/seed_" + std::to_string(Target) + "_" +
                               std::to_string(Changed);
            // WriteSeed stands left of the && so that one failed seed does not keep the later ones
            // from being written; the exit code still becomes 1.
            Written = WriteSeed(Path, Target, Blob) && Written;
        }
    }
    FreeMemoryArena(Arena);
    return Written ? 0 : 1;
}
