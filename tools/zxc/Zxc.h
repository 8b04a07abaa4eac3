#pragma once
// Subcommands of the archive tool that live in files of their own.
#include <string>
#include <vector>

// "zxc xml [--tree] FILE": args are the words after "xml". Returns the exit code (0 done,
// 2 error, with the message on stderr).
int ZxcXml(const std::vector<std::string>& args);

// "zxc render-audio IN OUT.wav [--seconds N] [--order K] [--volume V]": mixes a sample or a
// module offline through the game's mixer into a 16-bit stereo 44100 Hz WAV.
int ZxcRenderAudio(const std::vector<std::string>& args);

// "zxc decode IN OUT.png [--bpp 16|32] [--from-file|--from-archive ARCHIVE]": a picture through
// the surface engine's loaders, written back as an 8-bit RGBA PNG.
int ZxcDecode(const std::vector<std::string>& args);

// "zxc pair IN.png OUTDIR [--quality Q]": a picture with alpha as BASE._JPG and BASE._PNG.
int ZxcPair(const std::vector<std::string>& args);
// "zxc pack SOURCE DEST [--quality Q] [--keep NAME]...": the archive for shipping: pictures with
// alpha that are smaller as pairs become pairs, scripts become "._aim".
int ZxcPack(const std::vector<std::string>& args);
// "zxc convert SOURCE DEST [--quality Q] [--stamp]": the first start's build of the working
// archive, with the stamp beside it when asked.
int ZxcConvert(const std::vector<std::string>& args);
