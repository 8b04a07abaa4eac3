// Sound and music of the main form: start-up of the device, immediate and timed sounds, the
// scheduled change of music, volumes and the pause while the game is in the background.
#include "data/KovLog.h"
#include "shell/KovGameEngine.h"

// When Init fails, SoundOk stays false, the reason goes to the log, and the device is not started.
// The global volumes are still set either way, so later volume changes find them in place.
void TKovGameEngine::InitSound() {
    std::string errorText;
    SoundOk = Audio->Init(errorText);
    if (SoundOk) {
        Audio->Start();
    } else {
        WriteLog("Sound is off: " + errorText);
    }
    Audio->SetGlobalVolumes(MusicVolume, SoundVolume);
}

void TKovGameEngine::LoadAllMusic() {
    // Without an archive folder no music is loaded and the list stays as it was.
    if (!Folder) return;
    for (int32_t i = 0; i < Folder->Count(); ++i) {
        std::string name = Folder->EntryName(i);
        // The suffix is the last three characters, compared case-sensitively. Names shorter than
        // three characters get an empty suffix and are skipped, as are entries such as "OGG".
        std::string suffix = name.size() >= 3 ? name.substr(name.size() - 3) : std::string();
        if (suffix != "ogg" && suffix != "mo3") continue;
        try {
            // An entry already in the mfAdded state is not read again. A load that throws is
            // logged and only that entry is skipped, so the remaining music still loads.
            if (Folder->MemFiles[static_cast<size_t>(i)].State != mfAdded) Folder->LoadIndex(i);
        } catch (const std::exception& e) {
            WriteLog("Can not load the sound " + name + ": " + e.what());
            continue;
        }
        const TMemoryStream& stream = *Folder->MemFiles[static_cast<size_t>(i)].Stream;
        // The format argument is 0 for ogg and 1 for mo3.
        LoadMusicFromStream(*Audio, stream.Memory(), stream.Size(), name, suffix == "ogg" ? 0 : 1,
                            Music.List);
    }
}

void TKovGameEngine::PlaySound(const std::string& name) {
    // Uses the same helper that TickMusicTimer uses for pending music, here with a fixed position
    // of 0 and a fixed 1000 as the slide value.
    PlayFromList(*Audio, name, Music.List, MusicVolume, SoundVolume, 0, Music.Current, 1000);
}

void TKovGameEngine::ChangeMusic(const std::string& name, int32_t fadeOut, int32_t slideIn,
                                 int32_t position, int32_t delay) {
    uint32_t handle = MusicHandle(Music.Current, Music.List);
    // The current music slides to volume 0 over fadeOut. A handle of 0 means nothing is loaded for
    // Music.Current, so there is nothing to fade.
    if (handle != 0) Audio->ChannelSlideVolume(handle, 0, fadeOut);
    Music.Pending = name;
    // The switch is only scheduled here; TickMusicTimer performs it. For example, tick 5000 with
    // fadeOut 1000 and delay 500 gives 6500, and the new music starts on the first timer tick
    // later than 6500.
    Music.PendingTime = static_cast<int32_t>(TickCount()) + fadeOut + delay;
    Music.PendingSlide = slideIn;
    // The position is narrowed to 16 bits.
    Music.PendingPosition = static_cast<uint16_t>(position);
}

void TKovGameEngine::AddSoundEffect(const std::string& name, int32_t start, uint8_t repeating,
                                    int32_t period, int32_t workPeriod, int32_t pausePeriod) {
    TSoundEffect e;
    e.Name = name;
    // A start of -1 means the current frame tick.
    e.StartTime = start == -1 ? static_cast<int32_t>(FrameNow) : start;
    e.Repeating = repeating;
    e.Period = period;
    e.WorkPeriod = workPeriod;
    e.PausePeriod = pausePeriod;
    // The first work window opens at the start time.
    e.WindowStart = e.StartTime;
    Game.SoundEffects.push_back(e);
}

void TKovGameEngine::TickMusicTimer(uint32_t now) {
    KovGuard("Exception error in TKovGameEngine.TickMusicTimer!", [&] {
        // A PendingTime of -1 means no pending change. It is reset before playing, so each
        // scheduled change fires once.
        if (Music.PendingTime != -1 && static_cast<int32_t>(now) > Music.PendingTime) {
            Music.PendingTime = -1;
            StopMusic(*Audio, Music.List, false);
            PlayFromList(*Audio, Music.Pending, Music.List, MusicVolume, SoundVolume,
                         Music.PendingPosition, Music.Current, Music.PendingSlide);
        }
        // A stamp is due when it is negative or earlier than the frame's tick count.
        auto due = [this](int32_t stamp) {
            // The unsigned comparison is reached only for non-negative stamps, so the cast cannot
            // wrap.
            return stamp < 0 || static_cast<uint32_t>(stamp) < FrameNow;
        };
        auto& effects = Game.SoundEffects;
        size_t i = 0;
        while (i < effects.size()) {
            TSoundEffect& e = effects[i];
            if (due(e.StartTime)) {
                // A one-shot entry is removed before it plays. Because of the continue, i is not
                // advanced past the entry that moved into slot i.
                if (e.Repeating == 0) {
                    std::string name = e.Name;
                    effects.erase(effects.begin() + static_cast<long>(i));
                    PlaySound(name);
                    continue;  // the next entry has moved into this place
                }
                // With no work period the sound simply repeats every Period ticks, counted from
                // the frame on which it played.
                if (e.WorkPeriod < 1) {
                    PlaySound(e.Name);
                    e.StartTime = static_cast<int32_t>(FrameNow) + e.Period;
                } else if (due(e.WindowStart)) {
                    // The sum is done in 64 bits so that a WindowStart near the int32 limit cannot
                    // overflow.
                    if (static_cast<int64_t>(FrameNow) <
                        static_cast<int64_t>(e.WindowStart) + e.WorkPeriod) {
                        PlaySound(e.Name);
                        e.StartTime = static_cast<int32_t>(FrameNow) + e.Period;
                    } else {
                        // StartTime is left as it is, so the entry stays due and is checked again
                        // on every tick until the moved window opens.
                        e.WindowStart += e.WorkPeriod + e.PausePeriod;
                    }
                }
            }
            ++i;
        }
    });
}

void TKovGameEngine::ChangeVolumes(int32_t musicVolume, int32_t soundVolume) {
    // This is read before the assignment, because only a change from 0 to a non-zero music volume
    // restarts the current module.
    bool wasSilent = MusicVolume == 0;
    MusicVolume = musicVolume;
    SoundVolume = soundVolume;
    Audio->SetGlobalVolumes(MusicVolume, SoundVolume);
    if (wasSilent && MusicVolume != 0) {
        uint32_t handle = MusicHandle(Music.Current, Music.List);
        if (handle != 0) {
            // The module never started while silent: its own volume is still full.
            Audio->ChannelSetVolume(handle, 100);
            Audio->MusicPlay(handle, 0, true);
        }
    }
}

void TKovGameEngine::PauseSound() {
    Audio->Pause();
}

void TKovGameEngine::ResumeSound() {
    Audio->Start();
}

void TKovGameEngine::FreeAllMusic() {
    while (!Music.List.empty()) DeleteMusic(*Audio, 0, Music.List);
    Audio->Stop();
}
