// The vector kernels for SSE2, which every x86-64 processor has.
#define ZV_VB 16
#define ZV_VNAME "sse2"
#define ZV_VTABLE kSse2BlitKernels
#define ZV_VNARROW kScalarBlitKernels
#include "render/BlitsVector.inc"
