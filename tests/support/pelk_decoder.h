#ifndef TESSOM_TEST_PELK_DECODER_H
#define TESSOM_TEST_PELK_DECODER_H

// Test-side decoder of the Pelk0 and Pelk1 wavelet streams, written from the
// stream's description alone over the independent coder decoders: every
// band of every plane back to its quantiser and quantised values, the row
// flags, and the decoder memory the stream should declare. Every read is
// bounded; the first inconsistency stops the decode with an error.

#include "rt/tessom_types.h"

#include <string>
#include <utility>
#include <vector>

struct PelkDecodedBand
{
    uint32 Quantizer = 1;
    int32 Width = 0, Height = 0;
    bool AllEqual = false;
    std::vector<int16> Values; // raster order
    // (span code, run code) of every piece after the first sample.
    std::vector<std::pair<uint32, uint32>> Pieces;
};

struct PelkDecodedPlane
{
    PelkDecodedBand Bands[13];
    std::vector<bool> RightHalfZero; // per plane row
    uint32 EntropyBytes = 0, RawBytes = 0;
};

struct PelkDecodedStream
{
    uint32 DecoderMemory = 0;         // as the stream declares it
    uint32 ExpectedDecoderMemory = 0; // the rule applied to the decoded models
    std::vector<PelkDecodedPlane> Planes;
};

// Decodes a stream of PlaneCount planes of Width x Height (the padded size)
// coded by Pelk0 (Version 0) or Pelk1 (Version 1). The stream must fill
// Size exactly.
bool DecodePelkStream(const uint8 *Bytes, uint32 Size, int32 Version, int32 Width, int32 Height, int32 PlaneCount,
                      PelkDecodedStream *Stream, std::string *Error);

// Band Index of a Width x Height plane: its size and, in the plane, its
// first sample's row and column and the distance of its rows in plane rows.
void PelkBandPlacement(int32 Index, int32 Width, int32 Height, int32 *BandWidth, int32 *BandHeight, int32 *Row,
                       int32 *Column, int32 *RowStep);

// The (span code, run code) pieces the stream's rules give for a band's
// values after its first sample.
std::vector<std::pair<uint32, uint32>> ExpectedPelkPieces(const std::vector<int16> &Values);

#endif
