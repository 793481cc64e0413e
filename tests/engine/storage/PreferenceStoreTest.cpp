/*
 * Runs the preference store against real files in a temporary directory and checks what a later
 * start reads back. The coin count mostly serves as a generation number: helpers save rising
 * values, a test interrupts the save, kills the process or damages a file, and a new store then
 * shows which generation survived. A hook on the save steps and a replaceable hard-link function
 * bring about the failures. That function and the bound preferences are global and outlast a test,
 * so they must be reset. The last tests cover saving at scene loads and the plain data files.
 */
#include "engine/storage/PreferenceStore.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file system without hard links, as the browser's and a FAT card's: link() answers this.
int gLinkError = 0;
// It has the parameters of link(), which leave no room for the error to report, so that comes
// through gLinkError.
int RefuseLink(const char*, const char*) {
    errno = gLinkError;
    return -1;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/decoy-prefs-XXXXXX";
        // mkdtemp writes the final name over the X's, so the template must be a writable array and
        // not a pointer to a literal.
        dir = mkdtemp(tmpl);
        file = dir + "/prefs.json";
    }
    void TearDown() override {
        // Without this reset, a test that refused hard links would pass the refusal on to the
        // tests after it.
        SetHardLinkFunction(nullptr);
        fs::remove_all(dir);
    }
    static void RefuseHardLinks(int error) {
        gLinkError = error;
        SetHardLinkFunction(RefuseLink);
    }

    // A store on disk holding coins = n and a float, saved twice so a backup exists.
    void SaveGenerations(int first, int last) {
        // Loading first makes the new saves follow on from what is on disk. Each pass is one save,
        // so in an empty directory (1, 2) leaves 2 in the store file and 1 in the backup.
        PreferenceStore s(file);
        s.Load();
        for (int n = first; n <= last; ++n) {
            s.SetInt("TotalCoins", n);
            s.SetFloat("MoveSpeed_value", 0.5f * n);
            ASSERT_TRUE(s.Save());
        }
    }
    // A new store is used each time, so the answer comes from disk and not from memory. The result
    // of Load is ignored: -1 means that no coins were found, which the usual default of 0 would
    // not tell apart from a saved zero.
    int LoadCoins() {
        PreferenceStore s(file);
        s.Load();
        return s.GetInt("TotalCoins", -1);
    }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // The marker keeps a missing file distinct from an empty one.
    static std::string Read(const std::string& path) {
        return DataFiles::ReadText(path).value_or("<missing>");
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        // Directory iteration has no set order, so the names are sorted to compare with a fixed
        // list.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string dir, file;
};

