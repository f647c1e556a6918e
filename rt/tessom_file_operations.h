#ifndef TESSOM_FILE_OPERATIONS_H
#define TESSOM_FILE_OPERATIONS_H

// Whole-file operations: copying a file into a writer, deleting files, the
// temporary directory and file sizes.

#include "rt/tessom_types.h"

struct FileWriter;

// Copies the whole named file (opened through FileReaderOpenHook) into Writer
// through the caller's buffer; Total receives the bytes copied. False when
// the file cannot be opened or a write fails; a read that stops early is not
// told apart from the end, so callers that know the size compare Total.
bool32 CopyFileToWriter(FileWriter *Writer, const char *FileName, uint32 BufferSize, void *Buffer, uint32 *Total);

// Deletes the file; a missing file is no error and nothing is reported.
void RemoveFile(const char *FileName);

// The system's temporary directory with its trailing '/', at most 259
// characters, in one static buffer.
const char *TemporaryDirectory(void);

// The file's size; 0 with an error (origin 9) when it cannot be found or is
// 4 GB or larger.
uint32 FileSizeOf(const char *FileName);

#endif
