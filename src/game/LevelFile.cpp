/*
 * Turns a parsed level XML tree into the level records and the piece list, then validates them. A
 * transient Reader holds references to the catalogue, the records and the result. Its Read method
 * takes the root's settings and the picture map, weight, probability, effect and layer tags in
 * that order. Parsing helpers throw BadValue on malformed strict values. Guarded logs the inner
 * text and rethrows a KovException carrying the tag's message. ReadLevel runs CheckLevel only for
 * the expected root, so that values are clamped and unplayable levels are flagged as Refused with
 * one line per fault.
 */
#include "game/LevelFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/KovRandom.h"
#include "data/KovStrings.h"
#include "data/SFunctions.h"
#include "game/Catalogue.h"
#include "game/Placement.h"

namespace {

// Malformed text where the file asks for a strict number or a boolean; the tag's handler turns it
// into the tag's own message.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Returns a pointer into the tag, which stays valid while the tag lives. Null means absent, so an
// absent attribute differs from an empty value.
const std::string* Attr(const TKovXMLTag& tag, std::string_view name) {
    const TKovParserAttribute* a = tag.FindAttribute(name);
    return a ? &a->Value : nullptr;
}

// The fallback applies only when the attribute is absent. A present value always goes through
// StrToIntLoose.
int32_t Loose(const TKovXMLTag& tag, std::string_view name, int32_t fallback = 0) {
    const std::string* v = Attr(tag, name);
    return v ? StrToIntLoose(*v) : fallback;
}

// BadValue escapes to the enclosing Guarded, which turns it into the tag's KovException.
int32_t StrictInt(const std::string& text) {
    int32_t v = 0;
    if (!ParseTrimmedInteger(text, v)) throw BadValue("'" + text + "' is not an integer");
    return v;
}

int32_t Strict(const TKovXMLTag& tag, std::string_view name, int32_t fallback) {
    const std::string* v = Attr(tag, name);
    return v ? StrictInt(*v) : fallback;
}

// Matching ignores case and surrounding spaces. "1" is true, "0" is false, and "yes" throws
// BadValue.
bool Boolean(const TKovXMLTag& tag, std::string_view name, bool fallback) {
    const std::string* v = Attr(tag, name);
    if (!v) return fallback;
    const std::string t = Trim(*v);
    if (SameText(t, "true")) return true;
    if (SameText(t, "false")) return false;
    return StrictInt(t) != 0;  // numbers count as booleans, anything else is malformed
}

// Empty names are skipped, and first-seen order is kept.
void AddUnique(std::vector<std::string>& list, const std::string& name) {
    if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end())
        list.push_back(name);
}

// The caller sees only message. The original exception text goes to the log.
template <class F>
void Guarded(const std::string& message, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        WriteLog(e.what());
        throw KovException(message);
    }
}

// Lives only for one ReadLevel call, during which every reference it holds must stay valid.
struct Reader {
    const TCatalogue& cat;
    const std::string& fileName;
    TLevel& level;
    TFishkas& fishkas;
    TLevelFileResult& result;

    // Non-refusing faults are kept only as notes. A refusing fault marks the level unplayable
    // without stopping the read.
    void Fault(const std::string& text, bool refuse) {
        result.Faults.push_back("Level " + fileName + ": " + text);
        if (refuse) result.Refused = true;
    }
    bool FragKnown(int32_t f) const { return f >= 0 && static_cast<size_t>(f) < cat.Frags.size(); }

    // Three parallel lists. PictureNames keeps duplicates so that its indices stay aligned with
    // the offsets and with PictureMap's picture numbers, while LevelPictures lists each file once
    // for loading.
    void PictureMap(const TKovXMLTag& tag) {
        for (const auto& p : tag.Tags) {
            if (p->Name != "Picture") continue;
            const std::string name = Trim(p->Value);
            level.PictureNames.push_back(name);
            AddUnique(level.LevelPictures, name);
            level.PictureMapOffsets.push_back({Strict(*p, "dx", 0), Strict(*p, "dy", 0)});
        }
    }

