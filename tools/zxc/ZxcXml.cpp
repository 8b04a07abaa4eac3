// "zxc xml FILE" writes a document as the game writes it after reading it; "zxc xml --tree FILE"
// prints the tree the game builds from it. Faults in the markup, which the game only logs, are
// shown on standard error.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "Zxc.h"
#include "data/KovLog.h"
#include "data/KovParser.h"

namespace {

// Text in double quotes with backslash escapes for quotes, backslashes and control bytes.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// One line per tag, two blanks of indent per level: name, attributes, then " = " and the value.
void PrintTree(const TKovXMLTag& root, std::ostream& out) {
    std::vector<std::pair<const TKovXMLTag*, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        auto [tag, depth] = pending.back();
        pending.pop_back();
        std::string line(static_cast<size_t>(depth) * 2, ' ');
        line += tag->Name;
        for (const TKovParserAttribute& a : tag->Attributes)
            line += " " + a.Name + "=" + Quoted(a.Value);
        if (!tag->Value.empty()) line += " = " + Quoted(tag->Value);
        out << line << '\n';
        for (auto it = tag->Tags.rbegin(); it != tag->Tags.rend(); ++it)
            pending.emplace_back(it->get(), depth + 1);
    }
}

// While it lives, the game's log goes to a scratch folder; Report prints what was logged.
class TCapturedLog {
  public:
    TCapturedLog() : saved_(KovLogConfig()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zxc_xml_XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            dir_ = pattern;
            KovLogConfig().AppPath = dir_ + "/";
            KovLogConfig().TickCount = nullptr;
        }
    }
    ~TCapturedLog() {
        KovLogConfig() = saved_;
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    void Report(const std::string& file) const {
        if (dir_.empty()) return;
        std::ifstream in(dir_ + "/" + KovLogConfig().ProgramName + ".log", std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t stamp = line.find("} ");  // the time stamp means nothing here
            if (line.starts_with("{") && stamp != std::string::npos) line.erase(0, stamp + 2);
            std::fprintf(stderr, "zxc xml: %s: %s\n", file.c_str(), line.c_str());
        }
    }

  private:
    TKovLogConfig saved_;
    std::string dir_;
};

}  // namespace

int ZxcXml(const std::vector<std::string>& args) {
    bool tree = !args.empty() && args[0] == "--tree";
    if (args.size() != (tree ? 2u : 1u)) {
        std::fprintf(stderr, "zxc xml: wants [--tree] FILE (see zxc --help)\n");
        return 2;
    }
    const std::string& file = args.back();
    TCapturedLog log;
    TKovParser parser;
    try {
        parser.LoadFromFile(file);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zxc: %s: %s\n", file.c_str(), e.what());
        return 2;
    }
    log.Report(file);
    if (tree) {
        PrintTree(parser, std::cout);
    } else {
        parser.SaveToStream(std::cout);
    }
    std::cout.flush();
    if (!std::cout) {
        std::fprintf(stderr, "zxc xml: can not write the standard output\n");
        return 2;
    }
    return 0;
}
