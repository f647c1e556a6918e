// Fuzzes the Maya ASCII reader and the MEL parser under it. Beyond the
// sanitizers it checks that whatever scene a file leaves behind writes back
// as a file that reads again.

#include "standin/maya/files/maya_ascii.h"
#include "standin/maya/host/maya_host.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
void Discard(MayaMessageKind, const char *, void *) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *Data, size_t Size)
{
    SetMayaMessageSink(Discard, nullptr);
    std::string Text = "//Maya ASCII fuzz\n" + std::string(reinterpret_cast<const char *>(Data), Size);
    std::string Error;
    ReadMayaAscii(Text, "fuzz.ma", Error);
    std::ostringstream Written;
    WriteMayaAscii(Written, "fuzz.ma", nullptr);
    if (!ReadMayaAscii(Written.str(), "again.ma", Error))
        std::abort();
    ResetMayaScene();
    return 0;
}
