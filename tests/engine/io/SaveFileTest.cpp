/*
 * Exercises SaveFile, which keeps named records together in one SaveData.json. save and saveValue
 * replace or append one record and carry the others over; load and loadValue read one back. A file
 * that cannot be read as an object of records is moved to a free .bad name by load or save, while
 * a fault inside one record leaves the file in place. The tests plant files in a temporary folder,
 * call SaveFile and then look at the result, the folder and the log. The last ones cover the data
 * folder where the default file lives.
 */
#include <sys/stat.h>
#include <sys/wait.h>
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
    // These defaults are what load gives for a field absent from the record, so the test on
    // partial records depends on them.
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
    // dir is declared before file because members are built in this order and file needs the
    // folder's path.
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

    // A second SaveFile on the same folder has to get the record from disk, not from anything the
    // first object may hold.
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
    // An unknown field costs only a warning, and the known fields around it still load. Those
    // absent keep the defaults of Prefs, such as 0.5 for sensitivity.
    dir.write("SaveData.json", R"({"mySetting": {"control": 0, "fromANewerVersion": 1}})");
    auto back = file.load<Prefs>("mySetting");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->control, 0);
    EXPECT_FLOAT_EQ(back->sensitivity, 0.5f);
    EXPECT_TRUE(back->automaticShoot);
    EXPECT_TRUE(log().contains(LogLevel::Warning, "fromANewerVersion"));
}

// One damaged file and what loading mySetting from it does. keptAside is true when the whole file
// is unusable and moves to SaveData.json.bad, and false when only the record is missing or wrong
// and the file stays put.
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

// Column 35 in the overflow case is the last character of 1e400: the number fills columns 31 to 35
// of the line. The garbage text is split after \x7f because E is a hex digit and would otherwise
// be taken into the escape. The first five cases fail as a whole file and are kept aside; the last
// four parse, so their fault lies in one record.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSaveFile,
    ::testing::Values(Broken{"truncated", "{\"mySetting\": {\"control\": 1, \"sensi", true, "SaveData.json:1:"},
                      Broken{"number beyond double range", "{\"mySetting\": {\"sensitivity\": 1e400}}", true,
                             "SaveData.json:1:35: unreadable JSON: number overflow parsing '1e400'"},
                      Broken{"garbage",
                             "\x7f"
                             "ELF\x01\x02 not json at all",
                             true, "kept as"},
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
    // Saving alone, without a load before it, also moves the unreadable file away. The name .bad
    // is taken, so it goes to .bad.2.
    ASSERT_TRUE(file.save("mySetting", Prefs{}));
    EXPECT_EQ(readText(bad()), "older broken");
    EXPECT_EQ(readText(dir / "SaveData.json.bad.2"), "{broken");
    EXPECT_TRUE(file.load<Prefs>("mySetting"));
}

// {"mySetting": {"a": {"a": ... }}}: a valid file of another record nested `depth` deep.
std::string deeplyNested(int depth) {
    std::string text = "{\"mySetting\": {\"control\": 1}, \"other\": ";
    for (int i = 0; i < depth; ++i) text += "{\"a\": ";
    text += "0";
    text += std::string(static_cast<std::size_t>(depth), '}');
    return text + "}";
}

TEST_F(SaveFiles, DeepNestingIsRefusedAndKeptAsideNotAStackOverflow) {
    std::string text = deeplyNested(40000);
    dir.write("SaveData.json", text);
    // The record asked for is intact and comes first, yet nothing is read: the refusal covers the
    // whole file.
    EXPECT_FALSE(file.load<Prefs>("mySetting"));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "nested deeper than 512 levels"));
    EXPECT_EQ(readText(bad()), text);
    ASSERT_TRUE(file.save("mySetting", Prefs{}));
    EXPECT_LT(fs::file_size(path()), 1000u);
    EXPECT_EQ(readText(bad()), text);
}

TEST_F(SaveFiles, AFileLargerThanAnyThisWritesIsKeptAside) {
    std::string text = "{\"mySetting\": {}, \"pad\": \"" + std::string(5u << 20, 'x') + "\"}";
    dir.write("SaveData.json", text);
    EXPECT_FALSE(file.load<Prefs>("mySetting"));
    EXPECT_TRUE(log().contains(LogLevel::Warning, "larger than 4 MB (the save file limit)"));
    EXPECT_EQ(fs::file_size(bad()), text.size());
    EXPECT_TRUE(file.save("mySetting", Prefs{}));
}

