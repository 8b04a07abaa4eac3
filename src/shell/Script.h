#pragma once
// Scripted input: the game drives itself from a text file, one command a line. Events from a
// script go through the same handlers as real ones.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Platform.h"

struct TScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a running script needs of the game.
class IKovScriptHost {
  public:
    virtual ~IKovScriptHost() = default;
    virtual uint32_t ScriptNow() const = 0;
    virtual void ScriptEvent(const TKovEvent& event) = 0;
    virtual void ScriptScreenshot(const std::string& fileName) = 0;
    virtual void ScriptStateDump(const std::string& fileName) = 0;
    // Shows a loaded picture at (x, y) from now on (a plain copy over the frame).
    virtual void ScriptShow(const std::string& name, int32_t x, int32_t y) {}
    // Starts the archive's effect file name as a screen effect at (x, y), drawn over the frame.
    virtual void ScriptEffect(const std::string& name, int32_t x, int32_t y) {}
    virtual void ScriptQuit() = 0;
    // Opens the named window over the others (alone: over the title window alone), as a
    // button's script would; false when the interface has no window of that name.
    virtual bool ScriptShowWindow(const std::string& name, bool alone) { return false; }
    // The centre of the named widget when it is shown; false for an unknown or hidden one.
    virtual bool ScriptWidgetCentre(const std::string& name, TPoint& centre) { return false; }
    // The script cannot go on: the message names its line. The game reports it and ends.
    virtual void ScriptFailed(const std::string& message) { ScriptQuit(); }
};

class TKovScript {
  public:
    enum class TOp : uint8_t {
        Wait,
        WaitForever,
        Frames,
        Events,
        Screenshot,
        State,
        Show,
        Effect,
        ClickObject,
        ShowWindow,
        Quit
    };
    struct TCommand {
        TOp Op = TOp::Quit;
        int32_t Line = 0;
        uint32_t Amount = 0;            // ms or frames
        std::vector<TKovEvent> Events;  // what the command feeds in, in order
        // Or the picture of show, the widget of click-object, the window of window.
        std::string FileName;
        int32_t X = 0, Y = 0;  // where show and effect put it; window: 1 alone
    };

    // Reads and checks the whole script; throws TScriptError naming the file and line.
    static TKovScript Load(const std::string& fileName);
    static TKovScript Parse(const std::string& text, const std::string& name);

    // Runs every command that is due, once per pass of the main loop. After the last command
    // the host is asked to quit.
    void Step(IKovScriptHost& host);
    bool Finished() const { return next_ >= commands_.size() && !forever_; }
    const std::vector<TCommand>& Commands() const { return commands_; }

  private:
    std::vector<TCommand> commands_;
    std::string name_;  // the script's file, for messages
    size_t next_ = 0;
    bool waiting_ = false;
    uint32_t waitUntil_ = 0;
    uint32_t framesLeft_ = 0;
    bool forever_ = false;
    bool quitSent_ = false;
    TPoint mouse_;
};