    // Name and Weight carry over from the previous Fish when omitted. Slot n is the star and n+1
    // the bomb. An unknown name gets n+2, which falls outside the n+2 slots sized by
    // ClearLevelRecords and is dropped. Weight 7 is stored as 70, with the product computed in 64
    // bits and clamped into int32.
    void Weights(const TKovXMLTag& tag) {
        const size_t n = cat.CompFishkaTypes.size();
        std::string name;
        int32_t weight = 0;
        for (const auto& f : tag.Tags) {
            if (f->Name != "Fish") continue;
            if (const std::string* v = Attr(*f, "Name")) name = *v;
            weight = Strict(*f, "Weight", weight);
            size_t index = n + 2;
            if (name == "Star")
                index = n;
            else if (name == "Bomb")
                index = n + 1;
            else if (int32_t t = FindComplexType(cat, name); t >= 0)
                index = static_cast<size_t>(t);
            if (index < level.Weights.size())
                level.Weights[index] = static_cast<int32_t>(
                    std::clamp<int64_t>(int64_t(weight) * 10, INT32_MIN, INT32_MAX));
        }
    }

    // Resets the defaults first, so omitted attributes keep normal colour only and no bonuses.
    void Probabilities(const TKovXMLTag& tag) {
        level.ColorWeights = {1, 0, 0};
        level.BonusWeights = {0, 0, 0, 0};
        if (const TKovXMLTag* c = tag.FindTag("ColorWeights")) {
            const char* names[] = {"Normal", "Yellow", "Green"};
            for (size_t i = 0; i < 3; ++i)
                level.ColorWeights[i] = Strict(*c, names[i], level.ColorWeights[i]);
        }
        if (const TKovXMLTag* b = tag.FindTag("BonusWeights")) {
            const char* names[] = {"Flake", "Sun", "Water", "Boom"};
            for (size_t i = 0; i < 4; ++i)
                level.BonusWeights[i] = Strict(*b, names[i], level.BonusWeights[i]);
        }
    }

    // Only Effect entries can throw, through Boolean. SoundEffect reads loose numbers, and other
    // child tags are ignored.
    void Effects(const TKovXMLTag& tag) {
        for (const auto& e : tag.Tags) {
            if (e->Name == "Effect") {
                Guarded("Error in LevelEffects tag in " + fileName, [&] {
                    TLevelEffectSpec s;
                    if (const std::string* v = Attr(*e, "Name")) s.Name = *v;
                    if (const std::string* v = Attr(*e, "Filename")) s.FileName = *v;
                    s.X = Loose(*e, "x");
                    s.Y = Loose(*e, "y");
                    s.Visible = Boolean(*e, "Visible", true);
                    s.Scrollable = Boolean(*e, "Scrollable", true);
                    s.Period = Loose(*e, "Period");
                    result.Effects.push_back(s);
                });
            } else if (e->Name == "SoundEffect") {
                TLevelSoundSpec s;
                if (const std::string* v = Attr(*e, "Name")) s.Name = *v;
                s.Period = Loose(*e, "Period");
                s.WorkPeriod = Loose(*e, "WorkPeriod");
                s.PausePeriod = Loose(*e, "PausePeriod");
                result.Sounds.push_back(s);
            }
        }
    }

    // "Fishka" and "Pic" without frag or type take the previous one's, across the whole file.
    int32_t lastFrag = 0, lastType = 0, lastPicFrag = 0, lastPic = 0;

