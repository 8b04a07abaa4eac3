// The "sound" and "music" subcommands of the content generator.
#pragma once

#include <string>
#include <vector>

namespace zv::sound {

// contentgen sound RECIPE.txt --ogg OUT.ogg [--wav LISTING.wav]
int RunSoundCommand(const std::vector<std::string>& args);
// contentgen music PARAMS.txt --module OUT.mo3 [--wav LISTING.wav]
int RunMusicCommand(const std::vector<std::string>& args);

}  // namespace zv::sound
