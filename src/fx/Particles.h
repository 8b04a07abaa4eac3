#pragma once
// Particle effects. A template (<Particle> of an effect file) lists the parameters a particle has,
// the morph that animates each, how those morphs are set up for every new particle and the range
// a parameter must stay in for the particle to live. A system makes particles of one template at
// start-up, in throws and in emission bursts, and removes the dead or too old ones. The effect owns
// four libraries (functions, morphs, templates, systems) read from an effect file.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fx/Base.h"
#include "fx/Morph.h"
#include "fx/MorphFunc.h"
#include "fx/Vectors.h"

class TKovParticleEffect;
class TKovParticleSystem;
class TKovParser;
class TKovXMLTag;
class TMemoryStream;

// More particles than this in one system are never made, whatever an effect file asks for: a
// typing slip in a count must not eat the memory. Counts above it are cut with a log line.
inline constexpr int32_t kMaxSystemParticles = 10000;

// Where a property of an initial morph takes its value from.
enum TKovInitValueKind : uint8_t { ivValue = 0, ivRange = 1, ivMorph = 2 };
// Which morph a reference (ivMorph) names.
enum TKovInitMorphSource : uint8_t {
    isTree = 0,     // the parameter's morph tree
    isLibrary = 1,  // the effect's morph library
    isPrivate = 2,  // the private copy held by an earlier initial morph of the same parameter
};

// One <Property> of an <InitMorph>: a value given to the target morph of every new particle.
struct TKovInitProperty {
    // The target morph's own dynamic parameter of the same kind, or a kApply constant.
    int32_t Target = kApplyPosition;
    int32_t FunctionIndex = 0;
    int32_t ParamIndex = 0;
    uint8_t Kind = ivValue;
    int32_t MorphIndex = -1;  // the referenced morph for ivMorph, by Source
    uint8_t Source = isTree;
    TVector3 Min, Max;
    bool UseBirthTime = false;  // "StartTime" written as "T": the morph starts at the birth
};
using TKovInitProperties = std::vector<TKovInitProperty>;

// One <InitMorph>: a morph of the parameter's tree, or a private copy of a library morph.
struct TMorphInit {
    int32_t MorphIndex = -1;  // into the parameter's morph tree when InTree, else the library
    bool InTree = false;
    std::unique_ptr<TKovMorph> PrivateMorph;  // owned by the template; none when InTree
    TKovInitProperties Properties;
};
using TMorphInits = std::vector<TMorphInit>;

struct TKovParticleParamType {
    std::string Name;
    uint8_t Dim = 1;
    int32_t MorphIndex = -1;   // into the effect's morph library, -1 without a morph
    bool ClonedMorph = false;  // every particle gets its own copy of the morph
    TMorphInits InitMorphs;
    bool HasLiveRange = false;
    TVector3 LiveMin, LiveMax;
    // The morph's CollectMorphs: its child morphs depth first, the morph itself last.
    std::vector<TKovMorph*> MorphTree;
};
using TKovParticleParamTypes = std::vector<TKovParticleParamType>;

// The first six parameters of every template, in this order.
enum TKovParticleParamIndex : int32_t {
    ppPosition = 0,
    ppAlpha = 1,
    ppColor = 2,
    ppColorValue = 3,
    ppFrame = 4,
    ppSize = 5,
};

class TKovParticleTemplate : public TKovBaseObject {
  public:
    TKovParticleTemplate();
    ~TKovParticleTemplate() override;

    const char* ClassName() const override { return "TKovParticleTemplate"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    // Copies the parameters with their own private morphs; the copy belongs to the source's effect
    // until the effect's copy moves it over (RebindTo).
    bool Assign(const TKovBaseObject* source) override;
    // Starts the private morphs at the effect's start time and initialises them.
    bool Init() override;

    TKovParticleEffect* Effect = nullptr;  // not owned
    TKovParticleParamTypes ParamTypes;

    // Resets a parameter of that name (ignoring case; its initial morphs stay) or appends one.
    int32_t AddParamType(std::string_view name, int dim);
    int32_t IndexOfParam(std::string_view name) const;
    // Reads a <Parameter> tag; throws with the message naming the fault.
    void AddParamTypeByTag(const TKovXMLTag& tag);
    // After the effect was copied: this template belongs to effect, its morph trees and private
    // morphs to the copy's libraries (same indexes as in the old ones).
    void RebindTo(TKovParticleEffect* effect, const TKovMorphFuncLib& oldFunctions,
                  const TKovMorphLib& oldMorphs);

  private:
    void ReadInitMorphs(TKovParticleParamType& param, const TKovXMLTag& tag);
    void ReadInitProperty(TKovParticleParamType& param, TMorphInit& init, const TKovXMLTag& tag);
    void OrderInitMorphs(TKovParticleParamType& param);
};

class TKovParticleTemplateLib : public TKovStaticCollection {
  public:
    TKovParticleTemplateLib() { SetDefaultName(); }
    const char* ClassName() const override { return "TKovParticleTemplateLib"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    TKovParticleTemplate* Template(int32_t index) const {
        return dynamic_cast<TKovParticleTemplate*>(GetItem(index));
    }
};

// One parameter of a particle: the morph that drives it and its value at the last update.
struct TKovParticleParam {
    TKovMorph* Morph = nullptr;      // the effect's morph, or Own
    std::unique_ptr<TKovMorph> Own;  // the particle's copy when the morph is cloned
    TVector3 Value;
};
using TKovParticleParams = std::vector<TKovParticleParam>;

class TKovParticle : public TKovBaseObject {
  public:
    TKovParticle() { SetDefaultName(); }
    const char* ClassName() const override { return "TKovParticle"; }
    std::unique_ptr<TKovBaseObject> Create() const override;

