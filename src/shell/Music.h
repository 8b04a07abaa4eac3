#pragma once
// The list of loaded sounds and music modules, played by name.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"

struct TOneMusic {
    std::string Name;  // the archive entry it came from, e.g. "Bomb.ogg"; compared exactly
    uint8_t Kind = 0;  // 0 sample, 1 music module
    uint32_t Handle = 0;
};
using TMusicList = std::vector<TOneMusic>;

int32_t IndexOfMusic(const std::string& name, const TMusicList& list);
uint32_t MusicHandle(const std::string& name, const TMusicList& list);
// Appends an entry for a new name; an existing entry's sound is freed to take a new one.
void AddMusic(TKovAudio& audio, const std::string& name, TMusicList& list);
void FreeMusic(TKovAudio& audio, int32_t index, TMusicList& list);
void DeleteMusic(TKovAudio& audio, int32_t index, TMusicList& list);
// Loads bytes as a sample (kind 0: at most five playbacks, the longest-playing replaced by a
// sixth) or a module (kind 1: volume ramping, looping). A refused load keeps the handle 0.
void LoadMusicFromStream(TKovAudio& audio, const uint8_t* data, size_t size,
                         const std::string& name, uint8_t kind, TMusicList& list);
// Plays the named entry: a sample at soundVolume (not at all when 0); a module fading in from 0
// to musicVolume over slideTime ms from the order position, which becomes currentMusic even when
// the music volume is 0 and nothing starts.
void PlayFromList(TKovAudio& audio, const std::string& name, const TMusicList& list,
                  int32_t musicVolume, int32_t soundVolume, int32_t position,
                  std::string& currentMusic, int32_t slideTime);
// Stops every module, and every sample too when samplesToo.
void StopMusic(TKovAudio& audio, const TMusicList& list, bool samplesToo);
