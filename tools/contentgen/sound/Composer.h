// Composes a looping module from a few parameters: key, scale, tempo, sections with their
// chord progressions and the parts that play in them, the order of the sections, and a seed for
// the melodies. Each section's melody is made of motifs that repeat and answer each other.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Recipe.h"
#include "Tracker.h"

namespace zv::sound {

struct ChordSymbol {
    int degree = 0;  // 0..6, the scale degree of the root
    bool seventh = false;
};

struct MusicSection {
    std::string name;
    std::vector<std::vector<ChordSymbol>> bars;  // one or two chords a bar
    std::vector<std::string> parts;
    std::string melody;  // sections with the same melody name share their tune
    int leadShift = 0;   // octaves
};

struct MusicPlan {
    std::string title;
    int key = 0;  // pitch class of the tonic, 0 = C
    std::vector<int> scale;
    int tempo = 100;
    int beatsPerBar = 4;
    int barsPerPattern = 2;
    uint64_t seed = 1;
    int restart = 0;
    double loudness = -20.0;                         // loudness the module is mixed to
    std::map<std::string, std::string> instruments;  // role -> style
    std::vector<MusicSection> sections;
    std::vector<std::string> form;
};

// Reads "music", "instruments", "section" and "form" lines. Throws RecipeError.
MusicPlan ReadMusicPlan(const Recipe& recipe);

// The module of a plan, at full global volume.
XmModule ComposeModule(const MusicPlan& plan);

// Sets the global volume (0..64) at the start of every pattern, so that every order the game
// may start from plays at the same level.
void SetModuleVolume(XmModule& module, int globalVolume);

}  // namespace zv::sound
