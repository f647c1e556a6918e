// Copying a whole file, or what a reader holds, into a writer.

#include "rt/tessom_file_operations.h"

#include "rt/tessom_file_reader.h"
#include "rt/tessom_file_writer.h"

// Streams a source into a writer piece by piece through the caller's buffer, with the named-file
// form opening and closing a reader around the reader form.
bool32 CopyFileToWriter(FileWriter *Writer, const char *FileName, uint32 BufferSize, void *Buffer, uint32 *Total)
{
    *Total = 0;
    FileReader *Reader = OpenFileReader(FileName);
    if (!Reader)
    {
        return false;
    }
    bool32 Written = CopyReaderToWriter(Writer, Reader, BufferSize, Buffer, Total);
    CloseFileReader(Reader);
    return Written;
}

bool32 CopyReaderToWriter(FileWriter *Writer, FileReader *Reader, uint32 BufferSize, void *Buffer, uint32 *Total)
{
    *Total = 0;
    bool32 Written = true;
    for (;;)
    {
        // Total doubles as the read position: 10 bytes through a 4-byte buffer are read at 0, 4
        // and 8, and the empty read at 10 ends the loop. It grows only after a successful write.
        uint32 Read = FileReaderReadAt(Reader, *Total, BufferSize, Buffer);
        if (Read == 0)
        {
            break;
        }
        if (!FileWriterWrite(Writer, Read, Buffer))
        {
            Written = false;
            break;
        }
        *Total += Read;
    }
    return Written;
}