TEST_F(PreferenceStoreTest, ValuesSurviveASaveAndReload) {
    {
        PreferenceStore s(file);
        EXPECT_FALSE(s.Load()); // fresh installation
        EXPECT_EQ(s.GetInt("TotalCoins"), 0);
        EXPECT_EQ(s.GetInt("upgrd_MoveSpeed_Cost", 25), 25);
        EXPECT_FALSE(s.HasKey("upgrd_MoveSpeed_Cost")); // a read writes nothing
        s.SetInt("TotalCoins", -5);
        s.SetInt("Big", 2147483647);
        s.SetFloat("MoveSpeed_value", 0.1f);
        // JSON has no number for infinity, so the store must bring it back by a form of its own.
        s.SetFloat("Huge", std::numeric_limits<float>::infinity());
        s.SetInt("Gone", 1);
        s.DeleteKey("Gone");
        EXPECT_EQ(s.GetFloat("TotalCoins", 7), 7); // wrong kind reads as the default
        ASSERT_TRUE(s.Save());
    }
    PreferenceStore s(file);
    ASSERT_TRUE(s.Load());
    EXPECT_EQ(s.GetInt("TotalCoins"), -5);
    EXPECT_EQ(s.GetInt("Big"), 2147483647);
    EXPECT_EQ(s.GetFloat("MoveSpeed_value"), 0.1f); // bit for bit
    EXPECT_EQ(s.GetFloat("Huge"), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(s.HasKey("Gone"));
}

TEST_F(PreferenceStoreTest, InterruptedSaveLeavesTheFileInPlaceAndItsCompleteStateLoads) {
    // Each step is tried with and without hard links. Every run starts from coins 1 in the file
    // and 0 in the backup, then breaks off the save of 2.
    struct Case {
        SaveStep step;
        int expected; // coins that load afterwards: the newest complete state
    };
    // Once the temporary file is complete, the next start finishes the save; where there are no
    // hard links the backup is a copy, and it must not look newer than the save it precedes.
    for (bool hardLinks : {true, false})
        for (Case c : {Case{SaveStep::Written, 2}, Case{SaveStep::Synced, 2}, Case{SaveStep::BackedUp, 2},
                       Case{SaveStep::Renamed, 2}}) {
            SCOPED_TRACE(std::string(SaveStepName(c.step)) + (hardLinks ? "" : ", no hard links"));
            if (hardLinks)
                SetHardLinkFunction(nullptr);
            else
                RefuseHardLinks(EMLINK);
            // Files left by the previous case would otherwise decide what loads in this one.
            fs::remove_all(dir);
            fs::create_directory(dir);
            SaveGenerations(0, 1);
            {
                LogCapture log;
                PreferenceStore s(file);
                ASSERT_TRUE(s.Load());
                s.SetInt("TotalCoins", 2);
                s.SetSaveStepHook([&](SaveStep st) {
                    // Past the clock's granularity: a backup written after the new file looks newer.
                    if (st == SaveStep::Synced) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    // Returning false breaks off the save at the chosen step; the steps before it
                    // run as usual.
                    return st != c.step;
                });
                EXPECT_FALSE(s.Save());
                EXPECT_TRUE(s.changed()); // still pending: the next save writes it
                EXPECT_EQ(log.Errors(), 1);
                EXPECT_TRUE(fs::exists(file)) << "no store file at this instant";
                // A second store opens the same path while the first still has its change pending,
                // as a new start would after the interruption.
                EXPECT_EQ(PreferenceStore(file).Load(), true);
            }
            EXPECT_EQ(LoadCoins(), c.expected);
            // The next save after the interrupted one completes and keeps a good backup.
            SaveGenerations(3, 3);
            EXPECT_EQ(LoadCoins(), 3);
            fs::remove(file);
            // The save of 3 turned the file holding 2 into the backup, so 2 loads once the store
            // file is gone.
            EXPECT_EQ(LoadCoins(), c.expected); // now the backup
        }
}

TEST_F(PreferenceStoreTest, WithoutHardLinksEverySaveKeepsACopyAsTheBackup) {
    struct Case {
        const char* what;
        int error;
        bool saves; // a file system without hard links, or a real failure
    };
    // The first five errors mean that links are not to be had here, and a copy takes their place.
    // EIO is a real failure, so the save must give up rather than go on without a backup.
    const std::vector<Case> cases = {{"EMLINK (the browser's file system)", EMLINK, true},
                                     {"EPERM (FAT)", EPERM, true},
                                     {"ENOTSUP", ENOTSUP, true},
                                     {"EXDEV", EXDEV, true},
                                     {"ENOSYS", ENOSYS, true},
                                     {"EIO", EIO, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        // The previous case left the refusal installed; the first generation is saved with real
        // links before it is set again.
        SetHardLinkFunction(nullptr);
        SaveGenerations(1, 1);
        RefuseHardLinks(c.error);
        LogCapture log;
        PreferenceStore s(file);
        ASSERT_TRUE(s.Load());
        // Returning true lets the save go on, so this only watches: at no reported step may the
        // store file be absent, even though the backup is made by copying.
        s.SetSaveStepHook([&](SaveStep step) {
            EXPECT_TRUE(fs::exists(file)) << "no store file after the " << SaveStepName(step);
            return true;
        });
        for (int n = 2; n <= 4; ++n) {
            s.SetInt("TotalCoins", n);
            EXPECT_EQ(s.Save(), c.saves) << "save " << n;
        }
        if (!c.saves) {
            // One error for each of the three saves tried.
            ASSERT_EQ(log.Errors(), 3);
            EXPECT_NE(log.lines()[0].text.find("cannot keep the backup '" + file + ".bak'"),
                      std::string::npos)
                << log.lines()[0].text;
            EXPECT_EQ(LoadCoins(), 1); // what was saved stays
            continue;
        }
        EXPECT_EQ(log.Errors(), 0);
        EXPECT_EQ(LoadCoins(), 4);
        // The exact list also shows that no temporary file is left behind.
        EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json", "prefs.json.bak"}));
        fs::remove(file);
        EXPECT_EQ(LoadCoins(), 3); // the backup is the save before
    }
}

TEST_F(PreferenceStoreTest, ATornOrOlderTemporaryFileIsLeftAlone) {
    SaveGenerations(1, 2);
    const std::string tmp = file + ".tmp";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"torn",
         [&] {
             // Thirty characters are only the beginning of the text, as after a write that was cut
             // short.
             Write(tmp, PreferenceStore::Serialize(PreferenceStore::Values{{"TotalCoins", 9}}).substr(0, 30));
         }},
        {"bad checksum",
         [&] {
             std::string t = PreferenceStore::Serialize(PreferenceStore::Values{{"TotalCoins", 9}});
             // The 15 characters are the key, its quotes, the colon, one space and the digit. The
             // text stays well formed and keeps its length, so only the checksum can tell that 9
             // became 8. If the serialized spacing changes, find fails and replace throws.
             Write(tmp, t.replace(t.find("\"TotalCoins\": 9"), 15, "\"TotalCoins\": 8"));
         }},
        {"older than the store",
         [&] {
             Write(tmp, PreferenceStore::Serialize(PreferenceStore::Values{{"TotalCoins", 9}}));
             // This file is complete and valid, so its age alone must keep the 9 from loading.
             fs::last_write_time(tmp, fs::last_write_time(file) - std::chrono::seconds(10));
         }},
    };
    // The cases share one directory: each writes over the temporary file that the one before left
    // there.
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        LogCapture log;
        EXPECT_EQ(LoadCoins(), 2);
        EXPECT_EQ(log.Errors(), 0);
        EXPECT_TRUE(fs::exists(tmp)); // only the next save replaces it
    }
}

