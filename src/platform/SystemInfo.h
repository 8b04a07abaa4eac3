#pragma once
// Facts about the machine for the log and for the start-up checks.
#include <cstdint>
#include <string>

// DiskFreeSpace, the free space of a disk, is one of the shared utility routines.
#include "data/SFunctions.h"

// "Linux 6.1.0 (Debian GNU/Linux 12 (bookworm))": kernel name and release, then the distribution's
// pretty name when it has one. Empty when the kernel cannot be asked.
std::string GetOSName();
// Whether the processor can tell its brand text (CPUID with the extended leaves).
bool HasCPUID();
// The processor's brand text with any leading blanks it has; empty without CPUID support.
std::string GetProcessorName();
// Physical memory in bytes.
uint64_t TotalPhysicalMemory();
// The folder of the running executable, with trailing '/'.
std::string ExecutableFolder();
