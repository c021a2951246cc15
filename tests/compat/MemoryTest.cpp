/*
 * Checks the starting values of shared arrays from both makers, and that copying one shares its
 * ownership.
 */
#include "compat/Memory.h"

#include <gtest/gtest.h>

namespace {

// The initialiser makes construction non-trivial, so default-initialised elements hold 7.
struct Counted {
  int value = 7;
};

TEST(CompatMemory, SharedArraysHoldTheirElementsInitialisedAsAsked) {
  const auto zeros = orbwander::compat::make_shared_array<int>(1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(zeros[i], 0);
  const auto built = orbwander::compat::make_shared_array_for_overwrite<Counted>(3);
  EXPECT_EQ(built[2].value, 7);  // class elements still run their constructor
  const auto copy = built;
  EXPECT_EQ(copy.use_count(), 2);
}

}  // namespace
