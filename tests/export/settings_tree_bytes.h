#ifndef TESSOM_TESTS_SETTINGS_TREE_BYTES_H
#define TESSOM_TESTS_SETTINGS_TREE_BYTES_H

// A settings tree's blob as bytes, for the exporter core's tests.

#include "export/tessom_settings_tree.h"

#include <gtest/gtest.h>

#include <vector>

// The blob down to Depth written into exactly GetSettingsTreeSize bytes,
// which it must fill.
inline std::vector<uint8> TreeBlobOf(const SettingsTreeItem *Item, int32 Depth)
{
    std::vector<uint8> Bytes(GetSettingsTreeSize(Item, Depth));
    BlobWriter Writer = MakeBlobWriter(Bytes.data(), (uint32)Bytes.size());
    WriteSettingsTree(Item, Depth, &Writer);
    EXPECT_FALSE(Writer.Overrun);
    EXPECT_EQ(Writer.Next, Writer.End);
    return Bytes;
}

#endif
