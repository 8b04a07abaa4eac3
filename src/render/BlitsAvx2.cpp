// The vector kernels for AVX2, chosen at run time where the processor has it.
#include <cstdint>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#define ZV_VB 32
#define ZV_VNAME "avx2"
#define ZV_VTABLE kAvx2BlitKernels
#define ZV_VNARROW kSse2BlitKernels
#include "render/BlitsVector.inc"

#if defined(__clang__)
#pragma clang attribute pop
#endif
