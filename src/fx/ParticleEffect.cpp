// Particle effects: the effect file with its four libraries, starting, updating and copying.
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "data/KovLog.h"
#include "data/KovParser.h"
#include "data/KovStrings.h"
#include "data/MemoryStream.h"
#include "fx/Particles.h"

namespace {
// Prefix of every message from loading an effect.
const std::string kWhere = "[TKovParticleEffect.AnalyzeXML]: ";

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Runs body and rethrows any std::exception as a KovException that carries kWhere and the context.
// A failed number conversion then names the attribute or field it came from.
template <class F>
void WithContext(const std::string& context, F&& body) {
    try {
        body();
    } catch (const std::exception& e) {
        throw KovException(kWhere + context + ": " + e.what());
    }
}

// Seconds of an effect file as milliseconds, rounded to the nearest (halves to even). Negative
// or endless times have no meaning for an effect and stop the loading.
uint32_t SecondsToMs(const std::string& text, const std::string& context) {
    float seconds = 0;
    WithContext(context, [&] { seconds = StrToSingle(text); });
    // For example, "2.5" gives 2500 ms.
    double ms = std::nearbyint(static_cast<double>(seconds) * 1000.0);
    if (ms < 0)
        throw KovException(kWhere + context + ": the time " + Quoted(text) + " is negative");
    // Past int32_t's range the value is rejected: "3000000" seconds would be 3e9 ms, more than
    // 2147483647.
    if (ms > std::numeric_limits<int32_t>::max())
        throw KovException(kWhere + context + ": the time " + Quoted(text) + " is too long");
    return static_cast<uint32_t>(ms);
}

// A particle count: negative counts mean nothing, and counts above the hard limit would only eat
// the memory; both are corrected with a line in the log.
int32_t ReadCount(const std::string& text, const std::string& context) {
    // For example, "-3" gives 0 and a count above kMaxSystemParticles gives that limit, each with
    // a log line. A text that is not a number throws through WithContext.
    int32_t n = 0;
    WithContext(context, [&] { n = StrToInt32(text); });
    if (n < 0) {
        WriteLog(kWhere + context + ": the count " + Quoted(text) + " is negative; 0 is used");
        return 0;
    }
    if (n > kMaxSystemParticles) {
        WriteLog(kWhere + context + ": the count " + Quoted(text) + " is cut to " +
                 std::to_string(kMaxSystemParticles));
        return kMaxSystemParticles;
    }
    return n;
}
}  // namespace

TKovParticleEffect::TKovParticleEffect() {
    SetDefaultName();
}

TKovParticleEffect::~TKovParticleEffect() {
    ClearLibraries();
}

std::unique_ptr<TKovBaseObject> TKovParticleEffect::Create() const {
    return std::make_unique<TKovParticleEffect>();
}

// Systems go first, then templates, morphs and functions: systems name templates, and templates
// and morphs refer to morphs and functions, as the rebinding in Assign shows.
void TKovParticleEffect::ClearLibraries() {
    FSystems.Clear();
    FTemplates.Clear();
    FMorphs.Clear();
    FFunctions.Clear();
}

