#ifndef TESSOM_TESTS_REQUESTER_BLOB_BYTES_H
#define TESSOM_TESTS_REQUESTER_BLOB_BYTES_H

// A sheet's requester blob as bytes, for the tests of every layer that keeps
// settings. Header only: it lives on the layer of the test that includes it.

#include "shared/tessom_requester_blob.h"

#include <gtest/gtest.h>

#include <vector>

// The blob written into exactly GetRequesterSize bytes, which it must fill.
inline std::vector<uint8> RequesterBlobOf(const Requester *Sheet)
{
    std::vector<uint8> Bytes(GetRequesterSize(Sheet));
    BlobWriter Writer = MakeBlobWriter(Bytes.data(), (uint32)Bytes.size());
    WriteRequester(Sheet, &Writer);
    EXPECT_FALSE(Writer.Overrun);
    EXPECT_EQ(Writer.Next, Writer.End);
    return Bytes;
}

#endif
