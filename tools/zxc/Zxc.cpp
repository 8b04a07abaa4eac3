// zxc: the archive tool. Lists, creates, fills and unpacks resource archives, enciphers and
// deciphers data files, tests for plain text and scrambles lines, with the game's own code.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Zxc.h"
#include "data/FileFolder.h"
#include "data/KovCrypt.h"
#include "data/MemoryStream.h"
#include "data/SafeFile.h"

namespace fs = std::filesystem;

namespace {

// Printed to stderr with exit 2 when no command is given, and to stdout with exit 0 for --help, -h
// or help.
const char* const kUsage =
    "usage: zxc COMMAND ...\n"
    "\n"
    "Archives (game.zxc and temp/game.zxc):\n"
    "  zxc list ARCHIVE                 name, size and kind of every entry\n"
    "  zxc create ARCHIVE [FILE...]     a new archive of the files, named by file name\n"
    "                                   (no files: an empty archive)\n"
    "  zxc create ARCHIVE --dir DIR     a new archive of the files in DIR, sorted by name\n"
    "  zxc add ARCHIVE FILE...          adds files to an existing archive\n"
    "  zxc extract ARCHIVE NAME [OUT]   writes one entry to OUT (default: its name)\n"
    "  zxc extract ARCHIVE --all DIR    writes every entry into DIR\n"
    "  zxc cat ARCHIVE NAME             writes one entry to standard output\n"
    "\n"
    "Data files:\n"
    "  zxc crypt data|level IN OUT      enciphers or deciphers IN with the game's data key or\n"
    "                                   level key (the same call does both)\n"
    "  zxc crypt --key KEY IN OUT       the same with the given key\n"
    "  zxc plaintext FILE               exit 0 when FILE is plain text, 1 when not\n"
    "  zxc scramble IN OUT              scrambles every line (as the high-score file)\n"
    "  zxc unscramble IN OUT            undoes scramble\n"
    "  zxc xml FILE                     reads an XML file and writes it as the game writes it\n"
    "  zxc xml --tree FILE              prints the tree of an XML file\n"
    "\n"
    "Pictures:\n"
    "  zxc decode IN OUT.png [--bpp 16|32] [--from-file|--from-archive ARCHIVE]\n"
    "                                   loads a picture as the game does (a PNG or JPEG file,\n"
    "                                   or an archive entry) into a surface of that pixel mode\n"
    "                                   (default 32) and writes it as an 8-bit RGBA PNG (alpha\n"
    "                                   255 where the surface has no alpha plane)\n"
    "  zxc pair IN.png OUTDIR [--quality Q]\n"
    "                                   a picture with alpha as the pair BASE._JPG (colour,\n"
    "                                   JPEG at quality Q, default 90) and BASE._PNG (mask)\n"
    "  zxc pack SOURCE DEST [--quality Q] [--keep NAME]...\n"
    "                                   the archive packed for shipping: every \"png\" picture\n"
    "                                   with alpha that is smaller as a pair becomes one, image\n"
    "                                   scripts \"aim\" become \"_aim\"; --keep leaves a picture\n"
    "  zxc convert SOURCE DEST [--quality Q] [--stamp]\n"
    "                                   builds the working archive from a shipped one as the\n"
    "                                   first start does (pairs to PNGs, scripts run); --stamp\n"
    "                                   writes DEST.stamp, by which the game knows it current\n"
    "\n"
    "Sound:\n"
    "  zxc render-audio IN OUT.wav [--seconds N] [--order K] [--volume V]\n"
    "                                   plays an OGG sample or a music module through the\n"
    "                                   game's mixer into a 16-bit stereo 44100 Hz WAV; a\n"
    "                                   module loops until N seconds (default 30) from order K\n"
    "\n"
    "Entry names are looked up ignoring ASCII case and hold at most 32 characters.\n"
    "Errors name the file and the reason; the exit code is then 2.\n";

// An error about one file: "zxc: FILE: reason".
struct TZxcError : std::runtime_error {
    // main adds the "zxc: " lead, giving "zxc: FILE: reason".
    TZxcError(const std::string& file, const std::string& reason)
        : std::runtime_error(file + ": " + reason) {}
};
// Kept apart from TZxcError so that main can report it as "zxc COMMAND: message (see zxc --help)".
struct TUsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Both report errors that name the file and the reason.
TMemoryStream ReadInput(const std::string& file) {
    TMemoryStream stream;
    stream.LoadFromFile(file);
    return stream;
}

void WriteOutput(const std::string& file, std::string_view bytes) {
    WriteFileSafely(file, bytes);
}

// An existing archive; a damaged one is an error here, whereas the game would open it empty.
std::unique_ptr<TFileFolder> OpenArchive(const std::string& file) {
    // With an error_code, a path that cannot be examined gives false instead of throwing, and a
    // folder is refused in the same way as a missing file.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw TZxcError(file, "no such archive");
    auto folder = std::make_unique<TFileFolder>(file);  // its error names the file
    if (!folder->OpenError.empty()) throw TZxcError(file, folder->OpenError);
    return folder;
}

TMemoryStream& LoadEntry(TFileFolder& folder, const std::string& name) {
    try {
        // Fetch gives null for an unknown name. The returned stream belongs to the folder, so the
        // reference is valid only while the folder lives.
        TMemoryStream* stream = folder.Fetch(name);
        if (!stream) throw TZxcError(folder.FileName, "no entry \"" + name + "\"");
        return *stream;
    } catch (const EFileFolderError& e) {
        // Errors of the folder are rethrown with the archive's file name and the entry name.
        throw TZxcError(folder.FileName, std::string(e.what()) + " \"" + name + "\"");
    }
}

// Adds each file as an entry named by its file name.
void AddFiles(TFileFolder& folder, const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        // The entry name is the path's last part. A path ending in a separator, such as "dir/",
        // has an empty file name and is refused.
        std::string name = fs::path(file).filename().string();
        if (name.empty()) throw TZxcError(file, "not a file name");
        if (name.size() > kMaxEntryName)
            throw TZxcError(file, "the entry name \"" + name + "\" is longer than 32 characters");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) throw TZxcError(file, "no such file");
        // The length and existence checks come first, so such files are refused before they are
        // read.
        TMemoryStream stream = ReadInput(file);
        try {
            folder.AddFile(name, 0, stream);
        } catch (const EFileFolderError& e) {
            throw TZxcError(file, e.what());
        }
    }
}

