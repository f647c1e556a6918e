// Maya IFF image files: reading through one bounded big-endian cursor,
// writing run-length coded tiles.

#include "standin/maya/files/maya_iff_files.h"

#include "standin/maya/files/maya_regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace
{
// Files larger than this are refused before they are read.
const long long MaximumIffFileSize = 1ll << 30;
// The edge of the tiles written here. The reader accepts tiles of other sizes, as each one carries
// its own corners.
const unsigned TileSize = 64;
const uint32_t RgbFlag = 1, AlphaFlag = 2;

// Compares exactly four bytes, so the caller must make sure that Bytes has four left.
bool Tag(const unsigned char *Bytes, const char *Name)
{
    return std::memcmp(Bytes, Name, 4) == 0;
}

// A view of bytes that never reads past its end; the first overrun marks it
// failed and every later read gives zeros.
struct IffCursor
{
    const unsigned char *Bytes;
    // Position never passes Size, which keeps the subtraction in Has from wrapping. Asking for the
    // room left, rather than adding Count to Position, also keeps a huge Count from overflowing.
    size_t Size, Position = 0;
    bool Failed = false;

    bool Has(size_t Count) const { return !Failed && Count <= Size - Position; }
    // Hands out a pointer into the buffer, not a copy, so the file's bytes must outlive every
    // cursor and chunk made from them.
    const unsigned char *Take(size_t Count)
    {
        if (!Has(Count))
        {
            Failed = true;
            return nullptr;
        }
        const unsigned char *At = Bytes + Position;
        Position += Count;
        return At;
    }
    // Big-endian, the first byte being the highest: 01 02 gives 258. Count may be at most 4, or
    // the high bytes are shifted out. A failed Take gives 0.
    uint32_t Number(size_t Count)
    {
        const unsigned char *At = Take(Count);
        uint32_t Value = 0;
        for (size_t Index = 0; At && Index < Count; ++Index)
            Value = Value << 8 | At[Index];
        return Value;
    }
    uint32_t U32() { return Number(4); }
    uint32_t U16() { return Number(2); }
};

// Both members point into the buffer of the form that the chunk was read from.
struct IffChunk
{
    const unsigned char *Tag = nullptr;
    IffCursor Data{nullptr, 0};
};

// The next chunk of a form, its data as a cursor of its own; the form's
// cursor moves past its padding.
bool NextChunk(IffCursor &Form, IffChunk &Chunk)
{
    Chunk.Tag = Form.Take(4);
    uint32_t Size = Form.U32();
    const unsigned char *Data = Form.Take(Size);
    // A failure sticks to the cursor, so this one test also covers a tag or size that was cut
    // short.
    if (!Data)
        return false;
    // Chunks are padded to a multiple of 4: a size of 5 skips 3 bytes, a size of 8 none. The
    // minimum lets the last chunk of a form go without its padding.
    Form.Take(std::min<size_t>((4 - Size % 4) % 4, Form.Size - Form.Position));
    Chunk.Data = IffCursor{Data, Size};
    return true;
}

struct IffHeader
{
    unsigned Width = 0, Height = 0, Tiles = 0;
    bool Alpha = false, Compressed = false;
};

// Reads the fields in their stored order, so no read can be dropped or moved, even where the value
// is not kept. The cursor is a copy, which leaves the caller's chunk at its start.
bool ReadHeader(IffCursor Data, IffHeader &Header, std::string &Error)
{
    Header.Width = Data.U32();
    Header.Height = Data.U32();
    Data.U16();  // pixel aspect ratio
    Data.U16();
    uint32_t Flags = Data.U32();
    uint32_t Depth = Data.U16();
    Header.Tiles = Data.U16();
    uint32_t Compression = Data.U32();
    // One test after all the reads is enough, because a cursor that has failed stays failed. The
    // comma in these returns stores the message and then gives false.
    if (Data.Failed)
        return Error = "the header is cut short", false;
    if (!(Flags & RgbFlag))
        return Error = "the image has no colour channels", false;
    if (Depth != 0)
        return Error = "16-bit channels are not supported", false;
    if (Compression > 1)
        return Error = "unknown compression " + std::to_string(Compression), false;
    // Multiplied in 64 bits, as two 32-bit sizes could wrap to a small product and pass the limit.
    // DecodeForm sizes its buffers from these numbers.
    if (Header.Width == 0 || Header.Height == 0 ||
        (unsigned long long)Header.Width * Header.Height > MaximumIffPixels)
        return Error = "an image of " + std::to_string(Header.Width) + " x " + std::to_string(Header.Height) +
                       " pixels is not supported",
               false;
    Header.Alpha = (Flags & AlphaFlag) != 0;
    Header.Compressed = Compression == 1;
    return true;
}

// One channel plane of Count bytes, run-length decoded.
bool DecodeRuns(IffCursor &Data, unsigned char *Plane, size_t Count)
{
    // Data is a reference, so the next plane goes on where this one stopped.
    size_t Done = 0;
    while (Done < Count)
    {
        uint32_t Code = Data.Number(1);
        if (Data.Failed)
            return false;
        // The low seven bits hold the length less one, giving 1 to 128. Code 0x83 followed by 7
        // means four 7s; code 0x02 means that three literal bytes follow.
        size_t Length = (Code & 0x7F) + 1;
        // Checked before anything is written. A run must end within its own plane and cannot carry
        // on into the next.
        if (Length > Count - Done)
            return false;
        if (Code & 0x80)
        {
            const unsigned char *Value = Data.Take(1);
            if (!Value)
                return false;
            std::memset(Plane + Done, *Value, Length);
        }
        else
        {
            const unsigned char *Literal = Data.Take(Length);
            if (!Literal)
                return false;
            std::memcpy(Plane + Done, Literal, Length);
        }
        Done += Length;
    }
    return true;
}

// Stored channel c (alpha first when present, then blue, green, red) is
// this byte of an R, G, B, A pixel.
unsigned PixelByte(unsigned Channel, unsigned Channels)
{
    static const unsigned WithAlpha[] = {3, 2, 1, 0}, WithoutAlpha[] = {2, 1, 0};
    return Channels == 4 ? WithAlpha[Channel] : WithoutAlpha[Channel];
}

// Decodes one tile into separate channel planes and then copies them into the picture as R, G, B,
// A. Planes give the raw and the run-length form a common layout, so the final loop serves both.
bool ReadTile(IffCursor Data, const IffHeader &Header, MayaIffImage &Image, std::vector<bool> &Covered,
              std::string &Error)
{
    unsigned X1 = Data.U16(), Y1 = Data.U16(), X2 = Data.U16(), Y2 = Data.U16();
    // Corners are inclusive. This test keeps the sizes below from wrapping and each pixel written
    // within the picture; it also bounds the plane buffer by the picture's size.
    if (Data.Failed || X1 > X2 || Y1 > Y2 || X2 >= Header.Width || Y2 >= Header.Height)
        return Error = "a tile lies outside the picture", false;
    unsigned TileWidth = X2 - X1 + 1, TileHeight = Y2 - Y1 + 1, Channels = Header.Alpha ? 4 : 3;
    size_t Count = (size_t)TileWidth * TileHeight;
    std::vector<unsigned char> Planes(Count * Channels);
    // The size alone marks a tile as raw, even in a compressed file. A 64 x 64 tile without alpha
    // is raw when exactly 64 * 64 * 3 = 12288 bytes follow the corners.
    bool Raw = Data.Size - Data.Position == Count * Channels;
    if (Raw)
    {
        // Pixel by pixel; laid into planes here.
        const unsigned char *Bytes = Data.Take(Count * Channels);
        for (size_t Pixel = 0; Pixel < Count; ++Pixel)
            for (unsigned Channel = 0; Channel < Channels; ++Channel)
                Planes[Channel * Count + Pixel] = Bytes[Pixel * Channels + Channel];
    }
    else if (!Header.Compressed)
        return Error = "a raw tile has the wrong size", false;
    else
        for (unsigned Channel = 0; Channel < Channels; ++Channel)
            if (!DecodeRuns(Data, Planes.data() + Channel * Count, Count))
                return Error = "a tile's run-length codes overrun it", false;
    for (unsigned Row = 0; Row < TileHeight; ++Row)
        for (unsigned Column = 0; Column < TileWidth; ++Column)
        {
            // Target counts pixels in the whole picture, Source in the tile. At X1 = 64, Y1 = 0 in
            // a picture 100 wide, the tile's second row starts at Target 164. Rows keep their
            // stored order, with no flip.
            size_t Target = (size_t)(Y1 + Row) * Header.Width + X1 + Column;
            size_t Source = (size_t)Row * TileWidth + Column;
            unsigned char *Pixel = &Image.Pixels[Target * 4];
            for (unsigned Channel = 0; Channel < Channels; ++Channel)
                Pixel[PixelByte(Channel, Channels)] = Planes[Channel * Count + Source];
            // A picture without alpha is made opaque, so Pixels holds four bytes a pixel either
            // way.
            if (Channels == 3)
                Pixel[3] = 255;
            // Tiles may overlap: the later one wins and the mark simply stays set.
            Covered[Target] = true;
        }
    return true;
}

// Walks the chunks inside a TBMP form and decodes those tagged RGBA; others are passed over. Form
// is a copy and must already stand past the form's type.
bool ReadBitmaps(IffCursor Form, const IffHeader &Header, MayaIffImage &Image, std::vector<bool> &Covered,
                 unsigned &Tiles, std::string &Error)
{
    IffChunk Chunk;
    while (Form.Position < Form.Size)
    {
        if (!NextChunk(Form, Chunk))
            return Error = "a chunk runs past the end of the file", false;
        if (!Tag(Chunk.Tag, "RGBA"))
            continue;
        if (!ReadTile(Chunk.Data, Header, Image, Covered, Error))
            return false;
        ++Tiles;
    }
    return true;
}

// Walks the image form's chunks: the header allocates the picture, tile forms fill it, and unknown
// chunks are skipped. On failure Image may be half filled; DecodeIffImage clears it.
bool DecodeForm(IffCursor Form, MayaIffImage &Image, std::string &Error)
{
    IffHeader Header;
    bool HaveHeader = false;
    std::vector<bool> Covered;
    unsigned Tiles = 0;
    IffChunk Chunk;
    while (Form.Position < Form.Size)
    {
        if (!NextChunk(Form, Chunk))
            return Error = "a chunk runs past the end of the file", false;
        if (Tag(Chunk.Tag, "TBHD"))
        {
            // A second header would throw away the pixels already decoded and change the bounds
            // that tiles are checked against.
            if (HaveHeader)
                return Error = "the file has two headers", false;
            if (!ReadHeader(Chunk.Data, Header, Error))
                return false;
            HaveHeader = true;
            Image.Width = Header.Width;
            Image.Height = Header.Height;
            Image.HasAlpha = Header.Alpha;
            // Allocated only after ReadHeader has checked the size, so at most MaximumIffPixels *
            // 4 bytes are asked for here.
            Image.Pixels.assign((size_t)Header.Width * Header.Height * 4, 0);
            Covered.assign((size_t)Header.Width * Header.Height, false);
        }
        else if (Tag(Chunk.Tag, "FOR4") && Chunk.Data.Size >= 4 && Tag(Chunk.Data.Bytes, "TBMP"))
        {
            // Tiles need the header's width, height and alpha flag, as well as the buffers it
            // allocates.
            if (!HaveHeader)
                return Error = "the pixels come before the header", false;
            // Steps over the form's type "TBMP", so that ReadBitmaps starts at the first chunk.
            Chunk.Data.Take(4);
            if (!ReadBitmaps(Chunk.Data, Header, Image, Covered, Tiles, Error))
                return false;
        }
    }
    if (!HaveHeader)
        return Error = "the file has no header", false;
    // Completeness is judged pixel by pixel, not by the header's tile count, so a missing tile is
    // an error rather than a black patch.
    if (std::find(Covered.begin(), Covered.end(), false) != Covered.end())
        return Error = "the tiles do not cover the picture", false;
    return true;
}

// ---- Writing ------------------------------------------------------------------

void PutNumber(std::vector<unsigned char> &Out, uint32_t Value, unsigned Count)
{
    // Counts down from the highest byte, the reverse of IffCursor::Number: 258 in two bytes gives
    // 01 02. Bits above Count bytes are dropped.
    for (unsigned Index = Count; Index-- > 0;)
        Out.push_back((unsigned char)(Value >> (8 * Index)));
}

void PutTag(std::vector<unsigned char> &Out, const char *Name)
{
    Out.insert(Out.end(), Name, Name + 4);
}

// Appends a chunk's tag and size, its data from Fill, and its padding.
template <typename Filler> void PutChunk(std::vector<unsigned char> &Out, const char *Name, const Filler &Fill)
{
    PutTag(Out, Name);
    // The size is not known until Fill has run, so zeros hold its place. The place is kept as an
    // index because a pointer would go stale when Out grows.
    size_t SizeAt = Out.size();
    PutNumber(Out, 0, 4);
    size_t Start = Out.size();
    // Fill must append to the same Out. Chunks nest this way, and an inner chunk's padding counts
    // towards the size of the outer one.
    Fill();
    // The size leaves out the chunk's own padding, as NextChunk expects: 5 bytes of data are
    // recorded as 5 and followed by 3 zeros.
    uint32_t Size = (uint32_t)(Out.size() - Start);
    for (unsigned Index = 0; Index < 4; ++Index)
        Out[SizeAt + Index] = (unsigned char)(Size >> (8 * (3 - Index)));
    Out.resize(Out.size() + (4 - Size % 4) % 4, 0);
}

// Runs of 2 or more equal bytes are repeated, the rest literal.
void EncodeRuns(std::vector<unsigned char> &Out, const unsigned char *Plane, size_t Count)
{
    // The bytes 5 5 5 7 8 8 become 82 05, 00 07, 81 08 in hex: three 5s, one literal 7, two 8s.
    // DecodeRuns reads this back.
    size_t Index = 0;
    while (Index < Count)
    {
        size_t Run = 1;
        // A code can hold at most 128, so 130 equal bytes are split into runs of 128 and 2.
        while (Index + Run < Count && Run < 128 && Plane[Index + Run] == Plane[Index])
            ++Run;
        if (Run >= 2)
        {
            Out.push_back((unsigned char)(0x80 | (Run - 1)));
            Out.push_back(Plane[Index]);
            Index += Run;
            continue;
        }
        size_t Literal = 1;
        // The literal stops just before a byte that equals the one after it, so that the pair
        // starts a run of its own. The last byte of the plane has no successor and joins the
        // literal.
        while (Index + Literal < Count && Literal < 128 &&
               !(Index + Literal + 1 < Count && Plane[Index + Literal] == Plane[Index + Literal + 1]))
            ++Literal;
        Out.push_back((unsigned char)(Literal - 1));
        Out.insert(Out.end(), Plane + Index, Plane + Index + Literal);
        Index += Literal;
    }
}

// Writes the inclusive corners and then the pixels, run-length coded plane by plane or raw pixel
// by pixel, whichever ReadTile will recognise by the size.
void PutTile(std::vector<unsigned char> &Out, const MayaIffImage &Image, unsigned X1, unsigned Y1, unsigned X2,
             unsigned Y2)
{
    unsigned Channels = Image.HasAlpha ? 4 : 3, TileWidth = X2 - X1 + 1, TileHeight = Y2 - Y1 + 1;
    size_t Count = (size_t)TileWidth * TileHeight;
    std::vector<unsigned char> Plane(Count);
    PutNumber(Out, X1, 2);
    PutNumber(Out, Y1, 2);
    PutNumber(Out, X2, 2);
    PutNumber(Out, Y2, 2);
    // Taken after the corners, so that the size compared below covers pixel data only, as it does
    // in ReadTile.
    size_t Start = Out.size();
    for (unsigned Channel = 0; Channel < Channels; ++Channel)
    {
        for (unsigned Row = 0; Row < TileHeight; ++Row)
            for (unsigned Column = 0; Column < TileWidth; ++Column)
                Plane[(size_t)Row * TileWidth + Column] =
                    Image.Pixels[((size_t)(Y1 + Row) * Image.Width + X1 + Column) * 4 + PixelByte(Channel, Channels)];
        // Each plane is coded by itself, because DecodeRuns does not accept a run that crosses
        // into the next one.
        EncodeRuns(Out, Plane.data(), Count);
    }
    // A tile of exactly the raw size is read as raw: one that codes no
    // smaller is written raw.
    if (Out.size() - Start < Count * Channels)
        return;
    // Drops the coded planes but keeps the corners. Noisy pixels get here, since 128 literal bytes
    // cost 129 when coded.
    Out.resize(Start);
    for (unsigned Row = 0; Row < TileHeight; ++Row)
        for (unsigned Column = 0; Column < TileWidth; ++Column)
            for (unsigned Channel = 0; Channel < Channels; ++Channel)
                Out.push_back(
                    Image.Pixels[((size_t)(Y1 + Row) * Image.Width + X1 + Column) * 4 + PixelByte(Channel, Channels)]);
}

// Writes straight to Path, so an existing file is emptied on opening, and a failed write removes
// the file rather than leave part of an image.
bool WriteAll(const std::string &Path, const std::vector<unsigned char> &Bytes, std::string &Error)
{
    std::FILE *File = std::fopen(Path.c_str(), "wb");
    if (!File)
        return Error = "cannot create " + Path + ": " + std::strerror(errno), false;
    bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
    int WriteError = errno;
    // Buffered bytes may fail to reach the disk only at the close. The Written test keeps the
    // first error if the write had already failed.
    if (std::fclose(File) != 0 && Written)
    {
        Written = false;
        WriteError = errno;
    }
    if (!Written)
    {
        std::remove(Path.c_str());
        return Error = "cannot write " + Path + ": " + std::strerror(WriteError), false;
    }
    return true;
}
}  // namespace

