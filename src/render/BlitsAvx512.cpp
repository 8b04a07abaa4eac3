// The vector kernels for AVX-512 (byte and word instructions), chosen at run time where the
// processor has them.
#include <cstdint>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw,avx512vl"))), \
                             apply_to = function)
#else
#pragma GCC target("avx512f,avx512bw,avx512vl")
#endif

#define ZV_VB 64
#define ZV_VNAME "avx512"
#define ZV_VTABLE kAvx512BlitKernels
#define ZV_VNARROW kAvx2BlitKernels
#include "render/BlitsVector.inc"

#if defined(__clang__)
#pragma clang attribute pop
#endif