TEST_F(PreferenceStoreTest, KilledMidSaveLoadsACompleteState) {
    // The child reports each finished save through the pipe, so the parent knows which generation
    // must have survived the kill.
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipefd[0]);
        PreferenceStore s(file);
        // The child leaves this loop only by a kill or by _exit, which skips the fixture's
        // cleanup; running that here would remove the directory the parent still needs.
        for (int n = 1;; ++n) {
            s.SetInt("TotalCoins", n);
            // All 300 keys carry the same number as the coins, so a file mixing two saves would
            // show.
            for (int k = 0; k < 300; ++k)
                s.SetInt(std::string("k").append(std::to_string(k)),
                         n); // "k" + ...: false -Wrestrict, GCC 12 -O3
            if (!s.Save()) _exit(1);
            // The number is sent only after Save has succeeded, so whatever the parent reads is
            // already stored.
            if (write(pipefd[1], &n, sizeof n) != sizeof n) _exit(1);
        }
    }
    // While the parent held its own write end open, the reading loop after the kill would never
    // see the end of the pipe.
    close(pipefd[1]);
    int last = 0, n = 0;
    // Forty finished saves make sure the child is well into its loop when it is killed.
    while (last < 40 && read(pipefd[0], &n, sizeof n) == sizeof n)
        last = n;
    kill(pid, SIGKILL);
    // The child may have got further before the kill took effect. If last is 40 and the pipe still
    // holds 41 and 42, last must become 42 for the comparison below.
    while (read(pipefd[0], &n, sizeof n) == sizeof n)
        last = n;
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit would mean that a save or a report had failed in the child.
    ASSERT_TRUE(WIFSIGNALED(status));

    PreferenceStore s(file);
    ASSERT_TRUE(s.Load());
    const int coins = s.GetInt("TotalCoins");
    // The save after the last reported one may have been completed before its number was sent:
    // after a report of 42, both 42 and 43 are right.
    EXPECT_TRUE(coins == last || coins == last + 1) << coins << " vs last flushed " << last;
    for (int k = 0; k < 300; ++k)
        ASSERT_EQ(s.GetInt("k" + std::to_string(k)), coins) << "mixed state";
}

