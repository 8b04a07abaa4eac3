// The game's three bitmap fonts, read from the working archive at start-up.
#include "data/KovLog.h"
#include "data/KovStrings.h"
#include "shell/KovGameEngine.h"

void TKovGameEngine::LoadFonts() {
    KovGuard("Exception error in TKovGameEngine.LoadFonts!", [&] {
        if (!FontEngine) FontEngine = std::make_unique<TKovFontEngine>();
        for (const std::string name : {"KovUnicode.xml", "Artistik.xml", "ArtistikDigits.xml"}) {
            // A missing font file is skipped; a broken one too, after its fault is logged, so
            // that one bad file does not keep the rest of the game from starting.
            try {
                TMemoryStream* stream = Folder ? Folder->Fetch(name) : nullptr;
                if (!stream) {
                    WriteLog("Font file " + name + " is not in the file folder, skipped.");
                    continue;
                }
                FontEngine->LoadFontFromStream(*stream);
            } catch (const std::exception& e) {
                WriteLog("Font file " + name + " cannot be read (" + e.what() + "), skipped.");
            }
        }
    });
}

// The glyph pictures of the loaded fonts; LoadSurfaces keeps them for the whole run.
std::vector<std::string> TKovGameEngine::FontPictureList() {
    return FontEngine ? SplitCrLfList(FontEngine->GetPictureList()) : std::vector<std::string>();
}
