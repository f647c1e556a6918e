#ifndef TESSOM_TESTS_EXPORTED_FILE_H
#define TESSOM_TESTS_EXPORTED_FILE_H

// An exported TS2 file loaded back through the test reader (Tavik-0 and
// Tavik-1 sections decoded, pointer fixups applied) with its root FileInfo.

#include "rt/tessom_object_types.h"
#include "tests/support/ts2_reader.h"

#include <string>

struct ExportedFile
{
    Ts2File File;
    const FileInfo *Info = nullptr;
};

// False with the reason in File.Error when the file does not load whole.
bool LoadExportedFile(const std::string &Path, ExportedFile *Exported);

// The file information of Info (art-tool and exporter info, file name,
// extended data) without its object arrays, for tests that pin only those.
FileInfo FileInformationOf(const FileInfo &Info);

#endif
