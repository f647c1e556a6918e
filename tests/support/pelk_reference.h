#ifndef TESSOM_TEST_PELK_REFERENCE_H
#define TESSOM_TEST_PELK_REFERENCE_H

// Test-side model of what the Pelk encoder computes before coding, written
// from its description (the planes of an image, the integer wavelet
// transform, the bands), and the way back to pixels: dequantisation, a
// floating-point inverse of the transform and of the colour transform.

#include "rt/tessom_types.h"
#include "tests/support/pelk_decoder.h"

#include <string>
#include <vector>

// The padded planes of Width x Height pixels (bytes R, G, B, A, rows Stride
// bytes apart): 3 or 4 by the flags, each PaddedWidth x PaddedHeight.
std::vector<std::vector<int16>> ReferencePelkPlanes(const uint8 *Pixels, int32 Stride, int32 Width, int32 Height,
                                                    uint32 Flags, int32 *PaddedWidth, int32 *PaddedHeight);

// The four-level integer transform of a plane, in place, done the plain way:
// each level's whole vertical pass, then its whole horizontal pass.
void ReferenceWaveletTransform(std::vector<int16> *Plane, int32 Width, int32 Height);

// The samples of band Index of a transformed plane, raster order.
std::vector<int16> ReferenceBand(const std::vector<int16> &Plane, int32 Width, int32 Height, int32 Index);

// The decoded image: each band dequantised (a value v of quantiser q to the
// middle of its bin), the transform inverted in floating point, the planes
// turned back into pixels of 4 bytes (alpha 255 without an alpha plane).
std::vector<uint8> ReconstructPelkImage(const PelkDecodedStream &Stream, int32 PaddedWidth, int32 PaddedHeight,
                                        uint32 Flags, int32 Width, int32 Height);

// Decodes what CompressPelkImage wrote for a Width x Height image (raw or
// coded) into 4-byte pixels; false with Error when the stream is bad.
bool DecodePelkImage(const uint8 *Bytes, uint32 Size, int32 Width, int32 Height, uint32 Flags,
                     std::vector<uint8> *Pixels, std::string *Error, PelkDecodedStream *Stream = nullptr);

// Peak signal-to-noise ratio in dB over the first Channels bytes of every
// 4-byte pixel.
real64 PelkPsnr(const uint8 *A, const uint8 *B, int32 PixelCount, int32 Channels);

// The inverse of one level's transform along a line of N samples (lowpass
// in Line[0 .. N/2), highpass after it), in floating point: the 9/7 pair
// when N reaches MinimumLength, else Haar. Exposed to pin the inverse
// against the forward filters.
void InverseWaveletLine(std::vector<real64> *Line, int32 N, int32 MinimumLength);
// The forward 9/7 filters in floating point with the stored taps.
void ForwardWaveletLine(std::vector<real64> *Line, int32 N);

#endif
