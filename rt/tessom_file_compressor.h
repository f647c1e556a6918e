#ifndef TESSOM_FILE_COMPRESSOR_H
#define TESSOM_FILE_COMPRESSOR_H

// Turns the contents of several files (a section's three streams) into one
// stored block written to a FileWriter: a plain copy (FileCompressionNone) or
// one compressed stream over all contents (FileCompressionTavik0/Tavik1).
// Call BeginFileCompression, CompressContentsOfFile once per content in
// order, then EndFileCompression exactly once, also after a failed content.
// Failures are logged (origin 11).

#include "rt/tessom_types.h"

struct FileCompressor;
struct FileReader;
struct FileWriter;

// A compressor for ContentsCount contents of ExpandedDataSize bytes in all;
// null for an unrecognised Type or when it cannot be allocated.
FileCompressor *BeginFileCompression(uint32 ExpandedDataSize, int32 ContentsCount, int32 Type, FileWriter *Writer);
// Adds the whole named file, which must hold exactly FileSize bytes, as the
// next content. A plain copy goes through the caller's buffer; compressed
// types read the file whole into memory. True on success.
bool32 CompressContentsOfFile(FileCompressor *Compressor, uint32 FileSize, const char *FileName,
                              uint32 CopyBufferSize, void *CopyBuffer);
// The same from an open reader (left open); ContentName names the contents
// in messages.
bool32 CompressContentsOfReader(FileCompressor *Compressor, uint32 FileSize, FileReader *Reader,
                                const char *ContentName, uint32 CopyBufferSize, void *CopyBuffer);
// Finishes, writes what is still held to the writer, sets CompressedSize to
// the stored block's size and frees the compressor. False for null.
bool32 EndFileCompression(FileCompressor *Compressor, uint32 *CompressedSize);

#endif