    // Tokens split on whitespace become frags, each with a plate variant from KovRandom(3) kept
    // parallel to Frags. Example: "3 7  12" gives frags 3, 7, 12.
    void LayerFrags(TLayer& layer, const TKovXMLTag& tag) {
        const std::string text = tag.Value;
        size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
            size_t j = i;
            while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
            if (j > i) {
                layer.Frags.push_back(StrToIntLoose(std::string_view(text).substr(i, j - i)));
                layer.PlateVariants.push_back(KovRandom(3));
            }
            i = j;
        }
    }

    void LayerPieces(TLayer& layer, const TKovXMLTag& tag) {
        for (const auto& f : tag.Tags) {
            if (f->Name != "Fishka") continue;
            lastFrag = Loose(*f, "frag", lastFrag);
            lastType = Loose(*f, "type", lastType);
            // The frag must already be in Frags, which is why Layers reads Frags before Fishkas.
            if (!FragKnown(lastFrag) || !IsFragInLayer(layer, lastFrag)) {
                Fault("a piece lies on frag " + std::to_string(lastFrag) +
                          ", which is not a frag of its layer",
                      true);
                continue;
            }
            // The cap of 255 matches the uint8_t FishType the type is stored in.
            if (lastType < 0 || static_cast<size_t>(lastType) >= cat.FishkasTypes.size() ||
                lastType > 255) {
                Fault("a piece has the type " + std::to_string(lastType) +
                          ", which is no simple piece type",
                      true);
                continue;
            }
            // A second piece on an occupied frag is dropped silently.
            if (OccupiedIndex(layer, lastFrag) >= 0) continue;
            TFishka p;
            p.FishType = static_cast<uint8_t>(lastType);
            const TPoint a = FragAnchor(cat, lastFrag);
            p.X = a.X;
            p.Y = a.Y;
            p.State = fsBoard;
            // The piece's index is fishkas.size() taken before the push, so it matches the new
            // entry.
            layer.Occupy(lastFrag, lastType, static_cast<int32_t>(fishkas.size()));
            fishkas.push_back(p);
        }
    }

    // Each Pic stores the frag as X and the picture index as Y, as CheckLevel checks. Zero fall
    // entries keep the fall lists parallel to the map.
    void LayerPictureMap(TLayer& layer, const TKovXMLTag& tag) {
        for (const auto& p : tag.Tags) {
            if (p->Name != "Pic") continue;
            lastPicFrag = Loose(*p, "frag", lastPicFrag);
            lastPic = Loose(*p, "type", lastPic);
            layer.PictureMap.push_back({lastPicFrag, lastPic});
            layer.FallOffsets.push_back(0);
            layer.FallSpeeds.push_back(0);
        }
    }

    // Every child tag counts as a layer, whatever its name. Only altitude 0 starts open. Unknown
    // frags are reported but kept.
    void Layers(const TKovXMLTag& tag) {
        for (const auto& l : tag.Tags) {
            TLayer layer;
            if (const std::string* v = Attr(*l, "BlockPicture")) layer.BlockPicture = *v;
            AddUnique(level.LevelPictures, layer.BlockPicture);
            layer.Altitude = Strict(*l, "Altitude", 0);
            layer.Open = layer.Altitude == 0;
            layer.Complete = false;
            Guarded("Fishkas tag error!", [&] {
                if (const TKovXMLTag* f = l->FindTag("Frags")) LayerFrags(layer, *f);
                for (int32_t f : layer.Frags)
                    if (!FragKnown(f))
                        Fault("frag " + std::to_string(f) + " is not on the board", true);
                if (const TKovXMLTag* f = l->FindTag("Fishkas")) LayerPieces(layer, *f);
            });
            Guarded("PictureMap tag error!", [&] {
                if (const TKovXMLTag* m = l->FindTag("PictureMap")) LayerPictureMap(layer, *m);
            });
            level.Layers.push_back(std::move(layer));
        }
    }

    void Read(const TKovXMLTag& root, uint32_t now) {
        if (root.Name != "ZorvanTrip_Level") {
            Fault("the root element is \"" + root.Name + "\", not \"ZorvanTrip_Level\"", true);
            return;
        }
        // Without the attribute, NewFishkaPeriod keeps whatever the previous level left, because
        // ClearLevelRecords does not reset it.
        if (Attr(root, "NewFishkaPeriod")) {
            level.NewFishkaPeriod = Loose(root, "NewFishkaPeriod");
            // The sum wraps in unsigned arithmetic before being narrowed.
            level.NextFishkaTime = static_cast<int32_t>(now + uint32_t(level.NewFishkaPeriod));
        }
        // Defaults to 3000 when absent.
        level.DropSectionRegeneration = Loose(root, "DropSectionRegeneration", 3000);
        level.PlayMusic.clear();
        if (const std::string* v = Attr(root, "PlayMusic")) level.PlayMusic = *v;
        if (const TKovXMLTag* b = root.FindTag("BackPicture")) {
            level.BackPicture = Trim(b->Value);
            AddUnique(level.LevelPictures, level.BackPicture);
            // ScrollEnd comes from the back picture's x, and SetCatRects subtracts it from the
            // cat's x.
            level.ScrollEnd = Loose(*b, "x");
        }
        if (const TKovXMLTag* c = root.FindTag("CatPoint"))
            level.CatPoint = {Loose(*c, "x"), Loose(*c, "y")};
        if (const TKovXMLTag* t = root.FindTag("PictureMap"))
            Guarded("PictureMap tag error!", [&] { PictureMap(*t); });
        if (const TKovXMLTag* t = root.FindTag("FishkaWeights"))
            Guarded("FishkaWeights tag error!", [&] { Weights(*t); });
        if (const TKovXMLTag* t = root.FindTag("Probabilities"))
            Guarded("Probabilities tag error!", [&] { Probabilities(*t); });
        if (const TKovXMLTag* t = root.FindTag("LevelEffects"))
            Guarded("LevelEffects tag error!", [&] { Effects(*t); });
        // Not guarded as a whole, because each layer guards its own parts.
        if (const TKovXMLTag* t = root.FindTag("Layers")) Layers(*t);
    }
};

}  // namespace

