/*
 * Tests the settings keeper by writing a save file or none, starting a GameManager in a test
 * world, and then reading the results through its static calls, the log and the file left on disk.
 * The order matters: the save file, screen size and scene constants have to be in place before
 * start-up, because the record is read and the scene bound computed there. Setters change the live
 * record in memory and notify listeners, and world().quit() is the step that writes it out. The
 * later tests cover the mapping between screen and play plane, the fallbacks when no keeper
 * exists, and a real content scene run from load to quit.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/TypeOf.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SaveFile.h"
#include "engine/io/SceneLoader.h"
#include "engine/math/Rotation.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/Scripts/ApplicationCore/KvObjectPoolManager.h"
#include "game/Scripts/GameCore/GameManager.h"
#include "tests/support/SourceTree.h"
#include "tests/support/WorldTest.h"

namespace {

using engine::LogLevel;
using engine::Vec3;

// Counts the settings notifications it receives and what they carried.
class SettingWatcher : public engine::Behaviour {
public:
    // Addresses, not copies, so a test can tell whether the listener was handed the live record
    // itself or merely an equal one.
    std::vector<const Setting*> seen;
    std::vector<int> controls;
    void OnSettingChange(Setting& s) {
        seen.push_back(&s);
        controls.push_back(s.control);
    }
    static void describe(engine::Schema<SettingWatcher>&) {}
};
ENGINE_COMPONENT(SettingWatcher);

// Shared base for the tests: it builds a camera and a keeper in the test world and can plant a
// save file first. Tests that check loading call WriteSaveFile before MakeKeeper, since a file
// written later is not picked up by a keeper that is already running.
class SettingsKeeper : public test::WorldTest {
protected:
    engine::Camera& MakeCamera() {
        engine::Object& o = world().createObject("Main Camera");
        o.setTag("MainCamera");
        o.transform().setEulerAngles(Vec3(90.0f, 0.0f, 0.0f)); // straight down, screen top towards +Z
        return o.addComponent<engine::Camera>();
    }
    // The keeper's fields are scene values: set before its start-up runs.
    GameManager& MakeKeeper(engine::Camera* camera, float sceneHigh = 1.0f, float cameraHigh = 21.0f) {
        // Without the batch, start-up could run as soon as the component is added, before the
        // camera and the heights below are assigned.
        world().beginBatch();
        engine::Object& o = world().createObject("GameManager");
        auto& keeper = o.addComponent<GameManager>();
        // May be null; one test relies on this to check start-up without a camera.
        keeper.mainCamera = camera;
        keeper.constants.sceneHigh = sceneHigh;
        keeper.constants.cameraHigh = cameraHigh;
        // The four layers get different numbers so that a getter returning the wrong constant
        // shows up in the layer test.
        keeper.constants.playerUnitLayer = 8;
        keeper.constants.enemyUnitLayer = 9;
        keeper.constants.shootObjectLayer = 10;
        keeper.constants.pickerLayer = 11;
        // Start-up has run once the batch ends, so callers can read the record, the bound and the
        // log straight after MakeKeeper returns.
        world().endBatch();
        return keeper;
    }
    // Replaces the whole save file with the given text, valid or not. The folder is ensured first
    // because an ofstream does not create missing directories.
    static void WriteSaveFile(const std::string& text) {
        engine::DataFolder::ensure();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a keeper tries to read the file.
        std::ofstream(engine::SaveFile().filePath()) << text;
    }
};

// --- Settings record and file ---

TEST_F(SettingsKeeper, FirstRunKeepsTheDefaultsAndLogsStartUp) {
    GameManager& keeper = MakeKeeper(&MakeCamera());
    EXPECT_EQ(GameManager::gm.get(), &keeper);
    std::shared_ptr<Setting> s = GameManager::GetSetting();
    ASSERT_TRUE(s);
    EXPECT_EQ(s.get(), keeper.setting.get()) << "the live record itself";
    EXPECT_FLOAT_EQ(s->sensitivity, 0.5f);
    EXPECT_EQ(s->calibratedAcc, Vec3(0.0f));
    EXPECT_TRUE(s->automaticShoot);
    EXPECT_FLOAT_EQ(s->sfx, 0.5f);
    EXPECT_FLOAT_EQ(s->music, 1.0f);
    EXPECT_EQ(s->control, 2);
    EXPECT_EQ(s->highscore, 0);
    const std::vector<std::string> lines = log().texts(LogLevel::Log);
    // The exact count also proves that a missing save file is a normal first run and adds no
    // further line at this level. It is an assertion because the lines are indexed next.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], engine::DataFolder::path().string());
    EXPECT_EQ(lines[1], "Setting sensitivity: 0.5");
    EXPECT_EQ(lines[2], "Setting sfx: 0.5");
    EXPECT_FALSE(engine::SaveFile().exists()) << "the setters and start-up never save";
    EXPECT_EQ(keeper.object().scene(), &world().keptScene()) << "survives scene loads";
}

TEST_F(SettingsKeeper, QuitSavesAndTheNextStartLoadsTheChangedValues) {
    GameManager& first = MakeKeeper(&MakeCamera());
    // Each value set here differs from its default, for example 0.75 against 0.5 and control 0
    // against 2, so a field that was not saved or not loaded cannot pass by accident.
    GameManager::SetSensitivity(0.75f);
    GameManager::SetSfx(0.25f);
    GameManager::SetHighscore(1234);
    GameManager::SetCalibratedAcc(Vec3(0.1f, -0.2f, 0.3f));
    GameManager::SetControl(0);
    GameManager::SetAutomaticShoot(false);
    GameManager::SetMusic(0.0f);
    EXPECT_FALSE(engine::SaveFile().exists());
    world().quit();
    EXPECT_TRUE(log().contains(LogLevel::Log, "On Application Quit"));
    ASSERT_TRUE(engine::SaveFile().exists());

    // The first keeper has to go before the second starts. If it were still alive, the new one
    // would share its record and the test would not prove that the values came from the file.
    world().destroyImmediate(first.object());
    // Clearing the log ensures that the two "Setting" lines checked below come from the second
    // start.
    log().clear();
    MakeKeeper(&MakeCamera());
    std::shared_ptr<Setting> s = GameManager::GetSetting();
    EXPECT_FLOAT_EQ(s->sensitivity, 0.75f);
    EXPECT_FLOAT_EQ(s->sfx, 0.25f);
    EXPECT_EQ(s->highscore, 1234);
    EXPECT_EQ(s->calibratedAcc, Vec3(0.1f, -0.2f, 0.3f));
    EXPECT_EQ(s->control, 0);
    EXPECT_FALSE(s->automaticShoot);
    EXPECT_FLOAT_EQ(s->music, 0.0f);
    EXPECT_TRUE(log().contains(LogLevel::Log, "Setting sensitivity: 0.75"));
    EXPECT_TRUE(log().contains(LogLevel::Log, "Setting sfx: 0.25"));
}

TEST_F(SettingsKeeper, UnreadableFileKeepsTheDefaultsWithAWarning) {
    WriteSaveFile("{ this is not json");
    MakeKeeper(&MakeCamera());
    EXPECT_FLOAT_EQ(GameManager::GetSetting()->sensitivity, 0.5f);
    EXPECT_EQ(GameManager::GetSetting()->control, 2);
    EXPECT_FALSE(log().texts(LogLevel::Warning).empty());
}

TEST_F(SettingsKeeper, FileWithoutTheKeyKeepsTheDefaults) {
    // This is valid JSON, unlike in the test before; only the "mySetting" entry is absent. The
    // outcome is the same: defaults plus a warning.
    WriteSaveFile(R"({"somethingElse": {"a": 1}})");
    MakeKeeper(&MakeCamera());
    EXPECT_EQ(GameManager::GetSetting()->highscore, 0);
    EXPECT_FALSE(log().texts(LogLevel::Warning).empty());
}

TEST_F(SettingsKeeper, PartialRecordFillsTheRestWithDefaults) {
    // Both stored values differ from the defaults 0 and 2, while music and automaticShoot are left
    // out and must come back as 1 and true.
    WriteSaveFile(R"({"mySetting": {"highscore": 77, "control": 1}})");
    MakeKeeper(&MakeCamera());
    std::shared_ptr<Setting> s = GameManager::GetSetting();
    EXPECT_EQ(s->highscore, 77);
    EXPECT_EQ(s->control, 1);
    EXPECT_FLOAT_EQ(s->music, 1.0f);
    EXPECT_TRUE(s->automaticShoot);
}

TEST_F(SettingsKeeper, HandEditedValuesOutOfRangeArePutBack) {
    // Values are clamped to the nearest limit, not reset to the default: sfx 7 becomes 1 rather
    // than 0.5, and sensitivity -3 becomes 0. The highscore has a lower limit of 0, and control is
    // passed through as it is.
    WriteSaveFile(R"({"mySetting": {"sensitivity": -3, "sfx": 7, "music": -1, "highscore": -50,
                      "control": 9, "calibratedAcc": [0, 0, 0]}})");
    MakeKeeper(&MakeCamera());
    std::shared_ptr<Setting> s = GameManager::GetSetting();
    EXPECT_FLOAT_EQ(s->sensitivity, 0.0f);
    EXPECT_FLOAT_EQ(s->sfx, 1.0f);
    EXPECT_FLOAT_EQ(s->music, 0.0f);
    EXPECT_EQ(s->highscore, 0);
    EXPECT_EQ(s->control, 9) << "any control id is the front end's to handle";
    EXPECT_TRUE(log().contains(LogLevel::Warning, "out of range"));
}

TEST_F(SettingsKeeper, ASecondKeeperTakesOverTheLiveRecordAndOnlyItSaves) {
    GameManager& first = MakeKeeper(&MakeCamera());
    GameManager::SetHighscore(500);
    WriteSaveFile(R"({"mySetting": {"highscore": 3}})"); // an older session's file
    GameManager& second = MakeKeeper(&MakeCamera());
    EXPECT_EQ(GameManager::gm.get(), &second);
    // Comparing the shared pointers compares addresses, so both keepers must hold one and the same
    // record. The 3 in the file is therefore ignored while a live record exists.
    EXPECT_EQ(second.setting, first.setting);
    EXPECT_EQ(GameManager::GetSetting()->highscore, 500);
    world().quit();
    // Reads the file back from disk: the live 500 has to have replaced the planted 3.
    auto saved = engine::SaveFile().load<Setting>("mySetting");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highscore, 500);
}

// --- Any settings file lets the game start ---

// A settings file as found at start-up; what the keeper keeps of it and what it puts aside.
struct StoredFileCase {
    // Becomes the last part of the test's name, so it may hold only letters and digits and must be
    // unique in the table.
    const char* label;
    const char* text;
    int highscore;          // kept when readable, else the default 0
    float sfx;              // likewise (default 0.5)
    const char* namedField; // a warning names it ("" when no field is at fault)
    bool keptAside;         // the original stands beside the file as SaveData.json.bad
};

// Found by GoogleTest when it prints a parameter; without it, a failure would show the raw bytes
// of the struct.
void PrintTo(const StoredFileCase& c, std::ostream* os) { *os << c.label; }

// Runs one start and one quit for each stored file in the table below, and checks the record, the
// warnings and the copy put aside.
class StoredFile : public SettingsKeeper, public ::testing::WithParamInterface<StoredFileCase> {
protected:
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_P(StoredFile, StartsKeepsWhatIsReadableAndLeavesTheOriginalBesideIt) {
    const StoredFileCase& c = GetParam();
    WriteSaveFile(c.text);
    const std::filesystem::path file = engine::SaveFile().filePath();
    std::filesystem::path aside = file;
    // Appends to the full name, giving SaveData.json.bad. Using replace_extension instead would
    // drop the .json part.
    aside += ".bad";

    MakeKeeper(&MakeCamera());
    ASSERT_TRUE(GameManager::gm) << "the game starts";
    std::shared_ptr<Setting> s = GameManager::GetSetting();
    EXPECT_EQ(s->highscore, c.highscore);
    EXPECT_FLOAT_EQ(s->sfx, c.sfx);
    // An empty name skips the check, as in the cases where the whole record or file is unreadable
    // and no single field can be blamed.
    if (*c.namedField) {
        bool named = false;
        for (const std::string& w : log().texts(LogLevel::Warning))
            named = named || w.find(std::string("\"") + c.namedField + "\"") != std::string::npos;
        EXPECT_TRUE(named) << "a warning names " << c.namedField;
    }
    // Checked in both directions: a fully readable file must not leave a copy behind.
    EXPECT_EQ(std::filesystem::exists(aside), c.keptAside);
    if (c.keptAside) {
        EXPECT_EQ(Read(aside), c.text) << "the original, byte for byte";
    }
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());

    // The quit writes what was read; the original stays beside it.
    world().quit();
    // Loaded from disk again, so this tests the file the quit wrote and not the record in memory.
    const std::optional<Setting> saved = engine::SaveFile().load<Setting>("mySetting");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highscore, c.highscore);
    EXPECT_FLOAT_EQ(saved->sfx, c.sfx);
    if (c.keptAside) {
        EXPECT_EQ(Read(aside), c.text);
    }
}

// One bad field costs only that field: with sfx "loud", sfx falls back to 0.5 and the highscore of
// 1200 survives. 1e400 is beyond the range of a double and makes the whole document unreadable, so
// there the 1200 is lost too and the highscore is 0. An unknown field or an out-of-range value
// also counts as a reason to keep the original.
INSTANTIATE_TEST_SUITE_P(
    GameManager, StoredFile,
    ::testing::Values(
        StoredFileCase{"Readable", R"({"mySetting": {"highscore": 1200, "sfx": 0.25}})", 1200, 0.25f, "", false},
        StoredFileCase{"FlagOfTheWrongKind", R"({"mySetting": {"automaticShoot": 1, "highscore": 1200, "sfx": 0.25}})",
                       1200, 0.25f, "automaticShoot", true},
        StoredFileCase{"NullVolume", R"({"mySetting": {"music": null, "highscore": 1200, "sfx": 0.25}})", 1200,
                       0.25f, "music", true},
        StoredFileCase{"ShortCalibration",
                       R"({"mySetting": {"calibratedAcc": [0.1, 0.2], "highscore": 1200, "sfx": 0.25}})", 1200,
                       0.25f, "calibratedAcc", true},
        StoredFileCase{"TextForANumber", R"({"mySetting": {"sfx": "loud", "highscore": 1200}})", 1200, 0.5f, "sfx",
                       true},
        StoredFileCase{"UnknownField", R"({"mySetting": {"highscore": 1200, "sfx": 0.25, "lives": 3}})", 1200, 0.25f,
                       "lives", true},
        StoredFileCase{"OutOfRangeValue", R"({"mySetting": {"highscore": 1200, "sfx": 0.25, "music": 4}})", 1200,
                       0.25f, "music", true},
        StoredFileCase{"RecordNotAnObject", R"({"mySetting": [1, 2, 3]})", 0, 0.5f, "", true},
        StoredFileCase{"NotJson", "{ this is not json", 0, 0.5f, "", true},
        StoredFileCase{"NumberBeyondTheReader", R"({"mySetting": {"sfx": 1e400, "highscore": 1200}})", 0, 0.5f, "",
                       true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsKeeper, StartsThatNeverReachTheQuitKeepOneCopyAside) {
    // The unknown field "lives" is what makes each start want a copy of the file, while the
    // highscore stays readable.
    const std::string text = R"({"mySetting": {"highscore": 1200, "lives": 3}})";
    WriteSaveFile(text);
    const std::filesystem::path file = engine::SaveFile().filePath();
    // Runs that end without their quit step (killed, crashed) leave the file as it was.
    for (int start = 0; start < 3; ++start) {
        GameManager& keeper = MakeKeeper(&MakeCamera());
        EXPECT_EQ(GameManager::GetSetting()->highscore, 1200);
        // Destroying the keeper without world().quit() skips the save, so the next pass finds the
        // same file again, now with a copy already beside it.
        world().destroyImmediate(keeper.object());
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified. After sorting, SaveData.json comes first because it is a
    // prefix of the other name. A numbered or second copy would make the list longer and fail the
    // comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SaveData.json", "SaveData.json.bad"}));
    std::ifstream in(file.string() + ".bad");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
}

TEST_F(SettingsKeeper, AFileReadInPartKeepsItsOtherRecordsAtTheQuit) {
    // "yes" is text where a flag belongs, so automaticShoot stays at its default of true while the
    // highscore is still read.
    WriteSaveFile(R"({"mySetting": {"automaticShoot": "yes", "highscore": 900}, "other": {"kept": true}})");
    MakeKeeper(&MakeCamera());
    EXPECT_EQ(GameManager::GetSetting()->highscore, 900);
    EXPECT_TRUE(GameManager::GetSetting()->automaticShoot);
    world().quit();
    // The quit must update "mySetting" inside the existing file. Writing a fresh file with just
    // that record would lose "other".
    const std::optional<engine::Json> other = engine::SaveFile().loadValue("other");
    ASSERT_TRUE(other);
    EXPECT_EQ((*other)["kept"], true);
}

// --- Notifications ---

struct SetterCase {
    const char* label;
    // Plain function pointers, which is why the lambdas in the table capture nothing. The check is
    // true only once its setter has written the field.
    void (*set)();
    bool (*check)(const Setting&);
};

class Setters : public SettingsKeeper, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(Setters, NotifyOnceAfterWritingAlsoForAnUnchangedValue) {
    MakeKeeper(&MakeCamera());
    auto& watcher = world().createObject("Watcher").addComponent<SettingWatcher>();
    GameManager::OnSettingChange.add(&watcher, &SettingWatcher::OnSettingChange);
    bool sawNewValue = false;
    auto check = GetParam().check;
    // A second listener reads the field at the moment it is told.
    static bool* flag = nullptr;
    static bool (*checker)(const Setting&) = nullptr;
    flag = &sawNewValue;
    checker = check;
    // A lambda without captures converts to a plain function pointer, which can be passed again to
    // remove. It reaches this test's data through the two static pointers instead.
    void (*reader)(Setting&) = [](Setting& s) { *flag = checker(s); };
    GameManager::OnSettingChange.add(reader);

    GetParam().set();
    // An assertion, since the next line indexes the first entry. Exactly one notification also
    // rules out a setter that tells its listeners twice.
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0], GameManager::GetSetting().get()) << "with the live record";
    EXPECT_TRUE(sawNewValue) << "the field is written before anyone is told";
    GetParam().set();
    EXPECT_EQ(watcher.seen.size(), 2u) << "the same value again still notifies";
    // The listener list is static, and the reader writes through a pointer to a local of this
    // test, so it is taken off before that local goes out of scope.
    GameManager::OnSettingChange.remove(reader);
}

// The values differ from the defaults, so no check can be true before the setter runs. Exact float
// comparison works because the same literal is stored and compared.
INSTANTIATE_TEST_SUITE_P(
    GameManager, Setters,
    ::testing::Values(
        SetterCase{"SetControl", [] { GameManager::SetControl(1); }, [](const Setting& s) { return s.control == 1; }},
        SetterCase{"SetAutomaticShoot", [] { GameManager::SetAutomaticShoot(false); },
                   [](const Setting& s) { return !s.automaticShoot; }},
        SetterCase{"SetHighscore", [] { GameManager::SetHighscore(99); },
                   [](const Setting& s) { return s.highscore == 99; }},
        SetterCase{"SetSensitivity", [] { GameManager::SetSensitivity(0.9f); },
                   [](const Setting& s) { return s.sensitivity == 0.9f; }},
        SetterCase{"SetMusic", [] { GameManager::SetMusic(0.3f); }, [](const Setting& s) { return s.music == 0.3f; }},
        SetterCase{"SetSfx", [] { GameManager::SetSfx(0.2f); }, [](const Setting& s) { return s.sfx == 0.2f; }},
        SetterCase{"SetCalibratedAcc", [] { GameManager::SetCalibratedAcc(Vec3(1.0f, 2.0f, 3.0f)); },
                   [](const Setting& s) { return s.calibratedAcc == Vec3(1.0f, 2.0f, 3.0f); }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsKeeper, ListenersRunInSubscriptionOrderAndNoneIsFine) {
    MakeKeeper(&MakeCamera());
    GameManager::SetSfx(0.1f); // nobody listens
    EXPECT_FLOAT_EQ(GameManager::GetSetting()->sfx, 0.1f);

    // Static so that the listeners below can use it without capturing; each appends its own
    // number, which makes the call order visible.
    static std::vector<int>* order = nullptr;
    std::vector<int> calls;
    order = &calls;
    void (*first)(Setting&) = [](Setting&) { order->push_back(1); };
    void (*second)(Setting&) = [](Setting&) { order->push_back(2); };
    GameManager::OnSettingChange.add(first);
    GameManager::OnSettingChange.add(second);
    GameManager::SetMusic(0.4f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    order = nullptr;
}

// --- Scene bound ---

struct BoundCase {
    const char* label;
    int width;
    int height;
    bool orthographic;
};

// Repeats the bound test for both projections and for even and odd screen sizes, since odd sizes
// are where the whole-pixel centre shows.
class Bound : public SettingsKeeper, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(Bound, LiesUnderTheScreenEdges) {
    const BoundCase& c = GetParam();
    // The size has to be set before the keeper is made, because the bound is not recalculated when
    // the screen changes later.
    engine::Screen::setSize(c.width, c.height);
    engine::Camera& camera = MakeCamera();
    camera.orthographic = c.orthographic;
    camera.orthographicSize = 12.0f;
    // The camera is 21 high and the plane is at 1, so the plane lies 20 in front of the lens. That
    // is the depth of 20 passed to screenToWorldPoint below.
    MakeKeeper(&camera, 1.0f, 21.0f);
    EXPECT_EQ(camera.transform().position(), Vec3(0.0f, 21.0f, 0.0f)) << "the camera is placed above the origin";

    // The rectangle lies flat on the play plane: its x and width run along world x, its y and
    // height along world z.
    const engine::Rect b = GameManager::GetSceneBound();
    ASSERT_GT(b.width, 0.0f);
    ASSERT_GT(b.height, 0.0f);
    const float plane = GameManager::GetSceneHigh();
    const float midZ = b.y + b.height / 2.0f;
    const float midX = b.x + b.width / 2.0f;
    const float W = static_cast<float>(c.width), H = static_cast<float>(c.height);
    // On an odd size the centre is half a pixel off, which shifts both edges by 0.5 pixel. A limit
    // of 0.6 admits that and little more.
    const float tol = 0.6f; // the centre is taken from a whole pixel
    // Projects each edge back to the screen at the middle of the other axis. Screen y counts
    // upwards, so yMin belongs at 0 and yMax at the full height.
    EXPECT_NEAR(camera.worldToScreenPoint(Vec3(b.xMin(), plane, midZ)).x, 0.0f, tol);
    EXPECT_NEAR(camera.worldToScreenPoint(Vec3(b.xMax(), plane, midZ)).x, W, tol);
    EXPECT_NEAR(camera.worldToScreenPoint(Vec3(midX, plane, b.yMin())).y, 0.0f, tol);
    EXPECT_NEAR(camera.worldToScreenPoint(Vec3(midX, plane, b.yMax())).y, H, tol);
    // Width and height come from the corners exactly.
    const Vec3 topLeft = camera.screenToWorldPoint(Vec3(0.0f, H, 20.0f));
    const Vec3 bottomRight = camera.screenToWorldPoint(Vec3(W, 0.0f, 20.0f));
    EXPECT_FLOAT_EQ(b.width, bottomRight.x - topLeft.x);
    // Top minus bottom is positive because the camera is turned so that the top of the screen
    // points towards +Z.
    EXPECT_FLOAT_EQ(b.height, topLeft.z - bottomRight.z);
    // The centre is the screen point of whole-number halves.
    const Vec3 centre = camera.screenToWorldPoint(Vec3(static_cast<float>(c.width / 2), static_cast<float>(c.height / 2), 20.0f));
    // The halves above are integer divisions: a width of 1081 gives 540, not 540.5.
    EXPECT_NEAR(midX, centre.x, 1e-5f);
    EXPECT_NEAR(midZ, centre.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(GameManager, Bound,
                         ::testing::Values(BoundCase{"PortraitPerspective", 1080, 1920, false},
                                           BoundCase{"OddWidthPerspective", 1081, 1920, false},
                                           BoundCase{"LandscapeOrthographic", 1920, 1080, true},
                                           BoundCase{"OddBothOrthographic", 1081, 1921, true}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsKeeper, OddScreenWidthTakesTheCentreFromTheLowerWholePixel) {
    engine::Screen::setSize(1081, 1920);
    engine::Camera& camera = MakeCamera();
    MakeKeeper(&camera);
    const engine::Rect b = GameManager::GetSceneBound();
    const float midX = b.x + b.width / 2.0f;
    // The true middle of 1081 pixels is 540.5. The tight limit of 0.01 tells 540 from it, which
    // the wider tolerance of the test above could not.
    EXPECT_NEAR(camera.worldToScreenPoint(Vec3(midX, 1.0f, 0.0f)).x, 540.0f, 0.01f);
    EXPECT_LT(midX, 0.0f) << "half a pixel left of the screen's true centre";
}

TEST_F(SettingsKeeper, NoCameraGivesAnEmptyBoundAndAnError) {
    MakeKeeper(nullptr);
    EXPECT_TRUE(log().contains(LogLevel::Error, "Set a mainCamera first before CalculateSceneBound!"));
    EXPECT_EQ(GameManager::GetSceneBound(), engine::Rect{});
    // Without a camera the screen point is not used: the result is the origin raised to the plane
    // height, here the default of 1.
    EXPECT_EQ(GameManager::ScreenPosToScenePos(engine::Vec2(10.0f, 10.0f)), Vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(SettingsKeeper, CameraAtOrBelowThePlaneGivesAnEmptyBound) {
    // Camera and plane are both at 5, so the distance between them is 0 and no area can be
    // projected.
    MakeKeeper(&MakeCamera(), 5.0f, 5.0f);
    EXPECT_EQ(GameManager::GetSceneBound(), engine::Rect{});
    EXPECT_TRUE(log().contains(LogLevel::Error, "CalculateSceneBound"));
}

TEST_F(SettingsKeeper, BoundIsComputedOnceAtStartUp) {
    engine::Camera& camera = MakeCamera();
    MakeKeeper(&camera);
    const engine::Rect before = GameManager::GetSceneBound();
    engine::Screen::setSize(200, 200);
    // Both the screen and the camera height change, and either would give a different rectangle if
    // the getter calculated it on demand.
    camera.transform().setPosition(Vec3(0.0f, 50.0f, 0.0f));
    EXPECT_EQ(GameManager::GetSceneBound(), before);
}

TEST_F(SettingsKeeper, ScreenPointsMapOntoThePlayPlaneFromTheCamerasCurrentHeight) {
    engine::Camera& camera = MakeCamera();
    MakeKeeper(&camera, 1.0f, 21.0f);
    const engine::Rect b = GameManager::GetSceneBound();
    // Pixel (0, 0) is the bottom left of the screen, so it has to land on the corner of the bound
    // with the smallest x and z.
    Vec3 p = GameManager::ScreenPosToScenePos(engine::Vec2(0.0f, 0.0f));
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.x, b.xMin(), 1e-3f);
    EXPECT_NEAR(p.z, b.yMin(), 1e-3f);
    // Raises the camera after start-up, so the distance to the plane is now 41 - 1 = 40. With the
    // old distance of 20 the point would end up at height 21 instead of 1.
    camera.transform().setPosition(Vec3(0.0f, 41.0f, 0.0f));
    // The third component, 123, must be ignored: the depth comes from the camera's height above
    // the plane, not from the caller.
    p = GameManager::ScreenPosToScenePos(Vec3(540.0f, 960.0f, 123.0f));
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
}

TEST_F(SettingsKeeper, LayerAndPlaneGettersReadTheConstants) {
    MakeKeeper(&MakeCamera(), 2.5f, 30.0f);
    EXPECT_FLOAT_EQ(GameManager::GetSceneHigh(), 2.5f);
    EXPECT_EQ(GameManager::GetPlayerUnitLayer(), 8);
    EXPECT_EQ(GameManager::GetEnemyUnitsLayer(), 9);
    EXPECT_EQ(GameManager::GetShootObjectLayer(), 10);
    EXPECT_EQ(GameManager::GetPickerLayer(), 11);
}

TEST_F(SettingsKeeper, WithoutAKeeperEverythingFallsBackWithOneError) {
    // No keeper is made in this test, so the defaults come from a fallback record.
    EXPECT_EQ(GameManager::GetSetting()->control, 2);
    EXPECT_EQ(GameManager::GetSceneBound(), engine::Rect{});
    EXPECT_FLOAT_EQ(GameManager::GetSceneHigh(), 0.0f);
    GameManager::SetControl(1);
    // The fallback record has to persist between calls; a new one per call would give back the
    // default of 2.
    EXPECT_EQ(GameManager::GetSetting()->control, 1);
    // Several calls above run without a keeper, yet the error may be logged just once among them.
    EXPECT_EQ(log().texts(LogLevel::Error).size(), 1u);
}

// --- The spine scene of the content ---

TEST_F(SettingsKeeper, SpineSceneLoadsAndRuns) {
    // Uses the real content file instead of MakeKeeper, so the camera reference and the constants
    // have to come from the scene data.
    auto result = engine::SceneLoader::loadFile(world(), test::sourcePath("content/spine.json"));
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_TRUE(GameManager::gm);
    ASSERT_TRUE(KvObjectPoolManager::opm);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(GameManager::gm->mainCamera.get(), camera);
    // The content file has its own camera height of 20, unlike the 21 the fixture uses by default.
    EXPECT_EQ(camera->transform().position(), Vec3(0.0f, 20.0f, 0.0f));
    const engine::Rect b = GameManager::GetSceneBound();
    EXPECT_GT(b.width, 0.0f);
    EXPECT_GT(b.height, b.width) << "a portrait screen";
    EXPECT_NEAR(b.x + b.width / 2.0f, 0.0f, 1e-3f);
    EXPECT_EQ(GameManager::GetPickerLayer(), 11);
    frames(10);
    world().quit();
    EXPECT_TRUE(engine::SaveFile().exists());
    // Checked last so that it covers loading, the ten frames and the quit together; warnings are
    // not ruled out.
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

} // namespace
