/*
 * Gathers facts about the machine from Linux and x86 sources: uname and /etc/os-release for the
 * system, CPUID's extended leaves for the processor's brand text, sysconf for memory, and
 * /proc/self/exe for the program's folder. On failure each gives an empty string, 0 or "./"
 * instead of an error.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {
// The first PRETTY_NAME line wins; one pair of matching quotes is stripped. A missing file gives
// empty.
std::string OsReleasePrettyName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=".
        std::string value = line.substr(12);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}
}  // namespace

std::string GetOSName() {
    utsname info{};
    if (uname(&info) != 0) return {};
    // "6.1.0-28-amd64" -> "6.1.0": the version numbers, without the distribution's build suffix.
    std::string release = info.release;
    size_t end = release.find_first_not_of("0123456789.");
    // A release that does not start with a digit is kept whole.
    if (end != std::string::npos && end > 0) release.resize(end);
    std::string text = std::string(info.sysname) + " " + release;
    std::string pretty = OsReleasePrettyName();
    if (!pretty.empty()) text += " (" + pretty + ")";
    return text;
}

bool HasCPUID() {
#if defined(__x86_64__) || defined(__i386__)
    // The brand text needs leaves up to 0x80000004.
    return __get_cpuid_max(0x80000000u, nullptr) >= 0x80000004u;
#else
    return false;
#endif
}

std::string GetProcessorName() {
#if defined(__x86_64__) || defined(__i386__)
    if (!HasCPUID()) return {};
    // Three leaves of 16 bytes each, plus a closing zero.
    char text[49] = {};
    for (unsigned i = 0; i < 3; ++i) {
        unsigned regs[4] = {};
        // Each leaf's bytes come in EAX, EBX, ECX, EDX order.
        __get_cpuid(0x80000002u + i, &regs[0], &regs[1], &regs[2], &regs[3]);
        std::memcpy(text + 16 * i, regs, 16);
    }
    return std::string(text);  // up to the first zero byte
#else
    return {};
#endif
}

uint64_t TotalPhysicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 when it cannot tell.
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

std::string ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The current folder is used when the link cannot be read.
    if (ec) return "./";
    std::string folder = exe.parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}