// Copies the four libraries in order: functions, morphs, templates, systems. If any copy fails,
// all four are left empty and false is returned.
bool TKovParticleEffect::Assign(const TKovBaseObject* source) {
    if (!TKovBaseObject::Assign(source)) return false;
    auto* other = dynamic_cast<const TKovParticleEffect*>(source);
    if (!other) return false;
    // Assigning to itself returns at once; otherwise ClearLibraries would empty the source before
    // it is copied.
    if (other == this) return true;
    ClearLibraries();
    if (!FFunctions.Assign(&other->FFunctions) || !FMorphs.Assign(&other->FMorphs) ||
        !FTemplates.Assign(&other->FTemplates) || !FSystems.Assign(&other->FSystems)) {
        ClearLibraries();
        return false;
    }
    // The copies still point into the source's libraries: move them over to this effect's.
    for (int32_t i = 0; i < FMorphs.Count(); ++i)
        if (TKovMorph* m = FMorphs.Morph(i))
            m->Rebind(other->FFunctions, &FFunctions, other->FMorphs, &FMorphs);
    // Templates are bound to this effect, with the source's libraries given to find the pointers
    // to replace.
    for (int32_t i = 0; i < FTemplates.Count(); ++i)
        if (TKovParticleTemplate* t = FTemplates.Template(i))
            t->RebindTo(this, other->FFunctions, other->FMorphs);
    // A system's template is found by its place in the source's template list, and the template at
    // the same place in the copy is used; when none matches, the template becomes null.
    for (int32_t i = 0; i < FSystems.Count(); ++i) {
        TKovParticleSystem* s = FSystems.System(i);
        if (!s) continue;
        // Effect must be set before SetTemplate, which passes the system's Effect on to the
        // template.
        s->Effect = this;
        TKovParticleTemplate* tmpl = nullptr;
        for (int32_t j = 0; j < other->FTemplates.Count() && !tmpl; ++j)
            if (other->FTemplates.GetItem(j) == s->Template()) tmpl = FTemplates.Template(j);
        s->SetTemplate(tmpl);
    }
    FStartTime = other->FStartTime;
    FCurrentTime = other->FCurrentTime;
    // Copied systems hold no particles, because SetTemplate and the system's Assign both clear
    // them, so the count starts at 0.
    FParticleCount = 0;
    FHasLifetime = other->FHasLifetime;
    FLifetime = other->FLifetime;
    FHasMinParticles = other->FHasMinParticles;
    FMinParticles = other->FMinParticles;
    Finished = other->Finished;
    FileName = other->FileName;
    return true;
}

// Templates are set up before systems, whose Init already creates the first particles from them.
bool TKovParticleEffect::Init() {
    if (!TKovBaseObject::Init()) return false;
    if (!FTemplates.Init()) return false;
    return FSystems.Init();
}

// Finds a template by name or adds one. Particle tags with the same name therefore add their
// parameters to one template.
TKovParticleTemplate* TKovParticleEffect::GetTemplate(std::string_view name) {
    if (TKovParticleTemplate* t = FTemplates.Template(FTemplates.IndexOf(name))) return t;
    auto t = std::make_unique<TKovParticleTemplate>();
    t->SetName(name);
    t->Effect = this;
    return FTemplates.Template(FTemplates.Add(std::move(t)));
}

// Finds a system by name or adds one. templateName is only used for a new system; an unknown name
// leaves it without a template.
TKovParticleSystem* TKovParticleEffect::GetSystem(std::string_view name,
                                                  std::string_view templateName) {
    if (TKovParticleSystem* s = FSystems.System(FSystems.IndexOf(name))) return s;
    auto s = std::make_unique<TKovParticleSystem>();
    s->SetName(name);
    s->Effect = this;
    s->SetTemplate(FTemplates.Template(FTemplates.IndexOf(templateName)));
    return FSystems.System(FSystems.Add(std::move(s)));
}

// Only the library morphs are restarted here; cloned particle morphs get their start at each
// particle's birth.
void TKovParticleEffect::StartEffect(uint32_t time) {
    FStartTime = FCurrentTime = time;
    for (int32_t i = 0; i < FMorphs.Count(); ++i)
        if (TKovMorph* m = FMorphs.Morph(i)) m->SetStartTime(static_cast<int32_t>(time));
}

void TKovParticleEffect::UpdateEffect(uint32_t time) {
    // Before the start nothing moves (wrap-safe: tick counts are compared as a difference).
    if (static_cast<int32_t>(time - FStartTime) < 0) return;
    FCurrentTime = time;
    // The count is summed again from every system on each update.
    FParticleCount = 0;
    for (int32_t i = 0; i < FSystems.Count(); ++i)
        if (TKovParticleSystem* s = FSystems.System(i)) {
            s->UpdateSystem(time);
            FParticleCount += s->ParticleCount();
        }
    // The effect is finished when its age reaches the lifetime, or when the particles fall to
    // FMinParticles or fewer; with MinParticles 0, that means as soon as none is left.
    Finished = (FHasLifetime && Age() >= FLifetime) ||
               (FHasMinParticles && FMinParticles >= FParticleCount);
}

