// Forced into every C++ source of the product's Windows build (CMakeLists.txt,
// SYLV_PRODUCT_OPTIONS): a failed assertion of the standard library ends the
// program at once, as it does without _GLIBCXX_VERBOSE_ASSERT, instead of
// reporting file, function and condition to a stderr nobody sees; those texts
// took some 12 KB of each program.
#pragma once

#include <bits/c++config.h>

#undef __glibcxx_assert_impl
#define __glibcxx_assert_impl(_Condition)            \
  if (__builtin_expect(!bool(_Condition), false)) { \
    __glibcxx_constexpr_assert(false);               \
    __builtin_abort();                               \
  }