void SaveArchive(TFileFolder& folder) {
    try {
        // Save is reached only after every file was added, because an error in AddFiles throws
        // past it.
        folder.Save();
    } catch (const EFileFolderError& e) {
        throw TZxcError(folder.FileName, e.what());
    }
}

// An entry name read from an archive becomes a file name only when it cannot leave the folder.
bool SafeFileName(const std::string& name) {
    // Refuses empty names, "." and "..", and any name holding '/', '\\' or a NUL byte. The
    // three-character std::string is needed because a plain "/\\\0" literal would end at the NUL
    // and leave it out of the set.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void Need(const std::vector<std::string>& args, size_t least, size_t most) {
    // Both bounds are inclusive; callers pass SIZE_MAX when there is no upper bound.
    if (args.size() < least || args.size() > most) throw TUsageError("wrong number of arguments");
}

int List(const std::vector<std::string>& a) {
    Need(a, 1, 1);
    auto folder = OpenArchive(a[0]);
    for (const TDirEntry& entry : folder->Dir)
        std::printf("%-32s %10d %5u\n", entry.Name().c_str(), entry.Size, entry.Kind);
    return 0;
}

int Create(const std::vector<std::string>& a) {
    // Only the archive is required; with no files an empty archive is saved.
    Need(a, 1, SIZE_MAX);
    std::vector<std::string> files(a.begin() + 1, a.end());
    // --dir counts only right after the archive, and then exactly one folder may follow.
    if (files.size() >= 1 && files[0] == "--dir") {
        Need(a, 3, 3);
        std::error_code ec;
        if (!fs::is_directory(a[2], ec)) throw TZxcError(a[2], "no such folder");
        files.clear();
        // Only regular files are taken; subfolders are skipped, not entered. The error_code
        // overload does not throw, so the listing error is checked after the loop.
        for (const auto& entry : fs::directory_iterator(a[2], ec))
            if (entry.is_regular_file()) files.push_back(entry.path().string());
        if (ec) throw TZxcError(a[2], "cannot be listed");
        // Sorted by name, so that the same folder always gives the same archive.
        std::sort(files.begin(), files.end());
    }
    auto folder = TFileFolder::CreateNew(a[0]);
    AddFiles(*folder, files);
    SaveArchive(*folder);
    return 0;
}

int Add(const std::vector<std::string>& a) {
    Need(a, 2, SIZE_MAX);
    auto folder = OpenArchive(a[0]);
    // Nothing is written unless every file could be added.
    AddFiles(*folder, std::vector<std::string>(a.begin() + 1, a.end()));
    SaveArchive(*folder);
    return 0;
}

