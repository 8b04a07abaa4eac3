#pragma once
// The main form on the headless back end with 32-bit surfaces, the small square board of the
// rules' tests and pictures of one grey value each, so that a probe tells what was drawn where.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/FileFolder.h"
#include "data/KovLog.h"
#include "platform/Platform.h"
#include "shell/KovGameEngine.h"
#include "support/EngineTest.h"
#include "support/SquareBoard.h"

class DrawTest : public TEngineTest {
  protected:
    TKovGameEngine& e = engine_;
    SquareBoard board;

    void SetUp() override {
        NewArchive("test.zxc");
        e.SurfEngine = std::make_unique<TSurfEngine>();
        e.SurfEngine->AttachDisplay(TPixelFormat{}, 800, 600);
        e.CreateMemorySurfaces();
        e.Catalogue = board.c;
        e.FrameNow = 10000;
    }

    // An opaque picture of one grey value.
    void Picture(const std::string& name, int32_t w, int32_t h, uint8_t value) {
        e.SurfEngine->DeleteSurface(name);
        ASSERT_TRUE(e.SurfEngine->AddEmptySurface(name, w, h));
        e.SurfEngine->FillSurface(name, value);
        e.SurfEngine->AddAlphaChannel(name, 255);
    }
    // The blue byte of a pixel.
    uint8_t At(const std::string& surface, int32_t x, int32_t y) {
        const TSurface* s = e.SurfEngine->GetSurface(surface);
        return s->Bits[static_cast<size_t>(y) * static_cast<size_t>(s->Pitch) +
                       static_cast<size_t>(x) * 4];
    }
    // How many pixels of the surface hold the value.
    int32_t Count(const std::string& surface, uint8_t value) {
        const TSurface* s = e.SurfEngine->GetSurface(surface);
        int32_t n = 0;
        for (int32_t y = 0; y < s->Height; ++y)
            for (int32_t x = 0; x < s->Width; ++x)
                n += s->Bits[static_cast<size_t>(y) * static_cast<size_t>(s->Pitch) +
                             static_cast<size_t>(x) * 4] == value;
        return n;
    }
    int32_t NewPiece(int32_t type, int32_t colour = 0, uint8_t kind = fkNormal) {
        TFishka f;
        f.FishType = static_cast<uint8_t>(type);
        f.Number = colour;
        f.Kind = kind;
        e.Fishkas.push_back(f);
        return static_cast<int32_t>(e.Fishkas.size()) - 1;
    }
};

// An effect of one particle of the picture, at the entry's position, with the given alpha.
inline std::string OneParticleEffect(const std::string& picture, const std::string& alpha = "1",
                                     const std::string& frames = "1") {
    return "<ParticleEffect Name=\"One\"><Functions/><Morphs><Morph Name=\"A\" Dim=\"1\">"
           "<Properties><Property Name=\"Position\">(" +
           alpha +
           ")</Property></Properties></Morph></Morphs><Particles><Particle Name=\"P\">"
           "<Parameter Name=\"Alpha\" Dim=\"1\" Morph=\"A\"/></Particle></Particles>"
           "<ParticleSystems><ParticleSystem Name=\"S\" Template=\"P\"><InitParticles>1"
           "</InitParticles><Resource>" +
           picture + "</Resource><FrameCount>" + frames +
           "</FrameCount></ParticleSystem></ParticleSystems></ParticleEffect>";
}
