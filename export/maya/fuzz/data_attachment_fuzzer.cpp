// Fuzzes the data attachment's ASCII and binary readers. Beyond the
// sanitizers it checks that a value that reads well writes back to forms
// that read to the same records.

#include "export/maya/tessom_maya_data_attachment.h"

#include "standin/maya/host/maya_host.h"

#include <maya/MArgList.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
void Discard(MayaMessageKind, const char *, void *) {}

std::vector<std::pair<uint32, std::string>> Records(const TessomDataAttachment &Value)
{
    std::vector<std::pair<uint32, std::string>> Table;
    for (const ExporterDataRecord *Record = Value.Records->First; Record; Record = Record->Next)
        Table.push_back({Record->ID, std::string(reinterpret_cast<const char *>(Record->Data), Record->Size)});
    return Table;
}

// Reading reverses the order; reading twice restores it.
void CheckRoundTrip(TessomDataAttachment &Value)
{
    std::ostringstream Ascii, Binary;
    Value.writeASCII(Ascii);
    Value.writeBinary(Binary);
    TessomDataAttachment FromAscii, FromBinary, Twice;
    MArgList Words;
    std::istringstream In(Ascii.str());
    for (std::string Word; In >> Word;)
        Words.addWord(Word, false);
    unsigned Index = 0;
    std::istringstream BinaryIn(Binary.str());
    if (!FromAscii.readASCII(Words, Index) || Index != Words.length() ||
        !FromBinary.readBinary(BinaryIn, (unsigned)Binary.str().size()) || Records(FromAscii) != Records(FromBinary))
        std::abort();
    std::ostringstream Again;
    FromBinary.writeBinary(Again);
    std::istringstream AgainIn(Again.str());
    if (!Twice.readBinary(AgainIn, (unsigned)Again.str().size()) || Records(Twice) != Records(Value))
        std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *Data, size_t Size)
{
    SetMayaMessageSink(Discard, nullptr);
    std::string Input(reinterpret_cast<const char *>(Data), Size);
    TessomDataAttachment Binary;
    std::istringstream In(Input);
    if (Binary.readBinary(In, (unsigned)Size))
        CheckRoundTrip(Binary);
    TessomDataAttachment Ascii;
    MArgList Words;
    std::istringstream Text(Input);
    for (std::string Word; Text >> Word;)
        Words.addWord(Word, false);
    unsigned Index = 0;
    if (Ascii.readASCII(Words, Index))
    {
        // Records with repeated ids keep only the last bytes, so only the
        // value as read is compared with its own round trip.
        CheckRoundTrip(Ascii);
    }
    return 0;
}
