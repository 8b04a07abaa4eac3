// The "font" subcommand of the content generator.
#pragma once

#include <string>
#include <vector>

namespace zv::fonts {

// contentgen font RECIPE.txt --png OUT.png --xml OUT.xml
int RunFontCommand(const std::vector<std::string>& args);

}  // namespace zv::fonts