TEST_F(SaveFiles, RecordsOfOthersAreKeptByteForByte) {
    // Odd spacing, key order and a deep but allowed record: none of it is re-indented.
    std::string other = "{\"b\":1,  \"a\" : [1,2,\n\t3], \"s\": \"\\u00e9\"}";
    // The offset 9 is the length of "other": with its quotes, colon and space. What follows runs
    // to the end of the text, so pop_back takes off the brace that closes the outer object.
    std::string deep = deeplyNested(200).substr(deeplyNested(200).find("\"other\": ") + 9);
    deep.pop_back();
    dir.write("SaveData.json", "{\"zeta\":" + other + ",\"mySetting\":{\"control\":0},\"deep\": " + deep +
                                   " , \"n\": 1.50}");
    Prefs p;
    p.control = 1;
    ASSERT_TRUE(file.save("mySetting", p));
    std::string text = readText(path());
    // Only the value is kept byte for byte; the space after the colon and the line break after the
    // comma come from the writer.
    EXPECT_THAT(text, HasSubstr("\"zeta\": " + other + ",\n"));
    EXPECT_THAT(text, HasSubstr("\"deep\": " + deep + ",\n"));
    EXPECT_THAT(text, HasSubstr("\"n\": 1.50\n"));
    // The deep record takes 200 * 6 + 1 + 200 = 1401 bytes as it stands. Indented by two spaces a
    // level it would need some 80000.
    EXPECT_LT(text.size(), 2000u);
    EXPECT_EQ(file.load<Prefs>("mySetting")->control, 1);
    EXPECT_EQ(file.loadValue("zeta"), engine::Json::parse(other));

    // A record saved for the first time goes at the end; the others stay as they were.
    ASSERT_TRUE(file.saveValue("fresh", engine::Json{{"x", 1}}));
    std::string again = readText(path());
    EXPECT_THAT(again, HasSubstr("\"zeta\": " + other + ",\n"));
    EXPECT_THAT(again, HasSubstr("\"n\": 1.50,\n  \"fresh\": {\n    \"x\": 1\n  }\n}\n"));
}

TEST_F(SaveFiles, KeepingAsideNeverOverwritesAnEarlierKeptFile) {
    dir.write("SaveData.json.bad", "first");
    // With .bad and the numbers 2 to 999 taken, the search has to go on to 1000; giving up or
    // reusing a name would lose a file.
    for (int n = 2; n <= 999; ++n) dir.write("SaveData.json.bad." + std::to_string(n), std::to_string(n));
    dir.write("SaveData.json", "{broken");
    EXPECT_FALSE(file.load<Prefs>("mySetting"));
    EXPECT_EQ(readText(dir / "SaveData.json.bad.1000"), "{broken");
    EXPECT_EQ(readText(dir / "SaveData.json.bad.999"), "999");
    EXPECT_EQ(readText(bad()), "first");
    EXPECT_TRUE(log().contains(LogLevel::Warning, "kept as " + (dir / "SaveData.json.bad.1000").string()));
}

TEST_F(SaveFiles, ACopyAsideIsMadeOncePerContents) {
    dir.write("SaveData.json.bad", "an older broken file");
    dir.write("SaveData.json", R"({"mySetting": {"lives": 3}})");
    const fs::path second = dir / "SaveData.json.bad.2";
    // Each start that reads the same file in part asks again: the copy already made serves.
    for (int start = 0; start < 3; ++start) {
        // keepCopyAside leaves SaveData.json in place, so each pass compares the same contents
        // with the copies there and returns the path of the match.
        std::optional<fs::path> copy = file.keepCopyAside();
        ASSERT_TRUE(copy);
        EXPECT_EQ(*copy, second);
    }
    EXPECT_FALSE(fs::exists(dir / "SaveData.json.bad.3"));
    EXPECT_EQ(readText(bad()), "an older broken file");
    EXPECT_EQ(readText(second), R"({"mySetting": {"lives": 3}})");

    // Other contents, even of the same length, are copied to the next free name.
    dir.write("SaveData.json", R"({"mySetting": {"lives": 4}})");
    std::optional<fs::path> copy = file.keepCopyAside();
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, dir / "SaveData.json.bad.3");
    EXPECT_EQ(readText(*copy), R"({"mySetting": {"lives": 4}})");
    EXPECT_EQ(readText(second), R"({"mySetting": {"lives": 3}})");
    EXPECT_TRUE(log().texts(LogLevel::Error).empty());
}

