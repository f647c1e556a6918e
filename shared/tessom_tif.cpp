// TIFF writer.

#include "shared/tessom_tif.h"

#include "shared/tessom_image_writer.h"

namespace
{

// The field types are the codes that TIFF defines. The directory starts right behind the 8-byte
// file header, and an entry takes 2 + 2 + 4 + 4 = 12 bytes.
enum : uint32
{
    TIFFShort = 3,
    TIFFLong = 4,
    TIFFRational = 5,
    DirectoryOffset = 8,
    EntryBytes = 12
};

struct TIFFEntry
{
    uint16 Tag;
    uint16 Type;
    uint32 Count;
    uint32 Value; // or the offset of the values when they take more than 4 bytes
};

struct TIFFDirectory
{
    // At most 13 slots are filled. AddEntry does not check the bound, so more than 16 entries need
    // a larger array.
    TIFFEntry Entries[16];
    uint32 Count;
};

// Entries land in the file in the order of the calls, and TIFF wants them sorted by ascending tag.
void AddEntry(TIFFDirectory &Directory, uint16 Tag, uint16 Type, uint32 Count, uint32 Value)
{
    Directory.Entries[Directory.Count++] = {Tag, Type, Count, Value};
}

} // namespace

bool32 WriteTIF(const char *FileName, int32 Width, int32 Height, const pixel_layout *SourceLayout,
                int32 SourceStride, const void *SourcePixels, const pixel_layout *DestLayout)
{
    // DestLayout decides only whether alpha is stored; the layout of the file's pixels is picked
    // here.
    bool HasAlpha = DestLayout->BitsForComponent[PixelComponentAlpha] > 0;
    const pixel_layout *Stored = HasAlpha ? &ABGR8888PixelLayout : &BGR888PixelLayout;
    uint32 Samples = (uint32)Stored->BytesPerPixel;
    // Must equal the number of AddEntry calls below, because the offsets are worked out from it
    // before the entries exist.
    uint32 EntryCount = HasAlpha ? 13 : 12;
    // Directory, then the values too large for an entry, then the strip.
    uint32 BitsPerSampleOffset = DirectoryOffset + 2 + EntryBytes * EntryCount + 4;
    // The 4 bytes before BitsPerSampleOffset are the directory's closing next-directory offset.
    // With alpha the offsets are 8 + 2 + 156 + 4 = 170, then 178, 186 and 194 for the strip;
    // without alpha they are 158, 164, 172 and 180.
    uint32 XResolutionOffset = BitsPerSampleOffset + 2 * Samples;
    uint32 YResolutionOffset = XResolutionOffset + 8;
    uint32 StripOffset = YResolutionOffset + 8;
    StoredImageSize Size;
    if (!ComputeStoredImageSize(FileName, Width, Height, (int32)Samples, 1, StripOffset, &Size))
    {
        return false;
    }
    TIFFDirectory Directory = {};
    AddEntry(Directory, 256, TIFFLong, 1, (uint32)Width);  // ImageWidth
    AddEntry(Directory, 257, TIFFLong, 1, (uint32)Height); // ImageLength
    // Three or four SHORTs take 6 or 8 bytes, too many for the value field, so the entry holds
    // their offset.
    AddEntry(Directory, 258, TIFFShort, Samples, BitsPerSampleOffset);
    AddEntry(Directory, 259, TIFFShort, 1, 1);            // Compression: none
    AddEntry(Directory, 262, TIFFShort, 1, 2);            // PhotometricInterpretation: RGB
    AddEntry(Directory, 273, TIFFLong, 1, StripOffset);   // StripOffsets
    AddEntry(Directory, 277, TIFFShort, 1, Samples);      // SamplesPerPixel
    // All rows are in the one strip.
    AddEntry(Directory, 278, TIFFLong, 1, (uint32)Height); // RowsPerStrip
    AddEntry(Directory, 279, TIFFLong, 1, Size.ImageBytes); // StripByteCounts
    // A RATIONAL is two 32-bit numbers, so both resolutions are stored outside the directory.
    AddEntry(Directory, 282, TIFFRational, 1, XResolutionOffset);
    AddEntry(Directory, 283, TIFFRational, 1, YResolutionOffset);
    AddEntry(Directory, 296, TIFFShort, 1, 2); // ResolutionUnit: inch
    if (HasAlpha)
    {
        // The highest tag of all, so it can be added last without breaking the order.
        AddEntry(Directory, 338, TIFFShort, 1, 2); // ExtraSamples: unassociated alpha
    }

    ImageFileHeader Header;
    StartImageFileHeader(&Header, StripOffset);
    // "II" marks little-endian byte order and 42 is TIFF's fixed identifying number.
    PutHeaderBytes(&Header, 0, "II", 2);
    PutHeader16(&Header, 2, 42);
    PutHeader32(&Header, 4, DirectoryOffset);
    PutHeader16(&Header, DirectoryOffset, Directory.Count);
    for (uint32 Index = 0; Index < Directory.Count; ++Index)
    {
        const TIFFEntry &Entry = Directory.Entries[Index];
        uint32 At = DirectoryOffset + 2 + EntryBytes * Index;
        PutHeader16(&Header, At, Entry.Tag);
        PutHeader16(&Header, At + 2, Entry.Type);
        PutHeader32(&Header, At + 4, Entry.Count);
        // A SHORT value sits in the first two bytes of its field.
        if (Entry.Type == TIFFShort && Entry.Count == 1)
        {
            PutHeader16(&Header, At + 8, Entry.Value);
        }
        else
        {
            // Takes LONG values as well as the offsets of BitsPerSample and the resolutions.
            PutHeader32(&Header, At + 8, Entry.Value);
        }
    }
    for (uint32 Sample = 0; Sample < Samples; ++Sample)
    {
        PutHeader16(&Header, BitsPerSampleOffset + 2 * Sample, 8);
    }
    const uint32 ResolutionOffsets[2] = {XResolutionOffset, YResolutionOffset};
    for (uint32 Offset : ResolutionOffsets)
    {
        // Numerator, then denominator: 72 / 1.
        PutHeader32(&Header, Offset, 72);
        PutHeader32(&Header, Offset + 4, 1);
    }
    return WriteStoredImage(FileName, Header, Width, Height, SourceLayout, SourceStride, SourcePixels, Stored, Size,
                            false);
}
