#ifndef TESSOM_FILE_READER_H
#define TESSOM_FILE_READER_H

// The runtime's file reader. A reader carries its own Close and ReadAt, so a
// replaced FileReaderOpenHook can supply readers of another kind; every open
// reader is linked into one ring (single-threaded).

#include "rt/tessom_types.h"

struct FileReader;
struct FileWriter;

// Closes the reader, unlinks it from the ring and frees it.
typedef void FileReaderCloseFunction(const char *SourceFile, int32 SourceLine, FileReader *Reader);
// Reads up to ByteCount bytes at FilePosition into Buffer; returns the number
// read, 0 at the end of the file or on failure.
typedef uint32 FileReaderReadAtFunction(const char *SourceFile, int32 SourceLine, FileReader *Reader,
                                        uint32 FilePosition, uint32 ByteCount, void *Buffer);
// Opens FileName for reading; null when it cannot be opened.
typedef FileReader *FileReaderOpenFunction(const char *SourceFile, int32 SourceLine, const char *FileName);

struct FileReader
{
    const char *SourceFile;
    int32 SourceLine;
    FileReaderCloseFunction *Close;
    FileReaderReadAtFunction *ReadAt;
    FileReader *Previous;
    FileReader *Next;
    int32 Handle;
};

// Set to OpenWin32FileReader; nothing in the system replaces it.
extern FileReaderOpenFunction *FileReaderOpenHook;

#define OpenFileReader(FileName) FileReaderOpenHook(__FILE__, __LINE__, (FileName))
#define CloseFileReader(Reader) (Reader)->Close(__FILE__, __LINE__, (Reader))
#define FileReaderReadAt(Reader, Position, Count, Buffer) \
    (Reader)->ReadAt(__FILE__, __LINE__, (Reader), (Position), (Count), (Buffer))

// Fills a reader record and links it last in the ring of open readers.
void InitializeFileReader(const char *SourceFile, int32 SourceLine, FileReaderCloseFunction *Close,
                          FileReaderReadAtFunction *ReadAt, FileReader *Reader);
// Links the reader's neighbours to each other and clears its own links.
void UnlinkFileReader(FileReader *Reader);
// Number of readers in the ring (for leak checks in tests).
int32 OpenFileReaderCount(void);

// A reader of the file Writer writes to, on a handle of its own that the
// reader's Close closes; it reads every byte written before each read. Null
// when no handle can be had.
FileReader *OpenReaderOfWriter(const char *SourceFile, int32 SourceLine, FileWriter *Writer);

// The default reader on the platform's files: opened for reading with reads
// shared, the file must exist and be a regular file (a FIFO or device is
// refused without waiting on it); null without a message when it cannot be
// opened. Its ReadAt reads until ByteCount bytes or the end of the file; a
// failed read is logged ("ReadFile") and gives the bytes read before it.
FileReader *OpenWin32FileReader(const char *SourceFile, int32 SourceLine, const char *FileName);
void CloseWin32FileReader(const char *SourceFile, int32 SourceLine, FileReader *Reader);
uint32 Win32FileReaderReadAt(const char *SourceFile, int32 SourceLine, FileReader *Reader, uint32 FilePosition,
                             uint32 ByteCount, void *Buffer);

#endif
