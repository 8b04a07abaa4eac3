// Effect files on arbitrary bytes: loading either builds an effect or fails with an error, and
// whatever was built, whole or in part, must start, run, copy and run again without crashing,
// hanging or reading outside its data.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string_view>

#include "data/KovLog.h"
#include "data/KovRandom.h"
#include "data/MemoryStream.h"
#include "fx/Particles.h"
#include "fx/PiecewiseFunc.h"
#include "support/ScratchFolder.h"

namespace {
// A few frames spread over a run, across the start and far beyond it.
void Run(TKovParticleEffect& effect) {
    effect.StartEffect(1000);
    effect.Init();
    for (uint32_t time : {999u, 1000u, 1016u, 1100u, 1500u, 3000u, 20000u})
        effect.UpdateEffect(time);
    // What the drawing reads of every particle.
    for (int32_t s = 0; s < effect.SystemCount(); ++s) {
        TKovParticleSystem* system = effect.System(s);
        for (int32_t i = 0; i < system->ParticleCount(); ++i) {
            TKovParticle* p = system->Particle(i);
            p->Position();
            p->Alpha();
            p->Color();
            p->Frame();
            p->Value(p->IndexOfParam("FramePerLine"));
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Rejected files go to the log: keep it out of the working folder and small.
    static long calls = 0;
    if (calls++ % 500 == 0) {
        // A folder of this process, removed when it ends.
        static TScratchFolder dir("zv_fuzz_effect");
        KovLogConfig().AppPath = dir.AppPath();
        ResetMainLog();
    }
    KovRandomize(size);
    TMemoryStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
    TKovParticleEffect effect;
    try {
        effect.LoadFromStream(&stream);
    } catch (const std::exception&) {
        // A broken file leaves what it built; the game discards it, but it must stay harmless.
    }
    Run(effect);
    // A copy runs on its own, with a glide path given to it the way the game gives one.
    TKovParticleEffect copy;
    if (copy.Assign(&effect)) {
        if (auto* path =
                dynamic_cast<TKovPiecewiseFunc*>(copy.Function(copy.IndexOfFunction("FContour"))))
            path->RunScript("Set Linear; Set Timing 0.3; Path (829,215) (629,399); Ending Stop;");
        copy.SetLifetime(1000);
        Run(copy);
    }
    effect.SetTimingValue(3000);
    effect.UpdateEffect(25000);
    return 0;
}