// Twelve bytes hold the form's tag, its size and its type. The size is tested first because Tag
// does no bounds check.
bool IsIffImageData(const unsigned char *Bytes, size_t Size)
{
    return Size >= 12 && Tag(Bytes, "FOR4") && Tag(Bytes + 8, "CIMG");
}

bool IsIffImageFile(const std::string &Path)
{
    std::string Error;
    int File = OpenRegularFile(Path, Error);
    if (File < 0)
        return false;
    unsigned char Start[12];
    // A file shorter than 12 bytes gives a short read and counts as not an image. The reason for a
    // failed open is dropped, as the caller only wants yes or no.
    bool Iff = pread(File, Start, sizeof Start, 0) == (ssize_t)sizeof Start && IsIffImageData(Start, sizeof Start);
    close(File);
    return Iff;
}

bool DecodeIffImage(const unsigned char *Bytes, size_t Size, MayaIffImage &Image, std::string &Error)
{
    // Image is emptied at the start and again on each failure after it, so the caller gets either
    // a whole picture or an empty one.
    Image = MayaIffImage();
    if (!IsIffImageData(Bytes, Size))
        return Error = "not an IFF image", false;
    IffCursor File{Bytes, Size};
    IffChunk Form;
    // Only the first form is decoded; bytes after it are ignored.
    if (!NextChunk(File, Form))
        return Error = "the image form runs past the end of the file", false;
    Form.Data.Take(4);  // "CIMG"
    try
    {
        if (!DecodeForm(Form.Data, Image, Error))
        {
            Image = MayaIffImage();
            return false;
        }
    }
    catch (const std::bad_alloc &)
    {
        // Frees whatever was decoded before memory ran out, so the caller sees the same empty
        // image as after other failures.
        Image = MayaIffImage();
        return Error = "out of memory", false;
    }
    return true;
}