// Leaves the list sizes and markers that ReadLevel relies on: Weights and WorkWeights get one slot
// per complex type plus the star and bomb slots. The -1 values mark timers and selections as
// unset. NewFishkaPeriod is deliberately kept.
void ClearLevelRecords(const TCatalogue& catalogue, TPlayContext& play) {
    TGame& game = play.Game;
    TLevel& level = play.Level;
    TFishkas& fishkas = play.Fishkas;
    TIntegers& steck = play.Steck;
    int32_t& draggedFishka = play.DraggedFishka;
    fishkas.clear();
    steck.clear();
    level.LevelDone = false;
    draggedFishka = -1;
    game.Danger = false;
    level.Weights.assign(catalogue.CompFishkaTypes.size() + 2, 0);
    game.WorkWeights.assign(catalogue.CompFishkaTypes.size() + 2, 0);
    level.LevelPictures.clear();
    game.SoundEffects.clear();
    game.TutorialLock = false;
    level.PictureNames.clear();
    level.PictureMapOffsets.clear();
    level.Layers.clear();
    level.Bonuses.clear();
    level.ColorWeights.clear();
    level.BonusWeights.clear();
    level.PanDirection = 1;
    level.JustOpenedLayer = -1;
    game.SparkleEnd = -1;
    game.CatMind = -1;
    level.CatMindTime = -1;
    level.NoNewPieceUntil = -1;
    level.RecolourTime = -1;
}

// When the read throws, the exception propagates and CheckLevel never runs. A wrong root has
// already been refused by Read, so it is not checked further.
TLevelFileResult ReadLevel(const TCatalogue& catalogue, const TKovXMLTag& root,
                           const std::string& fileName, uint32_t now, TLevel& level,
                           TFishkas& fishkas) {
    TLevelFileResult result;
    Guarded("Exception error in TKovGameEngine.LoadLevelFromXML!", [&] {
        Reader{catalogue, fileName, level, fishkas, result}.Read(root, now);
    });
    if (root.Name == "ZorvanTrip_Level") CheckLevel(catalogue, fileName, level, fishkas, result);
    return result;
}

