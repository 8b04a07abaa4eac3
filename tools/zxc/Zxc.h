#pragma once
// Subcommands of the archive tool that live in files of their own.
#include <string>
#include <vector>

// "zxc xml [--tree] FILE": args are the words after "xml". Returns the exit code (0 done,
// 2 error, with the message on stderr).
int ZxcXml(const std::vector<std::string>& args);
