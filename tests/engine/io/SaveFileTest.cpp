#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>

#include "engine/core/TypeOf.h"
#include "engine/io/DataFolder.h"
#include "engine/io/SaveFile.h"
#include "tests/engine/io/IoTestTypes.h"
#include "tests/support/WorldTest.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::SaveFile;
using iotest::readText;
using ::testing::HasSubstr;

// A settings-like record of every plain kind a save file holds.
struct Prefs {
    float sensitivity = 0.5f;
    engine::Vec3 calibratedAcc{0.0f};
    bool automaticShoot = true;
    int control = 2;
    iotest::IoMode mode = iotest::IoMode::Idle;
    std::vector<int> scores;
    static void describe(engine::Schema<Prefs>& s) {
        s.field("sensitivity", &Prefs::sensitivity)
            .field("calibratedAcc", &Prefs::calibratedAcc)
            .field("automaticShoot", &Prefs::automaticShoot)
            .field("control", &Prefs::control)
            .field("mode", &Prefs::mode)
            .field("scores", &Prefs::scores);
    }
};

class SaveFiles : public test::WorldTest {
protected:
    iotest::TempDir dir;
    SaveFile file{dir.path()};
    fs::path path() const { return dir / "SaveData.json"; }
    fs::path bad() const { return dir / "SaveData.json.bad"; }
};

TEST_F(SaveFiles, RoundTripsARecordAndKeepsOtherKeys) {
    EXPECT_FALSE(file.exists());
    EXPECT_FALSE(file.load<Prefs>("mySetting")); // no file yet: quietly nothing
    EXPECT_TRUE(log().lines().empty());

    ASSERT_TRUE(file.saveValue("consent", true));
    Prefs p;
    p.sensitivity = 0.75f;
    p.calibratedAcc = {0.1f, -0.2f, 1.0f};
    p.automaticShoot = false;
    p.control = 1;
    p.mode = iotest::IoMode::Flee;
    p.scores = {3, 1};
    ASSERT_TRUE(file.save("mySetting", p));
    EXPECT_TRUE(file.exists());

    auto back = SaveFile(dir.path()).load<Prefs>("mySetting");
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->sensitivity, 0.75f);
    EXPECT_EQ(back->calibratedAcc, p.calibratedAcc);
    EXPECT_FALSE(back->automaticShoot);
    EXPECT_EQ(back->control, 1);
    EXPECT_EQ(back->mode, iotest::IoMode::Flee);
    EXPECT_EQ(back->scores, p.scores);
    EXPECT_EQ(file.loadValue("consent"), engine::Json(true));
    EXPECT_THAT(readText(path()), HasSubstr("\"mode\": \"Flee\""));

    // Saving again replaces the record, keeps the neighbours and leaves no temporary file.
    p.control = 0;
    ASSERT_TRUE(file.save("mySetting", p));
    EXPECT_EQ(file.load<Prefs>("mySetting")->control, 0);
    EXPECT_EQ(file.loadValue("consent"), engine::Json(true));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(log().contains(LogLevel::Warning, ""));
}

TEST_F(SaveFiles, PartialRecordsTakeDefaultsAndUnknownFieldsAreIgnored) {
    dir.write("SaveData.json", R"({"mySetting": {"control": 0, "fromANewerVersion": 1}})");
    auto back = file.load<Prefs>("mySetting");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->control, 0);
    EXPECT_FLOAT_EQ(back->sensitivity, 0.5f);
    EXPECT_TRUE(back->automaticShoot);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "fromANewerVersion"));
}

struct Broken {
    const char* what;
    const char* text;
    bool keptAside;
    const char* warning;
};

void PrintTo(const Broken& c, std::ostream* os) { *os << c.what; }

class BrokenSaveFile : public SaveFiles, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenSaveFile, WarnsGivesNoRecordAndNeverLosesTheFile) {
    const Broken& c = GetParam();
    dir.write("SaveData.json", c.text);
    EXPECT_TRUE(file.exists());

