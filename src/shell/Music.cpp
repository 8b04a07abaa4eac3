/*
 * Keeps a name-keyed list of audio entries, each holding a sample or module handle from TKovAudio,
 * where handle 0 means nothing is loaded. IndexOfMusic is the linear lookup that every other
 * function builds on. AddMusic makes sure an entry exists and holds no sound, and
 * LoadMusicFromStream then fills it. FreeMusic and DeleteMusic release handles by kind, and
 * PlayFromList and StopMusic drive playback through the same kind field.
 */
#include "shell/Music.h"

int32_t IndexOfMusic(const std::string& name, const TMusicList& list) {
    // The first entry with that exact name wins; -1 when none matches.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

uint32_t MusicHandle(const std::string& name, const TMusicList& list) {
    int32_t i = IndexOfMusic(name, list);
    // Returns 0 both for an unknown name and for an entry whose load was refused.
    return i < 0 ? 0 : list[static_cast<size_t>(i)].Handle;
}

void AddMusic(TKovAudio& audio, const std::string& name, TMusicList& list) {
    int32_t i = IndexOfMusic(name, list);
    if (i < 0) {
        // A new entry starts as kind 0 with handle 0, so the caller finds an empty entry either
        // way.
        list.push_back(TOneMusic{name, 0, 0});
    } else {
        FreeMusic(audio, i, list);
    }
}

void FreeMusic(TKovAudio& audio, int32_t index, TMusicList& list) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    TOneMusic& m = list[static_cast<size_t>(index)];
    // Handle 0 never reaches the audio free calls. Kind 0 is freed as a sample, any other kind as
    // a module.
    if (m.Handle != 0) {
        if (m.Kind == 0) {
            audio.SampleFree(m.Handle);
        } else {
            audio.MusicFree(m.Handle);
        }
    }
    // Reset so that freeing the same index again frees nothing.
    m.Handle = 0;
}

void DeleteMusic(TKovAudio& audio, int32_t index, TMusicList& list) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
    // Freed before erasing, because erase moves every later entry down one place.
    FreeMusic(audio, index, list);
    list.erase(list.begin() + index);
}

void LoadMusicFromStream(TKovAudio& audio, const uint8_t* data, size_t size,
                         const std::string& name, uint8_t kind, TMusicList& list) {
    AddMusic(audio, name, list);
    // This lookup cannot give -1, because AddMusic has just made sure the entry exists.
    TOneMusic& m = list[static_cast<size_t>(IndexOfMusic(name, list))];
    m.Kind = kind;
    m.Handle =
        kind == 0 ? audio.SampleLoad(data, size, 5, true) : audio.MusicLoad(data, size, true, true);
}

void PlayFromList(TKovAudio& audio, const std::string& name, const TMusicList& list,
                  int32_t musicVolume, int32_t soundVolume, int32_t position,
                  std::string& currentMusic, int32_t slideTime) {
    int32_t i = IndexOfMusic(name, list);
    if (i < 0) return;
    const TOneMusic& m = list[static_cast<size_t>(i)];
    if (m.Kind == 0) {
        if (soundVolume != 0) audio.SamplePlay(m.Handle, soundVolume);
        return;
    }
    if (musicVolume != 0) {
        // Volume is set to 0 before playing, so the module always fades in from silence.
        audio.ChannelSetVolume(m.Handle, 0);
        audio.ChannelSlideVolume(m.Handle, musicVolume, slideTime);
        audio.MusicPlay(m.Handle, position, true);
    }
    currentMusic = name;
}

void StopMusic(TKovAudio& audio, const TMusicList& list, bool samplesToo) {
    for (const TOneMusic& m : list) {
        if (m.Kind == 1) {
            // Modules are stopped through the channel call with their own handle.
            audio.ChannelStop(m.Handle);
        } else if (samplesToo) {
            audio.SampleStop(m.Handle);
        }
    }
}
