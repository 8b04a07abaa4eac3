// The maker's link on the title and the extra logos of "AddLogo.xml": logo labels made at start-up
// in the windows the file names, and the links they open.
#include "meta/Links.h"

#include <filesystem>
#include <memory>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/KovStrings.h"
#include "data/SFunctions.h"
#include "data/SafeFile.h"
#include "render/KovFont.h"
#include "render/SurfEngine.h"
#include "shell/KovGameEngine.h"
#include "ui/KovForms.h"
#include "ui/KovLabel.h"

namespace {

// Trailing spaces go as well as CR, so "URL=x \r" reads as "URL=x".
std::string_view StripCr(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    return line;
}

// Only s is lower-cased, so prefix must be given in lower case to match at all.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           LowerCase(std::string(s.substr(0, prefix.size()))) == prefix;
}

}  // namespace

// Any "[...]" line ends the current section, and only "[InternetShortcut]" in any case starts the
// wanted one. The first "URL=" line inside it decides. A bare "URL=" answers "", which callers
// treat as no link.
std::string ReadInternetShortcut(std::string_view text) {
    bool inSection = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = StripCr(text.substr(0, end));
        // With no newline left, the rest is the last line and the loop ends after it.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (!line.empty() && line.front() == '[') {
            inSection = LowerCase(std::string(line)) == "[internetshortcut]";
        } else if (inSection && StartsWithNoCase(line, "url=")) {
            return std::string(line.substr(4));
        }
    }
    return {};
}

bool IsOpenableLink(std::string_view link) {
    for (const char c : link)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    for (std::string_view scheme : {"http://", "https://"})
        if (StartsWithNoCase(link, scheme)) {
            const std::string_view host = link.substr(scheme.size());
            return !host.empty() && host.front() != '/';
        }
    return StartsWithNoCase(link, "mailto:") && link.size() > 7;
}

// Parts are joined with "/": "pics\\logo.png" gives "pics/logo.png". A leading separator or a
// second character ":" (as in "C:x") refuses the path. An empty, "." or ".." part refuses the
// whole path, so "a//b", "./a" and "a/" give "".
std::string SafeRelativePath(std::string_view path) {
    std::string result;
    std::string part;
    auto take = [&]() {
        if (part.empty() || part == "." || part == "..") return false;
        if (!result.empty()) result += '/';
        result += part;
        part.clear();
        return true;
    };
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        (path.size() > 1 && path[1] == ':'))
        return {};
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            if (!take()) return {};
        } else if (c == '\0') {
            return {};
        } else {
            part += c;
        }
    }
    return take() ? result : std::string();
}

