// The widgets' scripts: queued as tags of commands, run after each input event.
#include <exception>

#include "data/KovParser.h"
#include "render/KovGraphic.h"
#include "ui/KovInterfaceEngine.h"

// Adds one Script tag per call, carrying the sender's name, and fills it with one child tag per
// command. The text is split at semicolons that lie outside double quotes, and each trimmed,
// non-empty piece is parsed into a tag. Text without any semicolon adds a Script tag with no
// commands.
void TKovInterfaceEngine::QueueScript(const std::string& senderName, const std::string& text) {
    if (text.empty()) return;
    TKovXMLTag* script = Scripts.AddTag("Script");
    script->AddAttribute("Sender", senderName);
    // Sender is set here to the queuing widget. RunScripts looks each script's sender up again by
    // its stored name, so this value only lasts until the queue runs.
    Sender = FindObject(senderName);
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each double quote flips the quoted state, so a semicolon inside a quoted value does not
        // split. For example, a;"b;c"; yields the two commands a and "b;c".
        if (text[i] == '"') {
            quoted = !quoted;
        } else if (text[i] == ';' && !quoted) {
            // Blanks and line breaks between commands are no part of them.
            std::string_view command = TrimView(std::string_view(text).substr(start, i - start));
            if (!command.empty()) script->AddTagByString(command);
            start = i + 1;
        }
    }
}

void TKovInterfaceEngine::RunScripts() {
    // Taken off the queue before anything runs: a command may dispatch input again (which
    // starts from an empty queue) and nothing run here runs twice.
    std::vector<std::unique_ptr<TKovXMLTag>> queue = std::move(Scripts.Tags);
    Scripts.Tags.clear();
    // An exception from a command is held until ClearScripts has run and is then rethrown.
    // Commands after the failing one, in this script and in later scripts, are not run.
    std::exception_ptr error;
    try {
        for (const auto& script : queue) {
            const TKovParserAttribute* sender = script->FindAttribute("Sender");
            // The sender is looked up by name at run time, and it is null when no object by that
            // name is found.
            Sender = sender ? FindObject(sender->Value) : nullptr;
            for (const auto& command : script->Tags) RunCommand(*command);
        }
    } catch (...) {
        error = std::current_exception();
    }
    ClearScripts();
    if (error) std::rethrow_exception(error);
}

// Dispatches on the tag's name. Unknown names, and commands missing an attribute they need, do
// nothing.
void TKovInterfaceEngine::RunCommand(const TKovXMLTag& command) {
    auto value = [&command](std::string_view name) -> const std::string* {
        const TKovParserAttribute* a = command.FindAttribute(name);
        return a ? &a->Value : nullptr;
    };
    const std::string& name = command.Name;
    if (name == "PlaySound") {
        if (const std::string* sound = value("Sound"); sound && Graphic) Graphic->PlaySound(*sound);
    } else if (name == "ShowModal") {
        if (const std::string* form = value("Form")) ShowModal(*form);
    } else if (name == "HideModal") {
        if (const std::string* form = value("Form"))
            HideModal(*form);
        else
            HideTopModal();
    } else if (name == "HideModalList") {
        HideAllModal();
    } else if (name == "ChangeModal") {
        const std::string* show = value("ShowForm");
        const std::string* hide = value("HideForm");
        // With both forms given, HideForm is swapped for ShowForm. With only ShowForm, the top
        // modal is replaced. With only HideForm, nothing happens.
        if (show && hide)
            ChangeModal(*hide, *show);
        else if (show)
            ChangeTopModal(*show);
    } else if (name == "ExecMethod") {
        if (const std::string* method = value("Method")) Methods.Call(*method);
    } else if (name == "SetProp") {
        const std::string *object = value("Object"), *prop = value("Prop"), *text = value("Value");
        if (object && prop && text) SetProperty(*object, *prop, *text);
    }
}