TEST_F(PreferenceStoreTest, DamagedFileIsKeptAsideAndTheBackupLoads) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"torn", [](const std::string& t) { return t.substr(0, t.size() / 2); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"bad checksum",
         [](const std::string& t) {
             std::string d = t;
             // Same length and still well formed, so only the checksum gives the change away.
             d.replace(d.find("\"TotalCoins\": 2"), 15, "\"TotalCoins\": 9");
             return d;
         }},
        {"not a store", [](const std::string&) { return std::string("[1, 2, 3]"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        // Leaves 2 in the file about to be damaged and 1 in the backup, so the value loaded tells
        // which was used.
        SaveGenerations(1, 2);
        const std::string damaged = c.damage(Read(file));
        Write(file, damaged);
        {
            LogCapture log;
            EXPECT_EQ(LoadCoins(), 1); // the backup
            ASSERT_EQ(log.Errors(), 1);
            EXPECT_NE(log.lines()[0].text.find(file), std::string::npos) << log.lines()[0].text;
        }
        EXPECT_EQ(Read(file + ".damaged-1"), damaged); // kept, byte for byte
        // Saving afterwards neither touches the kept file nor replaces the good backup with it.
        SaveGenerations(5, 5);
        EXPECT_EQ(Read(file + ".damaged-1"), damaged);
        EXPECT_EQ(LoadCoins(), 5);
        fs::remove(file);
        // Still the generation from before the damage, so the backup outlived both the recovery
        // and a further save.
        EXPECT_EQ(LoadCoins(), 1);
    }
}

TEST_F(PreferenceStoreTest, UnreadableFileWithoutBackupStartsFromDefaults) {
    fs::create_directory(file); // cannot be read as a file at all
    LogCapture log;
    PreferenceStore s(file);
    EXPECT_FALSE(s.Load());
    EXPECT_EQ(s.GetInt("TotalCoins"), 0);
    EXPECT_EQ(log.Errors(), 2); // the file, and the start from defaults
    EXPECT_NE(log.lines()[0].text.find(file), std::string::npos);
    // The directory itself was moved aside, which frees the name for the save below to create a
    // proper file.
    EXPECT_EQ(Files(), (std::vector<std::string>{"prefs.json.damaged-1"}));
    s.SetInt("TotalCoins", 3);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(LoadCoins(), 3);
}

TEST_F(PreferenceStoreTest, TracesWritesAndFlushesAndSavesAtSceneLoads) {
    std::vector<std::string> events;
    // Flattens each event to its type followed by key=value pairs, so the whole sequence can be
    // compared as text.
    int sink = Trace::AddSink([&](std::string_view type, const TraceFields& f) {
        std::string line(type);
        for (auto& [k, v] : f) {
            line += " " + k + "=";
            std::visit(
                [&](auto&& x) {
                    using X = std::decay_t<decltype(x)>;
                    // The branches are chosen at compile time because std::to_string accepts
                    // neither a string nor monostate. It prints floats with six decimals, hence
                    // 0.500000 below.
                    if constexpr (std::is_same_v<X, std::string>)
                        line += x;
                    else if constexpr (std::is_same_v<X, std::monostate>)
                        line += "null";
                    else
                        line += std::to_string(x);
                },
                v);
        }
        events.push_back(line);
    });
    World world;
    world.SetSceneLoader([](World&, Scene&, int) { return true; }, 1);
    {
        PreferenceStore s(file);
        // Nothing in this test calls Save, so whatever reaches the disk was written by a scene
        // load.
        s.AttachTo(world);
        Preferences::Bind(&s);
        Preferences::SetInt("CurrentLevel", 1);
        Preferences::SetFloat("MoveSpeed_value", 0.5f);
        world.LoadSceneNow(0); // saves the pending writes
        world.LoadSceneNow(0); // nothing pending: no save
        // Preferences holds a pointer to the store, which must be cleared before the block ends
        // and destroys it.
        Preferences::Bind(nullptr);
    }
    world.LoadSceneNow(0); // detached with the store's end
    // The sink refers to the local events list, so it must not outlive this test.
    Trace::RemoveSink(sink);
    EXPECT_EQ(events, (std::vector<std::string>{"pref_set key=CurrentLevel int=1",
                                                "pref_set key=MoveSpeed_value float=0.500000",
                                                "pref_flush reason=scene_load ok=1"}));
    // The file exists but was never given coins, so the default comes back.
    EXPECT_EQ(LoadCoins(), -1);
    PreferenceStore s(file);
    s.Load();
    EXPECT_EQ(s.GetInt("CurrentLevel"), 1);
}

TEST_F(PreferenceStoreTest, DataFilesWritesAndReadsWholeFilesAndPrettyJson) {
    char tmpl[] = "/tmp/decoy-data-XXXXXX";
    // Neither nested level exists yet, so EnsureDirectory has to create both. This dir hides the
    // fixture's own.
    std::string dir = std::string(mkdtemp(tmpl)) + "/nested/decoy";
    std::string error;
    ASSERT_TRUE(DataFiles::EnsureDirectory(dir, error)) << error;
    const std::string path = dir + "/playerData.json";
    EXPECT_FALSE(DataFiles::ReadText(path)); // missing is not an error
    nlohmann::ordered_json data = {{"moveSpeed", {{"minValue", 3.5}, {"maxValue", 7}}}};
    ASSERT_TRUE(DataFiles::WriteJson(path, data)); // keys in the order given
    EXPECT_EQ(*DataFiles::ReadText(path),
              "{\n    \"moveSpeed\": {\n        \"minValue\": 3.5,\n        \"maxValue\": 7\n    }\n}");
    EXPECT_EQ((*DataFiles::ReadJson(path))["moveSpeed"]["maxValue"], 7);
    // Two steps up from nested/decoy is the directory mkdtemp made, which TearDown knows nothing
    // of.
    fs::remove_all(fs::path(dir).parent_path().parent_path());

    setenv("XDG_DATA_HOME", "/x/data", 1);
    EXPECT_EQ(DataFiles::DefaultDirectory(), "/x/data/decoy");
    // With this variable gone, the path has to be built from HOME instead.
    unsetenv("XDG_DATA_HOME");
    // Copied into a string because the setenv below may invalidate the pointer; the test for null
    // is needed since a string cannot be built from one.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(DataFiles::DefaultDirectory(), "/home/p/.local/share/decoy");
    setenv("HOME", home.c_str(), 1);
}

} // namespace
