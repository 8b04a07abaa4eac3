/*
 * Parses a line-based script into commands and replays them against an IKovScriptHost, one Step
 * per frame. Parse strips '#' comments, turns each line into one TCommand, and throws TScriptError
 * naming the script and line for any bad line. Mouse and key actions are built ahead of time into
 * ready event sequences. Step resumes after any pending time or frame wait, then runs commands
 * until the next wait, failure or quit. It sends ScriptQuit once the list runs out, unless a "wait
 * forever" was reached. Between calls it carries next_, the wait fields, forever_ and quitSent_.
 */
#include "shell/Script.h"

#include <fstream>
#include <sstream>

#include "data/KovStrings.h"

namespace {

// Splits on whitespace; a blank line gives an empty vector.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

struct TLineReader {
    // A reference: the name passed to Parse must outlive the reader, which it does within Parse.
    const std::string& Name;
    int32_t Line;
    [[noreturn]] void Fail(const std::string& why) const {
        throw TScriptError("Script " + Name + " line " + std::to_string(Line) + ": " + why);
    }
    int32_t Int(const std::string& text) const {
        int32_t v = 0;
        // Fails the line whenever ParseInteger rejects the text.
        if (!ParseInteger(text, v)) Fail("\"" + text + "\" is not a whole number");
        return v;
    }
    int32_t Coordinate(const std::string& text, int32_t limit) const {
        int32_t v = Int(text);
        // The range is 0 to limit - 1. With limit 800, "799" passes, while "800" and "-1" fail.
        if (v < 0 || v >= limit) Fail("coordinate " + text + " is off the 800 x 600 screen");
        return v;
    }
    uint32_t Unsigned(const std::string& text) const {
        int32_t v = Int(text);
        // So wait and frames amounts run from 0 up to the largest int32_t.
        if (v < 0) Fail("\"" + text + "\" must not be negative");
        return static_cast<uint32_t>(v);
    }
};

uint16_t KeyByName(const std::string& name) {
    // Names are matched without regard to case through SameText.
    if (SameText(name, "Enter")) return vkReturn;
    if (SameText(name, "Escape")) return vkEscape;
    if (SameText(name, "PageUp")) return vkPrior;
    if (SameText(name, "PageDown")) return vkNext;
    if (SameText(name, "Tab")) return vkTab;
    if (SameText(name, "Space")) return vkSpace;
    if (SameText(name, "Backspace")) return vkBack;
    if (SameText(name, "Delete")) return vkDelete;
    if (SameText(name, "Left")) return vkLeft;
    if (SameText(name, "Right")) return vkRight;
    if (SameText(name, "Up")) return vkUp;
    if (SameText(name, "Down")) return vkDown;
    if (SameText(name, "Home")) return vkHome;
    if (SameText(name, "End")) return vkEnd;
    // "F5" gives vkF1 + 4. "F0" and "F13" fall through, and because they are longer than one
    // character they end as vkNone.
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f') && IsDecimalDigit(name[1])) {
        int n = 0;
        if (ParseInteger(std::string_view(name).substr(1), n) && n >= 1 && n <= 12)
            return static_cast<uint16_t>(vkF1 + n - 1);
    }
    if (name.size() == 1) {
        char c = name[0];
        // A single letter maps to its upper-case character code, so "q" gives 'Q'; a digit maps to
        // its own code.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<uint16_t>(c);
    }
    return vkNone;
}

// Parses "[left|right] [shift|ctrl|alt]..." from words[from]; returns the button and bits.
void ButtonAndModifiers(const TLineReader& r, const std::vector<std::string>& words, size_t from,
                        bool buttonAllowed, TKovMouseButton& button, uint32_t& shift) {
    // The default is the left button with no modifiers. A button word counts only as the first
    // word, before any modifier: "right shift" passes, while "shift right" and "left right" fail.
    // Modifier words may repeat and are OR-ed together; all words are case-sensitive.
    button = TKovMouseButton::mbLeft;
    shift = 0;
    bool seenButton = false;
    for (size_t i = from; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (buttonAllowed && !seenButton && shift == 0 && (w == "left" || w == "right")) {
            button = w == "left" ? TKovMouseButton::mbLeft : TKovMouseButton::mbRight;
            seenButton = true;
        } else if (w == "shift") {
            shift |= ssShift;
        } else if (w == "ctrl") {
            shift |= ssCtrl;
        } else if (w == "alt") {
            shift |= ssAlt;
        } else {
            r.Fail("unexpected \"" + w + "\"");
        }
    }
}

