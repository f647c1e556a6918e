// The file compression front.

#include "rt/tessom_file_compressor.h"

#include "rt/tessom_file_codecs.h"
#include "rt/tessom_file_format.h"
#include "rt/tessom_file_operations.h"
#include "rt/tessom_file_reader.h"
#include "rt/tessom_file_writer.h"
#include "rt/tessom_log.h"
#include "rt/tessom_memory.h"

#include <cstddef>

// Gathers several contents into one stored block, either by streaming them straight to the writer
// or by feeding them to a codec that holds its output until the end. The type chosen at the start
// decides the path for every later call. The plain path keeps only a running byte count, while the
// compressed path keeps its state in a coder that shares the compressor's allocation. Ending
// reports the stored size and frees everything, so the compressor must not be used afterwards.
struct FileCompressor
{
    int32 Type;
    FileWriter *Writer;
    uint32 CopiedBytes; // plain copy
    void *Coder;        // compressed types
};

static bool32 IsRecognizedType(int32 Type)
{
    if (Type == FileCompressionNone || Type == FileCompressionTavik0 || Type == FileCompressionTavik1)
    {
        return true;
    }
    Log(LogError, LogOriginCompressor, "%s(%d): Unrecognized compression type %d", __FILE__, __LINE__, Type);
    return false;
}

FileCompressor *BeginFileCompression(uint32 ExpandedDataSize, int32 ContentsCount, int32 Type, FileWriter *Writer)
{
    if (!IsRecognizedType(Type))
    {
        return nullptr;
    }
    FileCompressor *Compressor;
    // The compressor and its coder are planned as one block. The offset returned here tells the
    // codec where the owner lies, so that the coder's address can be put into its Coder member.
    int32 CompressorOffset = MultiAllocPointer(&Compressor, sizeof(FileCompressor));
    if (Type != FileCompressionNone &&
        !PlanFileCodec(Type, CompressorOffset, offsetof(FileCompressor, Coder), ExpandedDataSize, ContentsCount))
    {
        // The compressor is already registered in the pending allocation, so even this early exit
        // has to end it.
        EndMultiAllocSize(__FILE__, __LINE__);
        return nullptr;
    }
    if (!EndMultiAlloc(__FILE__, __LINE__))
    {
        return nullptr;
    }
    Compressor->Type = Type;
    Compressor->Writer = Writer;
    Compressor->CopiedBytes = 0;
    if (Type == FileCompressionNone)
    {
        // A plain copy planned no coder. For the other types the allocation has already filled
        // this pointer, and clearing it would lose the coder.
        Compressor->Coder = nullptr;
    }
    else
    {
        StartFileCodec(Type, Compressor->Coder, ContentsCount);
    }
    return Compressor;
}

static bool32 CopyContents(FileCompressor *Compressor, uint32 FileSize, FileReader *Reader, const char *ContentName,
                           uint32 CopyBufferSize, void *CopyBuffer)
{
    uint32 Copied = 0;
    bool32 Written = CopyReaderToWriter(Compressor->Writer, Reader, CopyBufferSize, CopyBuffer, &Copied);
    // Counted before the success test and summed over all contents: streams of 100, 50 and 0 bytes
    // leave 150, which EndFileCompression reports as the stored size.
    Compressor->CopiedBytes += Copied;
    // The copy also returns true when reading stops early, so the count has to be compared too: 60
    // bytes of an expected 100 fail here although every write succeeded. An empty content passes
    // with 0 of 0.
    if (Written && Copied == FileSize)
    {
        return true;
    }
    Log(LogError, LogOriginCompressor, "%s(%d): Unable to copy %s: %u of %u bytes arrived", __FILE__, __LINE__,
        ContentName, Copied, FileSize);
    return false;
}

