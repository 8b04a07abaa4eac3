// The motion script of path functions and the periodic expression language on arbitrary text:
// scripts never fail, expressions fail only with an error, and neither may crash, hang or read
// outside its data. The same text also goes through the vector and rotation pattern readers.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string_view>

#include "data/KovLog.h"
#include "fx/Morph.h"
#include "fx/PeriodicExpression.h"
#include "fx/PiecewiseFunc.h"
#include "fx/Rotator.h"
#include "support/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Rejected expressions go to the log: keep it out of the working folder and small.
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_motion");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);

    for (int dim = 1; dim <= 3; ++dim) {
        TKovPiecewiseFunc path;
        path.SetDim(dim);
        path.RunScript(text);
        TVector3 v;
        for (uint32_t time : {0u, 1u, 333u, 1000u, 2500u, 60000u, 4294967295u})
            path.GetValue(time, v);
        // Moving the points reshapes the handles around them.
        const float to[] = {12.5f, -3, 7};
        for (int32_t n = 1; n <= path.VertexCount && n <= 8; ++n) path.SetParam(n, to);
        path.GetValue(500, v);
    }

    try {
        PeriodicTerm term = ParsePeriodicTerm(text);
        for (double seconds : {0.0, 0.5, 1e6}) EvaluatePeriodicTerm(term, seconds);
    } catch (const std::exception&) {
    }
    try {
        StrToVect(text);
    } catch (const std::exception&) {
    }
    try {
        TKovMorph morph("Fuzz", 3);
        morph.SetRotationPattern(text);
        morph.SetRotation({0.3f, 0.2f, 0.1f});
        morph.EvaluateProjected(0);
    } catch (const std::exception&) {
    }
    return 0;
}