TKovEvent Mouse(TKovEventKind kind, int32_t x, int32_t y, TKovMouseButton button, uint32_t shift) {
    TKovEvent e;
    e.Kind = kind;
    e.X = x;
    e.Y = y;
    e.Button = button;
    e.Shift = shift;
    return e;
}

}  // namespace

TKovScript TKovScript::Load(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    // The whole file is read as bytes. With CRLF files the '\r' stays on each line, and Words
    // treats it as whitespace.
    if (!in) throw TScriptError("Can not read the script " + fileName);
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), fileName);
}

TKovScript TKovScript::Parse(const std::string& text, const std::string& name) {
    TKovScript script;
    script.name_ = name;
    std::istringstream in(text);
    std::string line;
    TLineReader r{name, 0};
    // Set by move, down, up, click and dblclick; a wheel line uses the last such position, or a
    // default TPoint before any of them.
    TPoint mouse;  // where the scripted pointer is, for wheel turns
    while (std::getline(in, line)) {
        ++r.Line;
        // '#' starts a comment anywhere on a line, so text and clipboard strings cannot contain
        // it.
        std::string body = line.substr(0, line.find('#'));
        std::vector<std::string> w = Words(body);
        if (w.empty()) continue;
        const std::string& op = w[0];
        TCommand c;
        c.Line = r.Line;
        auto need = [&](size_t lo, size_t hi) {
            // Counts the arguments after the command word; w is never empty here, so size() - 1
            // cannot wrap. A bare "wait" has 0 arguments and fails.
            if (w.size() - 1 < lo || w.size() - 1 > hi)
                r.Fail("\"" + op + "\" takes " +
                       (lo == hi ? std::to_string(lo)
                                 : std::to_string(lo) + " to " + std::to_string(hi)) +
                       " arguments");
        };
        if (op == "wait") {
            need(1, 1);
            if (w[1] == "forever") {
                c.Op = TOp::WaitForever;
            } else {
                c.Op = TOp::Wait;
                c.Amount = r.Unsigned(w[1]);
            }
        } else if (op == "frames") {
            need(1, 1);
            c.Op = TOp::Frames;
            c.Amount = r.Unsigned(w[1]);
        } else if (op == "move") {
            need(2, 2);
            c.Op = TOp::Events;
            mouse = {r.Coordinate(w[1], kScreenWidth), r.Coordinate(w[2], kScreenHeight)};
            c.Events.push_back(
                Mouse(TKovEventKind::MouseMove, mouse.X, mouse.Y, TKovMouseButton::mbLeft, 0));
        } else if (op == "down" || op == "up" || op == "click") {
            // No upper limit here: any words after X and Y go to ButtonAndModifiers.
            if (w.size() < 3) r.Fail("\"" + op + "\" needs X and Y");
            c.Op = TOp::Events;
            mouse = {r.Coordinate(w[1], kScreenWidth), r.Coordinate(w[2], kScreenHeight)};
            TKovMouseButton button;
            uint32_t shift;
            ButtonAndModifiers(r, w, 3, true, button, shift);
            // Each press starts with a move carrying the modifiers. The down event also carries
            // the held-button bit; the up event does not. click gives move, down and up; "down"
            // leaves out the up event, and "up" leaves out the down event.
            c.Events.push_back(
                Mouse(TKovEventKind::MouseMove, mouse.X, mouse.Y, TKovMouseButton::mbLeft, shift));
            uint32_t held = button == TKovMouseButton::mbLeft ? ssLeft : ssRight;
            if (op != "up")
                c.Events.push_back(
                    Mouse(TKovEventKind::MouseDown, mouse.X, mouse.Y, button, shift | held));
            if (op != "down")
                c.Events.push_back(Mouse(TKovEventKind::MouseUp, mouse.X, mouse.Y, button, shift));
        } else if (op == "dblclick") {
            if (w.size() < 3) r.Fail("\"dblclick\" needs X and Y");
            c.Op = TOp::Events;
            mouse = {r.Coordinate(w[1], kScreenWidth), r.Coordinate(w[2], kScreenHeight)};
            TKovMouseButton unused;
            uint32_t shift;
            // Only the left button is used; a button word here is rejected as unexpected. The
            // result is move, down, up, down with ssDouble, and up.
            ButtonAndModifiers(r, w, 3, false, unused, shift);
            const TKovMouseButton left = TKovMouseButton::mbLeft;
            c.Events.push_back(Mouse(TKovEventKind::MouseMove, mouse.X, mouse.Y, left, shift));
            // Two clicks; the second press is the double click's, as the desktop marks it.
            for (uint32_t twice : {0u, uint32_t{ssDouble}}) {
                c.Events.push_back(Mouse(TKovEventKind::MouseDown, mouse.X, mouse.Y, left,
                                         shift | ssLeft | twice));
                c.Events.push_back(Mouse(TKovEventKind::MouseUp, mouse.X, mouse.Y, left, shift));
            }
        } else if (op == "clipboard") {
            // Everything after the command word; nothing empties the clipboard.
            size_t at = body.find("clipboard");
            c.Op = TOp::Events;
            TKovEvent e;
            e.Kind = TKovEventKind::SetClipboard;
            e.Text = std::string(TrimView(std::string_view(body).substr(at + 9)));
            c.Events.push_back(e);
        } else if (op == "wheel") {
            need(1, 1);
            c.Op = TOp::Events;
            TKovEvent e =
                Mouse(TKovEventKind::MouseWheel, mouse.X, mouse.Y, TKovMouseButton::mbLeft, 0);
            // The delta may be negative.
            e.WheelDelta = r.Int(w[1]);
            c.Events.push_back(e);
        } else if (op == "key") {
            if (w.size() < 2) r.Fail("\"key\" needs a key name");
            uint16_t key = KeyByName(w[1]);
            if (key == vkNone) r.Fail("unknown key \"" + w[1] + "\"");
            TKovMouseButton unused;
            uint32_t shift;
            // Modifiers follow the key name; one key-down and one key-up are sent with the same
            // bits.
            ButtonAndModifiers(r, w, 2, false, unused, shift);
            c.Op = TOp::Events;
            TKovEvent e;
            e.Kind = TKovEventKind::KeyDown;
            e.Key = key;
            e.Shift = shift;
            c.Events.push_back(e);
            e.Kind = TKovEventKind::KeyUp;
            c.Events.push_back(e);
        } else if (op == "text") {
            // Everything after the command word, as typed.
            size_t at = body.find("text");
            const std::string_view typed = TrimView(std::string_view(body).substr(at + 4));
            // Unlike clipboard, text needs at least one character after trimming.
            if (typed.empty()) r.Fail("\"text\" needs a string");
            c.Op = TOp::Events;
            TKovEvent e;
            e.Kind = TKovEventKind::TextInput;
            e.Text = std::string(typed);
            c.Events.push_back(e);
        } else if (op == "focus") {
            need(1, 1);
            if (w[1] != "lost" && w[1] != "gained") r.Fail("\"focus\" takes lost or gained");
            c.Op = TOp::Events;
            TKovEvent e;
            e.Kind = w[1] == "lost" ? TKovEventKind::FocusLost : TKovEventKind::FocusGained;
            c.Events.push_back(e);
        } else if (op == "screenshot" || op == "state") {
            need(1, 1);
            c.Op = op == "screenshot" ? TOp::Screenshot : TOp::State;
            c.FileName = w[1];
        } else if (op == "show") {
            need(3, 3);
            c.Op = TOp::Show;
            c.FileName = w[1];
            c.X = r.Int(w[2]);
            c.Y = r.Int(w[3]);
        } else if (op == "effect") {
            need(3, 3);
            c.Op = TOp::Effect;
            c.FileName = w[1];
            c.X = r.Int(w[2]);
            c.Y = r.Int(w[3]);
        } else if (op == "click-object") {
            need(1, 1);
            c.Op = TOp::ClickObject;
            c.FileName = w[1];
        } else if (op == "window") {
            need(1, 2);
            if (w.size() == 3 && w[2] != "alone") r.Fail("\"window\" takes a name and \"alone\"");
            c.Op = TOp::ShowWindow;
            c.FileName = w[1];
            // X carries the "alone" flag: 1 when given, else 0.
            c.X = w.size() == 3 ? 1 : 0;
        } else if (op == "quit") {
            need(0, 0);
            c.Op = TOp::Quit;
        } else {
            r.Fail("unknown command \"" + op + "\"");
        }
        // Every accepted line adds exactly one command; blank and comment-only lines add none.
        script.commands_.push_back(std::move(c));
    }
    return script;
}

