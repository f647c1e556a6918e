/*
 * Prepares an exported TS2 file for tests: the section decoders are registered first, then the
 * file is loaded and its root reference resolved to a FileInfo.
 */
#include "tests/support/exported_file.h"

#include "tests/support/tavik_section_decoder.h"

bool LoadExportedFile(const std::string &Path, ExportedFile *Exported)
{
    SetTs2Decompressor(FileCompressionTavik0, DecodeTavik0Section);
    SetTs2Decompressor(FileCompressionTavik1, DecodeTavik1Section);
    // Cleared before loading, so a failed load leaves no pointer from an earlier one.
    Exported->Info = nullptr;
    if (!LoadTs2File(Path, &Exported->File))
    {
        return false;
    }
    Exported->Info = (const FileInfo *)ResolveTs2Reference(Exported->File, Exported->File.Header.RootObject,
                                                           sizeof(FileInfo));
    if (!Exported->Info)
    {
        Exported->File.Error = "the root object is not a whole FileInfo";
        return false;
    }
    return true;
}

// Fields not copied here stay zero from the empty initialiser.
FileInfo FileInformationOf(const FileInfo &Info)
{
    FileInfo Information = {};
    Information.ArtToolInfo = Info.ArtToolInfo;
    Information.ExporterInfo = Info.ExporterInfo;
    Information.FromFileName = Info.FromFileName;
    Information.ExtendedData = Info.ExtendedData;
    return Information;
}
