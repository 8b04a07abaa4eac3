#include <cstdio>

#include "Zxc.h"

int ZxcXml(const std::vector<std::string>& args) {
    std::fprintf(stderr, "zxc xml: not available yet\n");
    return 2;
}