// Loads the whole file into memory and decodes it from there. Failures before the decoding starts
// leave Image as it was.
bool ReadIffFile(const std::string &Path, MayaIffImage &Image, std::string &Error)
{
    long long Size = 0;
    int File = OpenRegularFile(Path, Error, &Size);
    if (File < 0)
        return false;
    // Tested before the buffer is allocated, since the buffer takes its size from the file.
    if (Size > MaximumIffFileSize)
    {
        close(File);
        return Error = "the file is too large", false;
    }
    std::vector<unsigned char> Bytes;
    try
    {
        Bytes.resize((size_t)Size);
    }
    catch (const std::bad_alloc &)
    {
        close(File);
        return Error = "out of memory", false;
    }
    size_t Done = 0;
    while (Done < Bytes.size())
    {
        // One call may return fewer bytes than asked for, so each round goes on at offset Done.
        ssize_t Read = pread(File, Bytes.data() + Done, Bytes.size() - Done, (off_t)Done);
        if (Read < 0 && errno == EINTR)
            continue;
        // Zero means that the file became shorter after its size was taken; without this test the
        // loop would never end.
        if (Read <= 0)
        {
            close(File);
            return Error = Read < 0 ? std::strerror(errno) : "the file ended early", false;
        }
        Done += (size_t)Read;
    }
    close(File);
    return DecodeIffImage(Bytes.data(), Bytes.size(), Image, Error);
}