void TKovScript::Step(IKovScriptHost& host) {
    if (waiting_) {
        if (framesLeft_ > 0) {
            // A frame wait ends on the Amount-th call after it began. Example: "frames 3" returns
            // on the next two Steps and carries on in the third.
            if (--framesLeft_ > 0) return;
        } else if (static_cast<int32_t>(host.ScriptNow() - waitUntil_) < 0) {
            return;
        }
        waiting_ = false;
    }
    while (next_ < commands_.size()) {
        // next_ moves on before the command runs, so a command that returns from Step is never run
        // again.
        const TCommand& c = commands_[next_++];
        switch (c.Op) {
            case TOp::Wait:
                waiting_ = true;
                framesLeft_ = 0;
                waitUntil_ = host.ScriptNow() + c.Amount;
                return;
            case TOp::Frames:
                // "frames 0" does not wait.
                if (c.Amount == 0) break;
                waiting_ = true;
                framesLeft_ = c.Amount;
                return;
            case TOp::WaitForever:
                // This returns for this call only. The next Step carries on with the commands
                // after it; forever_ only keeps the closing ScriptQuit from being sent.
                forever_ = true;
                return;
            case TOp::Events:
                // All of a command's events go out in the same Step.
                for (const TKovEvent& e : c.Events) host.ScriptEvent(e);
                break;
            case TOp::Screenshot:
                host.ScriptScreenshot(c.FileName);
                break;
            case TOp::State:
                host.ScriptStateDump(c.FileName);
                break;
            case TOp::Show:
                host.ScriptShow(c.FileName, c.X, c.Y);
                break;
            case TOp::Effect:
                host.ScriptEffect(c.FileName, c.X, c.Y);
                break;
            case TOp::ClickObject: {
                TPoint at;
                if (!host.ScriptWidgetCentre(c.FileName, at)) {
                    // A failure ends the script. next_ jumps to the end and quitSent_ is set, so
                    // no ScriptQuit follows the ScriptFailed message "name:line: ...".
                    next_ = commands_.size();
                    quitSent_ = true;
                    host.ScriptFailed(name_ + ":" + std::to_string(c.Line) +
                                      ": no visible widget \"" + c.FileName + "\" to click");
                    return;
                }
                // A full click at the centre, as "click" gives it.
                host.ScriptEvent(
                    Mouse(TKovEventKind::MouseMove, at.X, at.Y, TKovMouseButton::mbLeft, 0));
                host.ScriptEvent(
                    Mouse(TKovEventKind::MouseDown, at.X, at.Y, TKovMouseButton::mbLeft, ssLeft));
                host.ScriptEvent(
                    Mouse(TKovEventKind::MouseUp, at.X, at.Y, TKovMouseButton::mbLeft, 0));
                break;
            }
            case TOp::ShowWindow:
                // c.X carries the "alone" flag set by Parse.
                if (!host.ScriptShowWindow(c.FileName, c.X != 0)) {
                    next_ = commands_.size();
                    quitSent_ = true;
                    host.ScriptFailed(name_ + ":" + std::to_string(c.Line) + ": no window \"" +
                                      c.FileName + "\" to open");
                    return;
                }
                break;
            case TOp::Quit:
                // After a quit, later Steps find no commands left and quitSent_ set, so they do
                // nothing.
                next_ = commands_.size();
                quitSent_ = true;
                host.ScriptQuit();
                return;
        }
    }
    // ScriptQuit is sent at most once over the life of the script.
    if (!forever_ && !quitSent_) {
        quitSent_ = true;
        host.ScriptQuit();
    }
}
