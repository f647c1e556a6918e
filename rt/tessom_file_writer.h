#ifndef TESSOM_FILE_WRITER_H
#define TESSOM_FILE_WRITER_H

// The runtime's file writer: a platform file handle that can keep a running
// CRC-32 of the bytes written through it. Positions are 32-bit. Failures of
// the platform are logged as warnings naming the failing call.

#include "rt/tessom_types.h"

struct FileWriter
{
    int32 Handle;
    bool32 CRCActive;
    uint32 CRC;
};

enum
{
    // Room for the name of a temporary or partial file: a directory or a
    // target of up to 1024 characters and what is added to it.
    TemporaryFileNameCapacity = 1280
};

// Opens FileName for writing, creating it when missing; Erase empties an
// existing file, otherwise its contents stay. CRC inactive. Null (logged,
// "CreateFile") when the file cannot be opened or the record allocated; a
// FIFO, device or directory is refused (logged, naming it) without waiting
// on it.
FileWriter *OpenFileWriter(const char *FileName, bool32 Erase);
// Creates a new file for reading and writing, readable and writable by its
// owner only, and never opens what already exists: when FileName is taken
// (by a file, a directory or a symbolic link) the name gets a suffix ".1" to
// ".99" until one is free. CreatedName (NameCapacity bytes) receives the name
// made. Null (logged, "CreateFile") when none can be made.
FileWriter *CreateExclusiveFileWriter(const char *FileName, uint32 NameCapacity, char *CreatedName);
// A file made as CreateExclusiveFileWriter makes one, whose name is removed
// at once: nothing is left behind when it is closed, however the process
// ends. OpenReaderOfWriter (tessom_file_reader.h) reads it back.
FileWriter *OpenTemporaryFileWriter(const char *FileName);
// Closes and frees the writer; false (logged, "CloseHandle") when the close
// failed. Null is ignored and gives true.
bool32 CloseFileWriter(FileWriter *Writer);

// The current position, and moves to Offset from the start, the end or the
// current position; each returns the new position, 0xFFFFFFFF on failure.
uint32 FileWriterTell(FileWriter *Writer);
uint32 FileWriterSeekSet(FileWriter *Writer, int32 Offset);
uint32 FileWriterSeekEnd(FileWriter *Writer, int32 Offset);
uint32 FileWriterSeekCurrent(FileWriter *Writer, int32 Offset);

// Writes Size bytes; true only when all of them were written (a failure or
// short write is logged, "WriteFile"). While the CRC is active the bytes are
// first added to it.
bool32 FileWriterWrite(FileWriter *Writer, uint32 Size, const void *Buffer);

// Starts a running CRC-32 of every byte written from now on; StopCRC ends it
// and returns the finished checksum.
void FileWriterStartCRC(FileWriter *Writer);
uint32 FileWriterStopCRC(FileWriter *Writer);

#endif
