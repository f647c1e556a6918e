/*
 * Requires a 32-bit build, where pointers and int32 take four bytes.
 */
#include "rt/tessom_types.h"

#include <gtest/gtest.h>

TEST(Platform, PointersAreFourBytesAsInTheFileFormat)
{
    EXPECT_EQ(4u, sizeof(void *));
    EXPECT_EQ(4u, sizeof(int32));
}