// Every stored time moves forward by ms, so ages and intervals measured from them stay as they
// were.
void TKovParticleEffect::ShiftClock(uint32_t ms) {
    FStartTime += ms;
    FCurrentTime += ms;
    for (int32_t i = 0; i < FSystems.Count(); ++i)
        if (TKovParticleSystem* s = FSystems.System(i)) s->ShiftClock(ms);
}

void TKovParticleEffect::StopEmission() {
    for (int32_t i = 0; i < FSystems.Count(); ++i)
        if (TKovParticleSystem* s = FSystems.System(i)) s->StopEmission();
    // The count is taken again because a system without a MaxLifetime drops its particles at once
    // when stopped.
    FParticleCount = 0;
    for (int32_t i = 0; i < FSystems.Count(); ++i)
        if (TKovParticleSystem* s = FSystems.System(i)) FParticleCount += s->ParticleCount();
}

void TKovParticleEffect::SetLifetime(uint32_t ms) {
    // The largest uint32_t value means that there is no lifetime at all.
    FHasLifetime = ms != std::numeric_limits<uint32_t>::max();
    FLifetime = FHasLifetime ? ms : 0;
}

void TKovParticleEffect::SetTimingValue(uint32_t ms) {
    for (int32_t i = 0; i < FSystems.Count(); ++i)
        if (TKovParticleSystem* s = FSystems.System(i)) s->SetTimingValue(ms);
}

// An empty or null stream is rejected before parsing.
void TKovParticleEffect::LoadFromStream(const TMemoryStream* stream) {
    if (!stream || stream->Size() == 0)
        throw KovException("[TKovParticleEffect.LoadFromStream]: Invalid effect " + Quoted(Name()) +
                           " XML stream");
    TKovParser parser;
    parser.LoadFromText(stream->View());
    AnalyzeXML(&parser);
}

// Reads the effect's attributes and its four sections. The order matters: functions come before
// morphs, which are built against the function and morph libraries, and templates come before the
// systems that look them up by name.
void TKovParticleEffect::AnalyzeXML(const TKovParser* parser) {
    const TKovXMLTag* root = parser ? parser->FindTag("ParticleEffect") : nullptr;
    if (!root)
        throw KovException(kWhere + "Effect " + Quoted(Name()) +
                           " XML description has no <ParticleEffect> tag");
    const TKovParserAttribute* nameAttr = root->FindAttribute("Name");
    if (!nameAttr) throw KovException(kWhere + "Tag <ParticleEffect> has no \"Name\" attribute");
    SetName(nameAttr->Value);
    const std::string context = "Effect " + Quoted(Name());
    if (const TKovParserAttribute* lifetime = root->FindAttribute("Lifetime"))
        SetLifetime(SecondsToMs(lifetime->Value, context + " \"Lifetime\" attribute"));
    // Unlike the system counts, this minimum gets no range check.
    if (const TKovParserAttribute* minimum = root->FindAttribute("MinParticles")) {
        WithContext(context + " \"MinParticles\" attribute",
                    [&] { FMinParticles = StrToInt32(minimum->Value); });
        FHasMinParticles = true;
    }

    // All four sections must be present, even when empty.
    static constexpr const char* kSections[] = {"Functions", "Morphs", "Particles",
                                                "ParticleSystems"};
    const TKovXMLTag* sections[4];
    for (int i = 0; i < 4; ++i) {
        sections[i] = root->FindTag(kSections[i]);
        if (!sections[i])
            throw KovException(kWhere + "Effect " + Quoted(Name()) + " XML description has no <" +
                               kSections[i] + "> tag");
    }
    // Every child of <Functions> becomes a function; unlike the particle sections, tag names are
    // not filtered.
    for (const auto& tag : sections[0]->Tags) AddFuncToLib(&FFunctions, CreateMorphFuncByTag(*tag));
    for (const auto& tag : sections[1]->Tags)
        AddMorphToLib(&FMorphs, CreateMorphByTag(*tag, &FFunctions, &FMorphs));
    for (const auto& tag : sections[2]->Tags) {
        // Other tags are skipped without a log line.
        if (tag->Name != "Particle") continue;
        const TKovParserAttribute* name = tag->FindAttribute("Name");
        if (!name) throw KovException(kWhere + "<Particle> tag has no \"Name\" attribute");
        TKovParticleTemplate* tmpl = GetTemplate(name->Value);
        // Each child of a <Particle> adds one parameter type to the template.
        for (const auto& parameter : tag->Tags) tmpl->AddParamTypeByTag(*parameter);
    }
    for (const auto& tag : sections[3]->Tags) {
        if (tag->Name != "ParticleSystem") continue;
        const TKovParserAttribute* name = tag->FindAttribute("Name");
        if (!name) throw KovException(kWhere + "<ParticleSystem> tag has no \"Name\" attribute");
        const TKovParserAttribute* tmpl = tag->FindAttribute("Template");
        if (!tmpl)
            throw KovException(kWhere + "<ParticleSystem> tag has no \"Template\" attribute");
        TKovParticleSystem* system = GetSystem(name->Value, tmpl->Value);
        // Such a system never makes particles; say so, or the effect just stays empty.
        if (!system->Template())
            WriteLog(kWhere + context + " particle system " + Quoted(name->Value) +
                     " names the unknown template " + Quoted(tmpl->Value));
        ReadSystem(*system, *tag);
    }
}