bool WriteIffFile(const std::string &Path, const MayaIffImage &Image, std::string &Error)
{
    // Multiplied in 64 bits so that large sizes cannot wrap past the checks. The pixel buffer must
    // hold exactly four bytes a pixel, even without alpha, because PutTile indexes it that way. A
    // side of 0x10000 is still allowed, as its last corner is 0xFFFF.
    unsigned long long Pixels = (unsigned long long)Image.Width * Image.Height;
    // Tile corners are 16-bit numbers.
    if (Pixels == 0 || Pixels > MaximumIffPixels || Image.Pixels.size() != Pixels * 4 || Image.Width > 0x10000 ||
        Image.Height > 0x10000)
        return Error = "an image of " + std::to_string(Image.Width) + " x " + std::to_string(Image.Height) +
                       " pixels cannot be written",
               false;
    // Rounded up so that a partial tile covers the rest: a width of 100 gives (100 + 63) / 64 = 2
    // tiles, spanning 0 to 63 and 64 to 99.
    unsigned TilesAcross = (Image.Width + TileSize - 1) / TileSize;
    unsigned TilesDown = (Image.Height + TileSize - 1) / TileSize;
    std::vector<unsigned char> Out;
    try
    {
        // The file is one form holding the header chunk and then a form of tiles. The header has
        // to come first, because DecodeForm refuses pixels before it.
        PutChunk(Out, "FOR4",
                 [&]
                 {
                     PutTag(Out, "CIMG");
                     PutChunk(Out, "TBHD",
                              [&]
                              {
                                  // These fields must match ReadHeader in order and width.
                                  PutNumber(Out, Image.Width, 4);
                                  PutNumber(Out, Image.Height, 4);
                                  PutNumber(Out, 1, 2);
                                  PutNumber(Out, 1, 2);
                                  PutNumber(Out, RgbFlag | (Image.HasAlpha ? AlphaFlag : 0), 4);
                                  // Depth 0 is the only one ReadHeader accepts; it refuses others
                                  // as 16-bit channels.
                                  PutNumber(Out, 0, 2);
                                  // More tiles than 16 bits count are written all the
                                  // same; readers go by the tiles they find.
                                  PutNumber(Out, std::min(TilesAcross * TilesDown, 0xFFFFu), 2);
                                  // Marks the file as run-length coded. Tiles that PutTile leaves
                                  // raw are still read correctly, since ReadTile checks the size
                                  // first.
                                  PutNumber(Out, 1, 4);
                              });
                     PutChunk(Out, "FOR4",
                              [&]
                              {
                                  PutTag(Out, "TBMP");
                                  for (unsigned Down = 0; Down < TilesDown; ++Down)
                                      for (unsigned Across = 0; Across < TilesAcross; ++Across)
                                          PutChunk(Out, "RGBA",
                                                   [&]
                                                   {
                                                       unsigned X1 = Across * TileSize, Y1 = Down * TileSize;
                                                       // Tiles in the last column and row are cut at the
                                                       // picture's edge; the 1 is taken off because corners
                                                       // are inclusive.
                                                       PutTile(Out, Image, X1, Y1,
                                                               std::min(X1 + TileSize, Image.Width) - 1,
                                                               std::min(Y1 + TileSize, Image.Height) - 1);
                                                   });
                              });
                 });
    }
    catch (const std::bad_alloc &)
    {
        return Error = "out of memory", false;
    }
    // The disk is touched only now, so running out of memory while coding leaves an existing file
    // as it was.
    return WriteAll(Path, Out, Error);
}
