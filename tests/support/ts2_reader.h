#ifndef TESSOM_TESTS_TS2_READER_H
#define TESSOM_TESTS_TS2_READER_H

// An independent reader of TS2 files for tests. ParseTs2File checks the whole
// container (magic block, header, section table, the place and size of every
// fixup table and stored block, the CRC with zlib's crc32) and keeps each
// section's fixups and stored bytes; LoadTs2Sections expands the sections
// into aligned memory (plain copies here; compressed sections go through the
// decompressor registered for their compression, the test suite's Tavik-0
// and Tavik-1 decoders unless replaced); ApplyTs2PointerFixups then
// turns the pointer fixups into real addresses. Every step stops at the
// first inconsistency and leaves its text in Ts2File::Error.

#include "rt/tessom_file_format.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Ts2Section
{
    SectionHeader Header = {};
    std::vector<PointerFixup> PointerFixups;
    std::vector<MarshallingFixup> MarshallingFixups;
    std::vector<uint8_t> Stored;
    // The expanded data once loaded: Header.ExpandedSize bytes aligned to
    // Header.Alignment (null before loading and for an empty section).
    uint8_t *Data = nullptr;
    std::unique_ptr<uint8_t[]> Storage;
};

struct Ts2File
{
    FileMagicBlock Magic = {};
    FileHeader Header = {};
    std::vector<Ts2Section> Sections;
    uint32_t ComputedCRC = 0;
    std::string Error;
};

// Expands Section.Stored into Expanded (Section.Header.ExpandedSize bytes);
// false with a reason in Error when the stored block is inconsistent.
typedef bool Ts2Decompressor(const Ts2Section &Section, uint8_t *Expanded, std::string *Error);
void SetTs2Decompressor(uint32_t Compression, Ts2Decompressor *Decompressor);

bool ParseTs2File(const std::vector<uint8_t> &Bytes, Ts2File *File);
bool LoadTs2Sections(Ts2File *File);
bool ApplyTs2PointerFixups(Ts2File *File);
// Reads the file at Path and runs the three steps above.
bool LoadTs2File(const std::string &Path, Ts2File *File);

// Address of Size bytes at Reference in the loaded data, or null when they
// do not lie inside their section.
const uint8_t *ResolveTs2Reference(const Ts2File &File, SectionReference Reference, uint32_t Size);

#endif
