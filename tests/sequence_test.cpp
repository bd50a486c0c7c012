#include <gtest/gtest.h>

#include "test_support.h"

namespace dig {
namespace {

TEST(Sequence, Placeholder) { SUCCEED(); }

}  // namespace
}  // namespace dig
