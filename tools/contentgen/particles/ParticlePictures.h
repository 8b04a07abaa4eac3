// The "particles" subcommand of the content generator: the small pictures the effect files draw
// (sparks, glows, stars, drops, smoke, rings, arrows, the pointer), painted with cairo.
#pragma once

#include <string>
#include <vector>

namespace zv::particles {

// contentgen particles --out DIR NAME.png...
// Paints each named picture into DIR; an unknown name is an error.
int RunParticlesCommand(const std::vector<std::string>& args);

// The names the command knows, in a fixed order.
std::vector<std::string> ParticlePictureNames();

}  // namespace zv::particles