    EXPECT_FALSE(file.load<Prefs>("mySetting")) << c.what;
    EXPECT_TRUE(log().contains(LogLevel::Warning, c.warning)) << c.what;
    EXPECT_FALSE(log().contains(LogLevel::Error, "")) << c.what;
    if (c.keptAside) {
        EXPECT_FALSE(file.exists());
        EXPECT_EQ(readText(bad()), c.text);
    } else {
        EXPECT_FALSE(fs::exists(bad()));
        EXPECT_EQ(readText(path()), c.text);
    }

    // The next save writes a good file; a file kept aside stays as it was.
    ASSERT_TRUE(file.save("mySetting", Prefs{}));
    ASSERT_TRUE(file.load<Prefs>("mySetting"));
    if (c.keptAside) {
        EXPECT_EQ(readText(bad()), c.text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSaveFile,
    ::testing::Values(Broken{"truncated", "{\"mySetting\": {\"control\": 1, \"sensi", true, "line 1, column"},
                      Broken{"garbage", "\x7f" "ELF\x01\x02 not json at all", true, "kept as"},
                      Broken{"empty", "", true, "unreadable"},
                      Broken{"not an object", "[1, 2, 3]", true, "expected an object of records"},
                      Broken{"missing key", "{\"other\": {}}", false, "has no record \"mySetting\""},
                      Broken{"wrong field type", "{\"mySetting\": {\"control\": \"two\"}}", false,
                             "field control: expected a whole number"},
                      Broken{"wrong enum name", "{\"mySetting\": {\"mode\": \"Run\"}}", false, "field mode"},
                      Broken{"record not an object", "{\"mySetting\": 5}", false, "expected an object of fields"}));

TEST_F(SaveFiles, SavingOverAnUnparsableFileKeepsItAside) {
    dir.write("SaveData.json", "{broken");
    dir.write("SaveData.json.bad", "older broken");
    ASSERT_TRUE(file.save("mySetting", Prefs{}));
    EXPECT_EQ(readText(bad()), "older broken");
    EXPECT_EQ(readText(dir / "SaveData.json.bad.2"), "{broken");
    EXPECT_TRUE(file.load<Prefs>("mySetting"));
}

TEST_F(SaveFiles, AFolderThatCannotBeWrittenGivesAnErrorLineNotACrash) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(file.save("mySetting", Prefs{}));
    EXPECT_TRUE(log().contains(LogLevel::Error, "not saved"));
}

TEST_F(SaveFiles, AFolderInThePlaceOfTheFolderGivesAnErrorLine) {
    dir.write("blocker", "a file where the folder should be");
    SaveFile blocked(dir / "blocker" / "inner");
    EXPECT_FALSE(blocked.save("mySetting", Prefs{}));
    EXPECT_TRUE(log().contains(LogLevel::Error, "not saved"));
}

TEST_F(SaveFiles, DefaultFileLivesInTheDataFolderWhichIsMadeOnDemand) {
    engine::DataFolder::setPath(dir / "deep" / "data");
    SaveFile inData;
    EXPECT_EQ(inData.filePath(), dir / "deep" / "data" / "SaveData.json");
    EXPECT_FALSE(fs::exists(dir / "deep"));
    ASSERT_TRUE(inData.save("mySetting", Prefs{}));
    EXPECT_TRUE(fs::exists(dir / "deep" / "data" / "SaveData.json"));
}

TEST(IoDataFolder, DefaultFollowsXdgThenHome) {
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(engine::DataFolder::defaultPath("somegame"), fs::path("/tmp/xdg/somegame"));
    setenv("XDG_DATA_HOME", "", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(engine::DataFolder::defaultPath("somegame"), fs::path("/home/someone/.local/share/somegame"));
    if (oldXdg.empty()) unsetenv("XDG_DATA_HOME");
    else setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(SaveFiles, TestWorldsNeverUseTheUsersFolder) {
    EXPECT_NE(engine::DataFolder::path(), engine::DataFolder::defaultPath("korvath"));
    EXPECT_THAT(engine::DataFolder::path().string(), HasSubstr("korvath-test-data"));
}

} // namespace