namespace {

// The file of the game folder whose path equals the given one but for case; "" none.
std::string FindIgnoringCase(const std::string& root, const std::string& relative) {
    // Each part is looked up by listing the folder found so far and taking the first entry whose
    // lower-cased name matches. Listing order decides between names that differ only by case.
    std::filesystem::path found(root);
    std::error_code ec;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string wanted = LowerCase(relative.substr(start, end - start));
        std::filesystem::path next;
        for (auto it = std::filesystem::directory_iterator(found, ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (LowerCase(it->path().filename().string()) == wanted) {
                next = it->path();
                break;
            }
        // A part with no match, or a folder that cannot be listed, ends the search with "".
        if (next.empty()) return {};
        found = next;
        start = end + 1;
    }
    // Only a regular file is answered, so a path naming a folder gives "".
    return std::filesystem::is_regular_file(found, ec) ? found.string() : std::string();
}

}  // namespace

// Links refused by IsOpenableLink are only logged. A headless run logs the link instead of opening
// it, and a platform failure is logged with its reason.
void TKovGameEngine::OpenLink(const std::string& link) {
    if (!IsOpenableLink(link)) {
        WriteLog("The link \"" + link + "\" is not a web or mail address; it is not opened.");
        return;
    }
    if (platform_.Headless()) {
        WriteLog("Link: " + link);
        return;
    }
    std::string error;
    if (!platform_.OpenLink(link, error))
        WriteLog("The link " + link + " was not opened: " + error);
}

void TKovGameEngine::WTitle_LQuintaroLink_MouseUp() {
    KovGuard("Exception error in TKovGameEngine.WTitle_LQuintaroLink_MouseUp!", [&] {
        const std::string fileName = AppPath + "Quintaro.url";
        std::string text;
        // A file that is missing or unreadable, or that has no URL, is logged and opens nothing.
        if (ReadWholeFile(fileName, text) != TFileRead::Read) {
            WriteLog("The link file " + fileName + " cannot be read; no link is opened.");
            return;
        }
        const std::string link = ReadInternetShortcut(text);
        if (link.empty()) {
            WriteLog("The link file " + fileName + " holds no URL.");
            return;
        }
        OpenLink(link);
    });
}

void TKovGameEngine::AddLogoMouseUp() {
    KovGuard("Exception error in TKovGameEngine.AddLogoMouseUp!", [&] {
        if (!InterfaceEngine || !InterfaceEngine->Sender) return;
        const std::string& name = InterfaceEngine->Sender->Name;
        // The sender's name must be "AddLogo" and more. At most three characters after it are
        // parsed as the index into AddLogoLinks, and the index is range-checked before use.
        if (name.size() <= 7 || name.compare(0, 7, "AddLogo") != 0) return;
        int32_t n = -1;
        if (!ParseInteger(name.substr(7, 3), n)) return;
        if (n < 0 || n >= static_cast<int32_t>(AddLogoLinks.size())) return;
        if (!AddLogoLinks[static_cast<size_t>(n)].empty())
            OpenLink(AddLogoLinks[static_cast<size_t>(n)]);
    });
}

void TKovGameEngine::LoadAddLogos() {
    KovGuard("Exception error in TKovGameEngine.LoadAddLogos!", [&] {
        // Cleared first, so a failed or absent AddLogo.xml leaves no links from an earlier load.
        AddLogoLinks.clear();
        const std::string fileName = AppPath + "AddLogo.xml";
        std::error_code ec;
        if (!std::filesystem::exists(fileName, ec) || !InterfaceEngine) return;
        TKovParser xml;
        xml.LoadFromFile(fileName);
        const TKovXMLTag* root = xml.TagCount() > 0 ? xml.TagAt(0) : nullptr;
        if (!root) {
            // Nothing to show: the game goes on without extra logos.
            WriteLog(fileName + " XML file does not has tags!");
            return;
        }
        // Sized to the child count, so label "AddLogo<n>" and AddLogoLinks[n] stay tied to child n
        // even when earlier entries are skipped.
        AddLogoLinks.assign(static_cast<size_t>(root->TagCount()), std::string());
        // A picture: known already, or a PNG/JPEG file inside the game folder found ignoring case.
        auto picture = [&](const TKovXMLTag* tag) -> std::string {
            if (!tag) return {};
            const std::string name = LowerCase(tag->Value);
            // Surface names are the lower-cased values. A surface already present is reused
            // without reading the disk.
            if (SurfEngine->FindSurface(name) >= 0) return name;
            const std::string relative = SafeRelativePath(tag->Value);
            const std::string path = relative.empty() ? "" : FindIgnoringCase(AppPath, relative);
            // Any name not ending in "png" is loaded as JPEG.
            const bool png = name.size() >= 3 && name.compare(name.size() - 3, 3, "png") == 0;
            if (path.empty() || !(png ? SurfEngine->LoadPNGFromFile(name, path)
                                      : SurfEngine->LoadJPGFromFile(name, path))) {
                WriteLog("AddLogo.xml: the picture \"" + tag->Value + "\" cannot be loaded.");
                return {};
            }
            return name;
        };
        for (int32_t n = 0; n < root->TagCount(); ++n) {
            const TKovXMLTag* child = root->TagAt(n);
            std::string link;
            if (const TKovXMLTag* url = child->FindTag("URL")) {
                const TKovParserAttribute* source = url->FindAttribute("Source");
                // Settings-store links find nothing until the settings store holds them.
                link = source && LowerCase(source->Value) == "registry" ? "" : url->Value;
            }
            const TKovXMLTag* position = child->FindTag("Position");
            const TKovXMLTag* parent = child->FindTag("Parent");
            const TKovParserAttribute* x = position ? position->FindAttribute("x") : nullptr;
            const TKovParserAttribute* y = position ? position->FindAttribute("y") : nullptr;
            // An entry counts only as a "Logo" tag with both x and y attributes and a parent that
            // exists. Its link, read above, is then dropped with it.
            if (child->Name != "Logo" || !x || !y || !parent ||
                !InterfaceEngine->FindObject(parent->Value)) {
                WriteLog("AddLogo.xml: entry " + std::to_string(n) +
                         " is no logo with a position and an existing parent; skipped.");
                continue;
            }
            const std::string name = "AddLogo" + std::to_string(n);
            if (InterfaceEngine->CreateObject(name, parent->Value, "TKovLabel") < 0) continue;
            InterfaceEngine->RebuildLinks();
            auto* label = dynamic_cast<TKovLabel*>(InterfaceEngine->FindObject(name));
            if (!label) continue;
            label->SetAlpha(255);
            label->SetPictureAlpha(255);
            const std::string normal = picture(child->FindTag("Picture"));
            const std::string over = picture(child->FindTag("PictureMouseOn"));
            const std::string down = picture(child->FindTag("PictureMouseDown"));
            label->SetPicture(normal);
            // Missing or unloadable hover and pressed pictures fall back to the normal one, which
            // may itself be "".
            label->SetMouseOverPicture(over.empty() ? normal : over);
            label->SetMouseDownPicture(down.empty() ? normal : down);
            // The label takes the picture's size only when the normal picture was found as a
            // surface.
            const int32_t index = normal.empty() ? -1 : SurfEngine->FindSurface(normal);
            if (index >= 0) {
                label->SetWidth(SurfEngine->Surfaces[static_cast<size_t>(index)].Width);
                label->SetHeight(SurfEngine->Surfaces[static_cast<size_t>(index)].Height);
            }
            label->SetVisible(true);
            if (const TKovXMLTag* caption = child->FindTag("Caption")) {
                if (!normal.empty()) label->SetAutoSize(asPicture);
                label->SetFontName("KovUnicode");
                label->SetCaption(caption->Value);
                // With a font, the caption's text width and the font height replace the picture
                // size set above.
                if (const TKovFont* font = label->Font()) {
                    label->SetWidth(font->TextWidth(label->Caption));
                    label->SetHeight(font->Height);
                }
            }
            if (const TKovXMLTag* color = child->FindTag("Color")) {
                if (const auto* c = color->FindAttribute("Caption"))
                    label->SetColor(StrToIntLoose(c->Value));
                if (const auto* c = color->FindAttribute("MouseOverCaption"))
                    label->SetMouseOverColor(StrToIntLoose(c->Value));
            }
            // Only labels with a link get the mouse-up script, and AddLogoMouseUp finds the link
            // again through the label's name.
            if (!link.empty()) {
                label->OnMouseUp = "ExecMethod Method=\"AddLogoMouseUp\";";
                AddLogoLinks[static_cast<size_t>(n)] = link;
            }
            // The position is set after the size, from loosely parsed x and y values.
            label->MoveTo(StrToIntLoose(x->Value), StrToIntLoose(y->Value));
            label->Realign();
        }
    });
}