    TKovParticleSystem* System = nullptr;  // not owned
    TKovParticleParams Params;
    uint32_t BirthTime = 0;
    uint32_t CurrentTime = 0;
    int32_t PathOffset = 0;  // ms ahead on the position's path
    bool Dead = false;

    // Sets up a new particle of the template at time (the particle is reused when it had lived
    // before: its morph copies are taken over instead of made anew).
    void CreateParticle(const TKovParticleTemplate& tmpl, uint32_t time,
                        TKovParticleSystem* system);
    void SetPathOffset(int32_t offset);
    // Moves the particle's birth, last update and its own morphs' starts later by ms.
    void ShiftClock(uint32_t ms);
    // Evaluates every parameter at time; leaves the live range: Dead, and the update stops there.
    virtual void UpdateParticle(uint32_t time);
    uint32_t Age() const { return CurrentTime - BirthTime; }

    // What the drawing reads.
    TVector3 Position() const { return Value(ppPosition); }
    float Alpha() const { return Value(ppAlpha).X; }
    TVector3 Color() const { return Value(ppColor); }
    float ColorValue() const { return Value(ppColorValue).X; }
    // Rounded to the nearest frame, halves to even.
    int32_t Frame() const;
    TVector3 Size() const { return Value(ppSize); }
    // A parameter's value by index; zero outside the list.
    TVector3 Value(int32_t index) const;
    // -1 when the template has no such parameter (or the particle has no template).
    int32_t IndexOfParam(std::string_view name) const;

  private:
    const TKovParticleTemplate* FTemplate = nullptr;
};
using TKovParticles = std::vector<std::unique_ptr<TKovParticle>>;

// The value of a parameter without a morph, by its position in the template.
TVector3 DefaultParamValue(int32_t index);

class TKovParticleSystem : public TKovBaseObject {
  public:
    TKovParticleSystem() { SetDefaultName(); }
    ~TKovParticleSystem() override;

    const char* ClassName() const override { return "TKovParticleSystem"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    // Copies the settings and the template reference, not the running particles.
    bool Assign(const TKovBaseObject* source) override;
    // Makes the initial particles (InitParticles), spread along the position's path when an
    // interval is set.
    bool Init() override;

    TKovParticleEffect* Effect = nullptr;  // not owned
    TKovParticleTemplate* Template() const { return FTemplate; }
    // Frees all particles and gives the template this system's effect.
    void SetTemplate(TKovParticleTemplate* tmpl);

    int32_t InitParticles = 0;
    uint32_t InitInterval = 0;    // ms
    bool HasInitDivisor = false;  // "InitInterval" written as "/n": the path's duration div n
    int32_t InitDivisor = 0;
    int32_t MinParticles = 0;
    int32_t MaxParticles = std::numeric_limits<int32_t>::max();
    uint32_t MaxLifetime = 0;  // ms, 0 unlimited
    // ms, 0 no throws. Also the system's "timing value": the discard slot sets it to the
    // regeneration time while it cools and back to 800 ms, so it pulses only when ready.
    uint32_t ThrowInterval = 0;
    int32_t ParticlesPerThrow = 0;
    uint32_t EmissionInterval = 0;  // ms, 0 throw continuously
    int32_t ThrowsPerEmission = 0;
    int32_t FrameCount = 0;
    std::string Resource;
    int32_t OutputMode = 0;  // 0 normal, 1 additive, 2 shader
    uint32_t LastThrowTime = 0;
    uint32_t EmissionStart = 0;
    bool Emitting = false;
    int32_t ThrowsDone = 0;
    TVector3 Position;

    int32_t ParticleCount() const { return static_cast<int32_t>(FParticles.size()); }
    // None outside the list.
    TKovParticle* Particle(int32_t index) const;
    const TKovParticles& Particles() const { return FParticles; }
    // Appends n particles made at the effect's current time; with spread, the k-th of them runs
    // k x InitInterval ahead on its path.
    void AddParticles(int32_t n, bool spread);
    void UpdateSystem(uint32_t time);
    // Moves the last throw, the emission's start and every particle's times later by ms.
    void ShiftClock(uint32_t ms);
    // Makes no more particles and keeps none for MinParticles; particles that never age out
    // (no MaxLifetime) go at once, the others live out their time.
    void StopEmission();
    bool Stopped = false;
    // The discard slot's cooling shown on the effect (see ThrowInterval).
    void SetTimingValue(uint32_t ms) { ThrowInterval = ms; }
    // Frees every particle (and the spare ones).
    void ClearParticles();

  private:
    TKovParticleTemplate* FTemplate = nullptr;
    TKovParticles FParticles;
    // Removed particles kept for the next ones, so that a running effect stops allocating.
    TKovParticles FSpare;
    int32_t Limit() const;
};

class TKovParticleSystemLib : public TKovStaticCollection {
  public:
    TKovParticleSystemLib() { SetDefaultName(); }
    const char* ClassName() const override { return "TKovParticleSystemLib"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    TKovParticleSystem* System(int32_t index) const {
        return dynamic_cast<TKovParticleSystem*>(GetItem(index));
    }
};

class TKovParticleEffect : public TKovBaseObject {
  public:
    TKovParticleEffect();
    ~TKovParticleEffect() override;