// Each child tag sets one system field from its trimmed text; a field given twice keeps its last
// value.
void TKovParticleEffect::ReadSystem(TKovParticleSystem& system, const TKovXMLTag& tag) {
    for (const auto& child : tag.Tags) {
        const std::string& field = child->Name;
        const std::string text = Trim(child->Value);
        const std::string context = "Effect " + Quoted(Name()) + " particle system " +
                                    Quoted(system.Name()) + " <" + field + ">";
        if (field == "InitParticles") {
            system.InitParticles = ReadCount(text, context);
        } else if (field == "InitInterval") {
            // The "/n" form sets a divisor instead of a time: "/4" with a path of 2000 ms gives an
            // interval of 500 ms when the system starts.
            if (!text.empty() && text[0] == '/') {
                int32_t n = 0;
                WithContext(context, [&] { n = StrToInt32(text.substr(1)); });
                // The interval is the path's duration divided by n.
                if (n < 1)
                    throw KovException(kWhere + context + ": the divisor " + Quoted(text) +
                                       " is not 1 or more");
                system.HasInitDivisor = true;
                system.InitDivisor = n;
            } else {
                system.HasInitDivisor = false;
                system.InitInterval = SecondsToMs(text, context);
            }
        } else if (field == "MinParticles") {
            system.MinParticles = ReadCount(text, context);
        } else if (field == "MaxParticles") {
            system.MaxParticles = ReadCount(text, context);
        } else if (field == "MaxLifetime") {
            system.MaxLifetime = SecondsToMs(text, context);
        } else if (field == "ThrowInterval") {
            system.ThrowInterval = SecondsToMs(text, context);
        } else if (field == "ParticlesPerThrow") {
            system.ParticlesPerThrow = ReadCount(text, context);
        } else if (field == "EmissionInterval") {
            system.EmissionInterval = SecondsToMs(text, context);
        } else if (field == "ThrowsPerEmission") {
            // ThrowsPerEmission, FrameCount and OutputMode are taken as plain integers, without
            // any range check.
            WithContext(context, [&] { system.ThrowsPerEmission = StrToInt32(text); });
        } else if (field == "FrameCount") {
            WithContext(context, [&] { system.FrameCount = StrToInt32(text); });
        } else if (field == "Resource") {
            // The resource name is cut to kMaxObjectName characters.
            system.Resource = text.substr(0, kMaxObjectName);
        } else if (field == "OutputMode") {
            WithContext(context, [&] { system.OutputMode = StrToInt32(text); });
        } else if (field == "Position") {
            WithContext(context, [&] { system.Position = StrToVect(text); });
        } else {
            // A misspelt field would otherwise silently keep its default.
            WriteLog(kWhere + context + " is not a particle system field; ignored");
        }
    }
}
