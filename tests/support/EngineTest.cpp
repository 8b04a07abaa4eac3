/*
 * Shared engine-test fixture and helpers. The constructor builds a headless platform, a virtual
 * clock and the engine in place, pointing the log and the engine at the scratch folder. NewEngine
 * swaps in a fresh engine and clock. The free functions copy the built archive into a test folder,
 * attach an 800x600 display and load the built content in a fixed order.
 */
#include "support/EngineTest.h"

#include <stdexcept>

#include "BuildConfig.h"
#include "data/KovLog.h"

TEngineTest::TEngineTest(const TKovStartOptions& options, uint32_t frameMs)
    : platform_(CreateHeadlessPlatform()),
      clock_(CreateVirtualClock(frameMs)),
      options_(options),
      frameMs_(frameMs),
      engineStore_(std::in_place, *platform_, *clock_, options),
      engine_(*engineStore_) {
    KovLogConfig().AppPath = scratch_.AppPath();
    ResetMainLog();
    engine_.AppPath = scratch_.AppPath();
}

void TEngineTest::NewEngine() {
    // The new engine takes the old one's place, so that engine_ names it.
    engineStore_.reset();
    // The old engine is destroyed before its clock is replaced, since the engine was built on a
    // reference to that clock.
    clock_ = CreateVirtualClock(frameMs_);
    engineStore_.emplace(*platform_, *clock_, options_);
    // The log settings go back to their defaults, so nothing set through the old engine carries
    // over; then AppPath is set again.
    KovLogConfig() = TKovLogConfig{};
    KovLogConfig().AppPath = scratch_.AppPath();
    ResetMainLog();
    engine_.AppPath = scratch_.AppPath();
}

void TEngineTest::NewArchive(const std::string& name) {
    std::filesystem::create_directories((dir_ / name).parent_path());
    engine_.Folder = TFileFolder::CreateNew((dir_ / name).string());
}

void TEngineTest::Add(const std::string& name, const std::string& bytes) {
    engine_.Folder->AddFile(name, 0, TMemoryStream(bytes));
}

TKovStartOptions HeadlessOptions() {
    TKovStartOptions options;
    options.Headless = true;
    return options;
}

std::filesystem::path BuiltGameFolder() {
    return ZV_GAME_DIR;
}

std::filesystem::path BuiltArchive() {
    return BuiltGameFolder() / "temp" / "game.zxc";
}

void UseBuiltArchive(TKovGameEngine& e, const std::filesystem::path& dir) {
    const std::filesystem::path archive = BuiltArchive();
    // Fails with a message naming the build target when the archive has not been built.
    if (!std::filesystem::exists(archive))
        throw std::runtime_error("the build has not made " + archive.string() +
                                 " (build the target zv_content)");
    std::filesystem::create_directories(dir / "temp");
    // Overwriting means a test folder that already holds a copy gets a fresh one.
    std::filesystem::copy_file(archive, dir / "temp" / "game.zxc",
                               std::filesystem::copy_options::overwrite_existing);
    e.AppPath = dir.string() + "/";
    e.Folder = std::make_unique<TFileFolder>((dir / "temp" / "game.zxc").string());
    e.LevelKey = ZV_LEVEL_KEY;
}

void AttachFrame(TKovGameEngine& e, int32_t bitCount) {
    e.SurfEngine = std::make_unique<TSurfEngine>();
    TPixelFormat format;
    // For 16 bits the masks are 5-6-5 RGB; any other bit count keeps the default TPixelFormat.
    if (bitCount == 16) format = {16, 0xF800, 0x07E0, 0x001F};
    e.SurfEngine->AttachDisplay(format, 800, 600);
    e.CreateMemorySurfaces();
}

void LoadBuiltContent(TKovGameEngine& e) {
    // The catalogue is emptied first, so nothing loaded earlier stays mixed with the built one.
    e.Catalogue = {};
    e.LoadSurfaces("surfaces.dat");
    e.LoadCatalogue("Romb");
    e.CalcPictureOffsets();
    e.CalcMapPointOffsets();
    e.LoadPathPoints();
    e.LoadGameEffects();
    e.ChangeCursorType(1);
}