    const char* ClassName() const override { return "TKovParticleEffect"; }
    std::unique_ptr<TKovBaseObject> Create() const override;
    // A copy that runs on its own: its own functions (a path given to the copy's "FContour" moves
    // only the copy), morphs, templates and systems. Running particles are not copied.
    bool Assign(const TKovBaseObject* source) override;
    // Initialises the templates' private morphs, then makes every system's initial particles.
    bool Init() override;

    // Parses the stream and builds the libraries; throws on a missing or empty stream and on every
    // fault of the file. What was built before a fault stays; the caller discards the effect.
    void LoadFromStream(const TMemoryStream* stream);
    void AnalyzeXML(const TKovParser* parser);
    void StartEffect(uint32_t time);
    void UpdateEffect(uint32_t time);
    // 0xFFFFFFFF clears the lifetime, any other value sets it.
    void SetLifetime(uint32_t ms);
    uint32_t Age() const { return FCurrentTime - FStartTime; }
    // Moves every time the effect keeps (its start and last update, its systems' throws and
    // emissions, its particles' births and their own morphs) later by ms: an effect that was not
    // updated during a pause of ms goes on after it exactly where it stopped.
    void ShiftClock(uint32_t ms);
    // Every system stops making particles and lets its living ones run out (see
    // TKovParticleSystem::StopEmission): an effect that ends this way fades instead of vanishing.
    void StopEmission();
    // Every system's timing value (see TKovParticleSystem::ThrowInterval).
    void SetTimingValue(uint32_t ms);

    uint32_t StartTime() const { return FStartTime; }
    uint32_t CurrentTime() const { return FCurrentTime; }
    int32_t ParticleCount() const { return FParticleCount; }
    bool HasLifetime() const { return FHasLifetime; }
    uint32_t Lifetime() const { return FLifetime; }
    bool HasMinParticles() const { return FHasMinParticles; }
    int32_t MinParticles() const { return FMinParticles; }
    bool Finished = false;
    // The archive entry the effect was loaded from; copies keep it (shown by the state dump).
    std::string FileName;

    TKovMorphFuncLib& FunctionLib() { return FFunctions; }
    TKovMorphLib& MorphLib() { return FMorphs; }
    TKovParticleTemplateLib& TemplateLib() { return FTemplates; }
    TKovParticleSystemLib& SystemLib() { return FSystems; }

    int32_t SystemCount() const { return FSystems.Count(); }
    TKovParticleSystem* System(int32_t index) const { return FSystems.System(index); }
    TKovMorphFunc* Function(int32_t index) const { return FFunctions.Func(index); }
    TKovMorph* Morph(int32_t index) const { return FMorphs.Morph(index); }
    int32_t IndexOfFunction(std::string_view name) const { return FFunctions.IndexOf(name); }
    int32_t IndexOfMorph(std::string_view name) const { return FMorphs.IndexOf(name); }
    // The template of that name, made when new.
    TKovParticleTemplate* GetTemplate(std::string_view name);
    // The system of that name, made when new with the named template (none when unknown).
    TKovParticleSystem* GetSystem(std::string_view name, std::string_view templateName);

  private:
    uint32_t FStartTime = 0;
    uint32_t FCurrentTime = 0;
    int32_t FParticleCount = 0;
    bool FHasLifetime = false;
    uint32_t FLifetime = 0;
    bool FHasMinParticles = false;
    int32_t FMinParticles = 0;
    // Freed in reverse order: systems (particles use morphs and templates), templates (private
    // morphs borrow functions), morphs, functions.
    TKovMorphFuncLib FFunctions;
    TKovMorphLib FMorphs;
    TKovParticleTemplateLib FTemplates;
    TKovParticleSystemLib FSystems;

    void ClearLibraries();
    void ReadSystem(TKovParticleSystem& system, const TKovXMLTag& tag);
};
