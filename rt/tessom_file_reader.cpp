// The ring of open file readers and the open hook.

#include "rt/tessom_file_reader.h"

// Keeps the open readers in a circular doubly linked list around one sentinel that points to
// itself when empty, so InitializeFileReader and UnlinkFileReader need no case for an empty list
// and the count stops on reaching the sentinel again.
FileReaderOpenFunction *FileReaderOpenHook = OpenWin32FileReader;

static FileReader OpenReaderRing = {__FILE__, __LINE__, nullptr, nullptr, &OpenReaderRing, &OpenReaderRing, -1};

void InitializeFileReader(const char *SourceFile, int32 SourceLine, FileReaderCloseFunction *Close,
                          FileReaderReadAtFunction *ReadAt, FileReader *Reader)
{
    Reader->SourceFile = SourceFile;
    Reader->SourceLine = SourceLine;
    Reader->Close = Close;
    Reader->ReadAt = ReadAt;
    Reader->Next = &OpenReaderRing;
    Reader->Previous = OpenReaderRing.Previous;
    // Must come before the next line, which overwrites the ring's link to the old last reader.
    OpenReaderRing.Previous->Next = Reader;
    OpenReaderRing.Previous = Reader;
}

void UnlinkFileReader(FileReader *Reader)
{
    if (Reader->Previous && Reader->Next)
    {
        Reader->Previous->Next = Reader->Next;
        Reader->Next->Previous = Reader->Previous;
    }
    // Null links turn a second unlink into a no-op.
    Reader->Previous = nullptr;
    Reader->Next = nullptr;
}

int32 OpenFileReaderCount(void)
{
    int32 Count = 0;
    for (FileReader *Reader = OpenReaderRing.Next; Reader != &OpenReaderRing; Reader = Reader->Next)
    {
        ++Count;
    }
    return Count;
}
