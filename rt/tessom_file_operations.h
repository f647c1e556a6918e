#ifndef TESSOM_FILE_OPERATIONS_H
#define TESSOM_FILE_OPERATIONS_H

// Whole-file operations: copying a file into a writer, deleting files, the
// temporary directory and file sizes.

#include "rt/tessom_types.h"

#include "rt/tessom_file_writer.h"

struct FileReader;

// Copies the whole named file (opened through FileReaderOpenHook) into Writer
// through the caller's buffer; Total receives the bytes copied. False when
// the file cannot be opened or a write fails; a read that stops early is not
// told apart from the end, so callers that know the size compare Total.
bool32 CopyFileToWriter(FileWriter *Writer, const char *FileName, uint32 BufferSize, void *Buffer, uint32 *Total);
// The same from an open reader, from its start to its end.
bool32 CopyReaderToWriter(FileWriter *Writer, FileReader *Reader, uint32 BufferSize, void *Buffer, uint32 *Total);

// True when FileName, its symbolic links followed, names something that is
// not a regular file: a directory, FIFO, device or socket. False for a
// regular file and for a name that names nothing.
bool32 IsNonRegularFile(const char *FileName);

// A file written beside the one it replaces and moved onto it once whole,
// so that a write that fails midway changes nothing at the target.
struct FileReplacement
{
    FileWriter *Writer;
    uint32 Mode; // the permission bits the finished file takes
    char Target[TemporaryFileNameCapacity];  // FileName with its symbolic links followed
    char Partial[TemporaryFileNameCapacity]; // "<Target>.<Tag>.partial", or with a suffix
};

// Begins replacing FileName: its target is FileName with every symbolic
// link followed (a link stays a link and its file gets the contents). The
// partial file is made beside the target as CreateExclusiveFileWriter makes
// files. Refused with an error naming FileName (origin 9) when the target
// exists and is not a regular file, or is read-only; then, as when the
// partial file cannot be made, the writer is null (logged) and nothing has
// changed.
FileWriter *BeginFileReplacement(FileReplacement *Replacement, const char *FileName, const char *Tag);
// With Keep: gives the partial file the permission bits of the target it
// replaces (of a new file when there was none), flushes it to the disk and
// moves it onto the target. Without Keep, or when any of that fails
// (logged), the partial file is removed. The writer is closed either way;
// true when the target was replaced.
bool32 EndFileReplacement(FileReplacement *Replacement, bool32 Keep);

// Deletes the file; a missing file is no error and nothing is reported.
void RemoveFile(const char *FileName);

// The system's temporary directory with its trailing '/', at most 259
// characters, in one static buffer.
const char *TemporaryDirectory(void);

// The file's size; 0 with an error (origin 9) when it cannot be found or is
// 4 GB or larger.
uint32 FileSizeOf(const char *FileName);

#endif