int Extract(const std::vector<std::string>& a) {
    Need(a, 2, 3);
    auto folder = OpenArchive(a[0]);
    if (a[1] == "--all") {
        Need(a, 3, 3);
        std::error_code ec;
        fs::create_directories(a[2], ec);
        if (!fs::is_directory(a[2], ec)) throw TZxcError(a[2], "cannot be created");
        std::set<std::string> written;
        // Every entry name is checked before it becomes a path under DIR. A repeated name stops
        // the run rather than overwrite the file written for the earlier entry.
        for (int32_t i = 0; i < folder->Count(); ++i) {
            std::string name = folder->EntryName(i);
            if (!SafeFileName(name))
                throw TZxcError(a[0], "the entry name \"" + name + "\" is not a file name");
            if (!written.insert(name).second)
                throw TZxcError(a[0], "two entries are named \"" + name + "\"");
            try {
                // LoadIndex fills MemFiles[i].Stream, which is read straight after.
                folder->LoadIndex(i);
            } catch (const EFileFolderError& e) {
                throw TZxcError(a[0], std::string(e.what()) + " \"" + name + "\"");
            }
            TMemoryStream& stream = *folder->MemFiles[static_cast<size_t>(i)].Stream;
            WriteOutput((fs::path(a[2]) / name).string(), stream.View());
            stream.Clear();  // one entry in memory at a time
            // Once written, the entry's memory is released and its state is set back to on-disk,
            // so the folder no longer takes it as loaded.
            folder->MemFiles[static_cast<size_t>(i)].State = mfOnDisk;
        }
        return 0;
    }
    // An unknown entry fails here, before any output name is chosen or written.
    TMemoryStream& stream = LoadEntry(*folder, a[1]);
    std::string out;
    if (a.size() == 3) {
        out = a[2];
    } else {
        // With no OUT, the name stored in the archive is used, not the one typed. Only that stored
        // name is checked with SafeFileName; an OUT given by the user is taken as is.
        out = folder->EntryName(folder->IndexOf(a[1]));
        if (!SafeFileName(out))
            throw TZxcError(a[0], "the entry name \"" + out + "\" is not a file name");
    }
    WriteOutput(out, stream.View());
    return 0;
}

int Cat(const std::vector<std::string>& a) {
    Need(a, 2, 2);
    auto folder = OpenArchive(a[0]);
    TMemoryStream& stream = LoadEntry(*folder, a[1]);
    // An empty entry skips fwrite; a short write is an error.
    if (stream.Size() != 0 &&
        std::fwrite(stream.Memory(), 1, stream.Size(), stdout) != stream.Size())
        throw TZxcError("standard output", "cannot be written");
    // A failed flush gives exit code 2 without a message.
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int Crypt(const std::vector<std::string>& a) {
    // The bounds 3 to 4 ensure that a[0] exists before it is compared. --key then needs exactly
    // four words and data or level exactly three.
    Need(a, 3, 4);
    std::string key;
    std::vector<std::string> files;
    if (a[0] == "--key") {
        Need(a, 4, 4);
        key = a[1];
        files = {a[2], a[3]};
    } else {
        Need(a, 3, 3);
        if (a[0] == "data") {
            key = DataKey();
        } else if (a[0] == "level") {
            key = LevelKey();
        } else {
            throw TUsageError("crypt wants data, level or --key KEY, not \"" + a[0] + "\"");
        }
        files = {a[1], a[2]};
    }
    TMemoryStream in = ReadInput(files[0]);
    TMemoryStream out;
    // The same call enciphers or deciphers, so running crypt twice with one key gives back the
    // input.
    CryptStream(in, out, key);
    WriteOutput(files[1], out.View());
    return 0;
}

int PlainText(const std::vector<std::string>& a) {
    Need(a, 1, 1);
    // Exit 0 means plain and 1 means not; a read error throws and gives 2.
    return IsPlainText(ReadInput(a[0])) ? 0 : 1;
}

int Scramble(const std::vector<std::string>& a, bool forward) {
    Need(a, 2, 2);
    TMemoryStream in = ReadInput(a[0]);
    // Codes below 32 (the line breaks) are never changed, so the whole file at once is the same
    // as line by line.
    WriteOutput(a[1], forward ? ScrambleString(in.View()) : UnscrambleString(in.View()));
    return 0;
}

int Dispatch(const std::string& command, const std::vector<std::string>& a) {
    if (command == "list") return List(a);
    if (command == "create") return Create(a);
    if (command == "add") return Add(a);
    if (command == "extract") return Extract(a);
    if (command == "cat") return Cat(a);
    if (command == "crypt") return Crypt(a);
    if (command == "plaintext") return PlainText(a);
    if (command == "scramble") return Scramble(a, true);
    if (command == "unscramble") return Scramble(a, false);
    if (command == "xml") return ZxcXml(a);
    if (command == "render-audio") return ZxcRenderAudio(a);
    if (command == "decode") return ZxcDecode(a);
    if (command == "pair") return ZxcPair(a);
    if (command == "pack") return ZxcPack(a);
    if (command == "convert") return ZxcConvert(a);
    // Any other command is a usage error, so main reports it with the hint to --help.
    throw TUsageError("unknown command \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is left out, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string command = args[0];
    // The command word is removed, so each subcommand sees only its own arguments.
    args.erase(args.begin());
    try {
        return Dispatch(command, args);
    } catch (const TUsageError& e) {
        std::fprintf(stderr, "zxc %s: %s (see zxc --help)\n", command.c_str(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zxc: %s\n", e.what());
    }
    // Reached only after one of the catches has printed its message.
    return 2;
}