static bool32 CompressWholeContents(FileCompressor *Compressor, uint32 FileSize, FileReader *Reader,
                                    const char *ContentName)
{
    uint32 Padding = FileCodecInputPadding(Compressor->Type);
    uint8 *Contents = nullptr;
    // Keeps the sum below from wrapping around 32 bits into a tiny buffer. With a padding of 16,
    // for example, the largest size let through would be 0xFFFFFFEF.
    if (FileSize <= 0xFFFFFFFFu - Padding)
    {
        Contents = (uint8 *)TessomAllocate(FileSize + Padding);
    }
    uint32 Read = Contents ? FileReaderReadAt(Reader, 0, FileSize, Contents) : 0;
    bool32 Complete = Contents && Read == FileSize;
    // Content that arrived short never reaches the codec. A block the codec refuses gets no
    // message here, as the codec step logs its own failure.
    if (Complete)
    {
        Complete = CompressFileCodecBlock(Compressor->Type, Compressor->Coder, FileSize, Contents);
    }
    else if (Contents)
    {
        Log(LogError, LogOriginCompressor, "%s(%d): Unable to read %s: %u of %u bytes arrived", __FILE__, __LINE__,
            ContentName, Read, FileSize);
    }
    // The input goes away as soon as the codec call returns, so a codec may not keep a pointer
    // into it.
    TessomDeallocate(Contents);
    return Complete;
}

bool32 CompressContentsOfReader(FileCompressor *Compressor, uint32 FileSize, FileReader *Reader,
                                const char *ContentName, uint32 CopyBufferSize, void *CopyBuffer)
{
    if (!Compressor || !IsRecognizedType(Compressor->Type) || !Reader)
    {
        return false;
    }
    if (Compressor->Type == FileCompressionNone)
    {
        return CopyContents(Compressor, FileSize, Reader, ContentName, CopyBufferSize, CopyBuffer);
    }
    return CompressWholeContents(Compressor, FileSize, Reader, ContentName);
}

bool32 CompressContentsOfFile(FileCompressor *Compressor, uint32 FileSize, const char *FileName,
                              uint32 CopyBufferSize, void *CopyBuffer)
{
    if (!Compressor || !IsRecognizedType(Compressor->Type))
    {
        return false;
    }
    FileReader *Reader = OpenFileReader(FileName);
    // Both branches fail alike and differ only in the message: a plain copy reports a missing file
    // as 0 bytes arrived.
    if (!Reader && Compressor->Type == FileCompressionNone)
    {
        Log(LogError, LogOriginCompressor, "%s(%d): Unable to copy %s: 0 of %u bytes arrived", __FILE__, __LINE__,
            FileName, FileSize);
        return false;
    }
    if (!Reader)
    {
        Log(LogError, LogOriginCompressor, "%s(%d): Unable to open %s", __FILE__, __LINE__, FileName);
        return false;
    }
    bool32 Compressed = CompressContentsOfReader(Compressor, FileSize, Reader, FileName, CopyBufferSize, CopyBuffer);
    CloseFileReader(Reader);
    return Compressed;
}

bool32 EndFileCompression(FileCompressor *Compressor, uint32 *CompressedSize)
{
    *CompressedSize = 0;
    if (!Compressor)
    {
        return false;
    }
    bool32 Result = false;
    if (!IsRecognizedType(Compressor->Type))
    {
        Result = false;
    }
    else if (Compressor->Type == FileCompressionNone)
    {
        *CompressedSize = Compressor->CopiedBytes;
        Result = true;
    }
    else
    {
        const uint8 *Stored = nullptr;
        *CompressedSize = FinishFileCodec(Compressor->Type, Compressor->Coder, &Stored);
        // A failed finish leaves Stored null, and then nothing is written. The write must come
        // before the release below, which may free the memory Stored points to.
        Result = Stored && FileWriterWrite(Compressor->Writer, *CompressedSize, Stored);
        ReleaseFileCodec(Compressor->Type, Compressor->Coder);
    }
    // Frees the coder's planned part along with the compressor, so ReleaseFileCodec has to run
    // first while the coder can still be read.
    TessomDeallocate(Compressor);
    return Result;
}