void CheckLevel(const TCatalogue& catalogue, const std::string& fileName, TLevel& level,
                TFishkas& fishkas, TLevelFileResult& result) {
    (void)fishkas;
    auto fault = [&](const std::string& text, bool refuse) {
        result.Faults.push_back("Level " + fileName + ": " + text);
        if (refuse) result.Refused = true;
    };
    // A period of 0 or below becomes 10000, and 500 is raised to 1000.
    if (level.NewFishkaPeriod <= 0) {
        fault("no \"NewFishkaPeriod\" and none from an earlier level; using " +
                  std::to_string(kDefaultNewFishkaPeriod) + " ms",
              false);
        level.NewFishkaPeriod = kDefaultNewFishkaPeriod;
    } else if (level.NewFishkaPeriod < kMinNewFishkaPeriod) {
        fault("\"NewFishkaPeriod\" " + std::to_string(level.NewFishkaPeriod) + " raised to " +
                  std::to_string(kMinNewFishkaPeriod) + " ms",
              false);
        level.NewFishkaPeriod = kMinNewFishkaPeriod;
    }
    if (level.DropSectionRegeneration < 0) {
        fault("negative \"DropSectionRegeneration\" set to 0", false);
        level.DropSectionRegeneration = 0;
    }
    auto noNegatives = [&](TIntegers& weights, const char* what) {
        for (int32_t& w : weights)
            if (w < 0) {
                fault(std::string("a negative ") + what + " weight counts as 0", false);
                w = 0;
            }
    };
    noNegatives(level.Weights, "piece");
    noNegatives(level.ColorWeights, "colour");
    noNegatives(level.BonusWeights, "bonus");
    // Negative weights are zeroed first, so a level whose weights are all negative is also
    // refused.
    if (AllEqual(level.Weights, 0)) fault("every piece weight is 0: no piece can be dealt", true);
    // The colour list is empty when the level has no Probabilities tag, because ClearLevelRecords
    // clears it.
    if (level.ColorWeights.empty() || AllEqual(level.ColorWeights, 0)) {
        fault("no colour weight above 0; new pieces take the normal colour", false);
        level.ColorWeights = {1, 0, 0};
    }
    if (level.BonusWeights.empty()) level.BonusWeights = {0, 0, 0, 0};
    const int32_t pictures = static_cast<int32_t>(level.PictureNames.size());
    for (size_t li = 0; li < level.Layers.size(); ++li) {
        TLayer& layer = level.Layers[li];
        const std::string name = "layer " + std::to_string(li);
        // Open is recomputed because clamping can move a layer to altitude 0.
        if (layer.Altitude < 0 || layer.Altitude > kMaxAltitude) {
            fault(name + ": altitude " + std::to_string(layer.Altitude) + " clamped to 0 .. " +
                      std::to_string(kMaxAltitude),
                  false);
            layer.Altitude = std::clamp(layer.Altitude, 0, kMaxAltitude);
            layer.Open = layer.Altitude == 0;
        }
        // Both unsorted and repeated frags trigger the repair. {5, 3, 3} becomes {3, 5}, and
        // PlateVariants is resized to keep the lists the same length.
        if (!std::is_sorted(layer.Frags.begin(), layer.Frags.end()) ||
            std::adjacent_find(layer.Frags.begin(), layer.Frags.end()) != layer.Frags.end()) {
            fault(name + ": \"Frags\" not in increasing order; sorted", false);
            std::sort(layer.Frags.begin(), layer.Frags.end());
            layer.Frags.erase(std::unique(layer.Frags.begin(), layer.Frags.end()),
                              layer.Frags.end());
            layer.PlateVariants.resize(layer.Frags.size());
        }
        if (layer.Frags.empty()) fault(name + " has no frags", true);
        for (const TPoint& p : layer.PictureMap) {
            if (p.X < 0 || static_cast<size_t>(p.X) >= catalogue.Frags.size())
                fault(name + ": picture map frag " + std::to_string(p.X) + " is not on the board",
                      true);
            // The picture index is checked against the count of Picture entries in the level's
            // PictureMap tag.
            if (p.Y < 0 || p.Y >= pictures)
                fault(name + ": picture map names picture " + std::to_string(p.Y) + " of " +
                          std::to_string(pictures),
                      true);
        }
    }
    if (level.Layers.empty()) fault("no layers: the level cannot be finished", true);
}

// Coordinates are relative to the scroll. With CatPoint (400, 300) and ScrollEnd 100, x is 300, so
// CatRect is {250, 250, 350, 400} and the bubble is {320, 200, 405, 290}.
void SetCatRects(TLevel& level) {
    const int32_t x = level.CatPoint.X - level.ScrollEnd;
    const int32_t y = level.CatPoint.Y;
    level.CatRect = {x - 50, y - 50, x + 50, y + 100};
    level.CatBubbleRect = {x + 20, y - 100, x + 20 + 85, y - 100 + 90};
}