TEST_F(SaveFiles, TemporariesLeftByKilledRunsGoAtTheNextLoadOrSave) {
    // A process that has ended, for a temporary nobody is writing any more.
    pid_t child = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffered
    // output it inherited from the test process.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // waitpid has reaped the child, so its number no longer belongs to it, not even as a zombie.
    std::string dead = "SaveData.json.tmp-" + std::to_string(child);
    // A temporary under this process's own number is a leftover too, since no save is under way
    // here when it is found.
    std::string mine = "SaveData.json.tmp-" + std::to_string(::getpid());
    // The parent is running while the test runs, so its number stands for a live writer.
    std::string live = "SaveData.json.tmp-" + std::to_string(::getppid());
    auto leave = [&] {
        dir.write(dead, "half a file");
        dir.write(mine, "half a file");
        dir.write(live, "being written");
        dir.write("Other.json.tmp-" + std::to_string(child), "not ours");
        dir.write("SaveData.json.tmp-notes", "not a temporary");
    };
    leave();
    EXPECT_FALSE(file.load<Prefs>("mySetting"));
    EXPECT_FALSE(fs::exists(dir / dead));
    EXPECT_FALSE(fs::exists(dir / mine));
    EXPECT_TRUE(fs::exists(dir / live)) << "another live run may be saving";
    EXPECT_TRUE(fs::exists(dir / ("Other.json.tmp-" + std::to_string(child))));
    EXPECT_TRUE(fs::exists(dir / "SaveData.json.tmp-notes"));

    leave();
    ASSERT_TRUE(file.save("mySetting", Prefs{}));
    EXPECT_FALSE(fs::exists(dir / dead));
    EXPECT_FALSE(fs::exists(dir / mine));
    EXPECT_TRUE(fs::exists(dir / live));
}

TEST_F(SaveFiles, AFolderThatCannotBeWrittenGivesAnErrorLineNotACrash) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    // Read and execute let the folder be entered and searched, but no file can be made in it.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(file.save("mySetting", Prefs{}));
    EXPECT_TRUE(log().contains(LogLevel::Error, "not saved: Permission denied"));
}

TEST_F(SaveFiles, AFolderInThePlaceOfTheFolderGivesAnErrorLine) {
    dir.write("blocker", "a file where the folder should be");
    // blocker is a regular file, so the folder inner cannot be created below it.
    SaveFile blocked(dir / "blocker" / "inner");
    EXPECT_FALSE(blocked.save("mySetting", Prefs{}));
    EXPECT_TRUE(log().contains(LogLevel::Error, "not saved"));
}

TEST_F(SaveFiles, DefaultFileLivesInTheDataFolderWhichIsMadeOnDemand) {
    engine::DataFolder::setPath(dir / "deep" / "data");
    // A SaveFile without a path takes the folder set just before; building it and asking for its
    // path create nothing on disk.
    SaveFile inData;
    EXPECT_EQ(inData.filePath(), dir / "deep" / "data" / "SaveData.json");
    EXPECT_FALSE(fs::exists(dir / "deep"));
    ASSERT_TRUE(inData.save("mySetting", Prefs{}));
    EXPECT_TRUE(fs::exists(dir / "deep" / "data" / "SaveData.json"));
}

TEST(IoDataFolder, DefaultFollowsXdgThenHome) {
    // The values are copied into strings because the pointers from getenv may not survive the
    // setenv calls below.
    std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(engine::DataFolder::defaultPath("somegame"), fs::path("/tmp/xdg/somegame"));
    // An XDG_DATA_HOME that is set but empty counts as not set.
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
