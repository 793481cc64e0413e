// Runs the real decoy executable, as a player or a bug report would: what must hold even when
// the process dies, and between two processes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Spawns decoy as a child process and judges it from outside, by its exit status, its standard
// error, its trace file and what it leaves in the data directory. The fixture gives each test a
// temporary folder; its Run starts a child and waits for it, while Start returns at once for tests
// that act on a game still running. Two fixture fields, read when a child is started, put a
// command in front of decoy or redirect its standard output, so a test sets them first. Tests that
// need a running game poll its trace for scene_loaded, then kill the process and reap it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kFlowScenes = DECOY_SOURCE_DIR "/tests/scenes/flow";

// A file that does not exist reads as an empty string, which the polling loops below rely on: they
// call this before the game has created its trace.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExecutableTest : public ::testing::Test {
protected:
    // mkdtemp fills in the X's in place, so the template has to be a writable array. The folder is
    // new for each test, so tests run side by side do not share files.
    void SetUp() override {
        char tmpl[] = "/tmp/decoy-exe-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts decoy with these arguments, its standard error into errPath.
    pid_t Start(const std::vector<std::string>& args, const std::string& errPath) {
        // The command line is built in the order wrapper, launcher, executable, arguments, so a
        // wrapper ends by running whatever follows its own words.
        std::vector<std::string> all = wrapper;
        std::istringstream launcher(DECOY_LAUNCHER); // the emulator of a cross build, or nothing
        for (std::string word; launcher >> word;)
            all.push_back(word);
        all.push_back(DECOY_EXECUTABLE);
        all.insert(all.end(), args.begin(), args.end());
        // argv points into the strings of all, so all must not change from here until the spawn.
        std::vector<char*> argv;
        argv.reserve(all.size() + 1);
        for (auto& a : all)
            argv.push_back(a.data());
        // posix_spawnp finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Opened without O_CREAT, so standardOutput has to name something that exists, such as a
        // device.
        posix_spawn_file_actions_addopen(&actions, 1, standardOutput.c_str(), O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        // The p variant searches PATH, which lets a wrapper be named plainly, as "unshare" is. The
        // child gets this process's environment.
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
        return rc == 0 ? pid : -1;
    }

    struct Result {
        int status = -1; // as waitpid gives it
        std::string err;
        // False for a process ended by a signal, whatever code is asked for, and for the initial
        // -1, so a crash or a failed start cannot pass as an exit.
        bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    };
    // Blocks until the child ends. Its standard error goes to one file that the next Run
    // truncates; a test that has another game running gives that one its own file through Start.
    Result Run(const std::vector<std::string>& args) {
        const std::string errPath = dir + "/stderr.txt";
        Result r;
        pid_t pid = Start(args, errPath);
        if (pid > 0) waitpid(pid, &r.status, 0);
        r.err = Read(errPath);
        return r;
    }

    // The stream is a temporary, so the text is flushed and the file closed when the statement
    // ends, before a child can read it. Folders in the name must exist already.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }

    std::string dir;
    // Stays set for later runs in the same test; clear it to run decoy directly again.
    std::vector<std::string> wrapper; // a command decoy runs under
    std::string standardOutput = "/dev/null";
};

// Nested(3) is "[[[]]]": well-formed JSON, so depth is the one thing a parser can object to.
std::string Nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(ExecutableTest, DeeplyNestedFilesGiveAClearShortError) {
    const std::string deep = Nested(100000); // 200 KB
    Write("empty.json", R"({"objects": []})");
    Write("build.json", R"({"scenes": ["empty.json"]})");
    struct Case {
        const char* what;
        std::string file, text;
        std::vector<std::string> extra;
        int exit;
    };
    // The extra arguments come after the common ones, so the first two cases pass --build-list a
    // second time and expect the later one to be read.
    const std::vector<Case> cases = {
        {"build list",
         "deep-build.json",
         R"({"scenes": )" + deep + "}",
         {"--build-list", dir + "/deep-build.json"},
         1},
        {"scene",
         "deep-scene.json",
         R"({"objects": )" + deep + "}",
         {"--build-list", dir + "/deep-list.json"},
         1},
        {"input script", "deep-input.json", deep, {"--input", dir + "/deep-input.json"}, 1},
        // A store that cannot be read is kept aside and the game starts from defaults.
        {"preferences", "data/prefs.json", R"({"ints": )" + deep + "}", {}, 0},
    };
    // A shallow build list that names the deep scene, so the error has to come from loading the
    // scene and not the list.
    Write("deep-list.json", R"({"scenes": ["deep-scene.json"]})");
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The preferences case puts its file inside data, so the folder is made before the file is
        // written, and emptied so that no case sees another's store.
        fs::remove_all(dir + "/data");
        fs::create_directories(dir + "/data");
        Write(c.file, c.text);
        std::vector<std::string> args = {"--headless",   "--frames",         "2", "--data-dir", dir + "/data",
                                         "--build-list", dir + "/build.json"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        Result r = Run(args);
        EXPECT_TRUE(r.exited(c.exit)) << "status " << r.status << ": " << r.err;
        // Checked for the preferences case too: starting from defaults with exit 0 must still
        // report the unreadable file.
        EXPECT_NE(r.err.find("nest deeper than 200"), std::string::npos) << r.err;
        // No message quotes the whole value.
        std::istringstream lines(r.err);
        // The files hold about 200 KB of brackets, so a message that quoted its value would be far
        // over this limit.
        for (std::string line; std::getline(lines, line);)
            EXPECT_LT(line.size(), 600u) << line.substr(0, 200);
    }
}

// The game's fixtures need nothing a test registers: a bug report runs them as they are.
TEST_F(ExecutableTest, TheGameFixturesRunInTheShippedExecutable) {
    struct Case {
        const char* fixture;
        int scene;
        const char* input;
    };
    const std::vector<Case> cases = {{"level", 0, "win.json"},     {"level", 0, "capture.json"},
                                     {"economy", 0, "input.json"}, {"player", 0, "input.json"},
                                     {"flow", 1, "input.json"},    {"flow", 1, "object-lines.json"},
                                     {"combat", 1, "input.json"},  {"tutorial", 0, "input.json"}};
    const fs::path scenes = DECOY_SOURCE_DIR "/tests/scenes";
    // Clears the data directory first, so no run continues from the progress an earlier fixture
    // saved. The trace path is shared, and no trace is read here.
    auto run = [&](const fs::path& buildList, int scene, const std::vector<std::string>& more) {
        fs::remove_all(dir + "/data");
        std::vector<std::string> args = {"--headless",          "--build-list", buildList.string(), "--scene",
                                         std::to_string(scene), "--data-dir",   dir + "/data",      "--trace",
                                         dir + "/run.trace"};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.input);
        const fs::path root = scenes / c.fixture;
        Result r =
            run(root / "build.json", c.scene, {"--input", (root / c.input).string(), "--frames", "300"});
        EXPECT_TRUE(r.exited(0)) << "status " << r.status << ": " << r.err.substr(0, 400);
        EXPECT_EQ(r.err.find("unknown component type"), std::string::npos) << r.err.substr(0, 400);
    }

    // Every input file a fixture folder holds has its case above.
    for (const auto& folder : fs::directory_iterator(scenes)) {
        if (!folder.is_directory()) continue;
        // Tells input scripts from other JSON by shape: an input script is an array at the top
        // level, while a build list is an object. With exceptions off, a file that does not parse
        // gives a discarded value, which is no array, and is skipped.
        for (const auto& file : fs::directory_iterator(folder.path())) {
            if (file.path().extension() != ".json" ||
                !nlohmann::json::parse(Read(file.path().string()), nullptr, false).is_array())
                continue;
            const std::string folderName = folder.path().filename().string();
            const std::string input = file.path().filename().string();
            // A new input file fails here until it gets a row in cases. For example
            // flow/object-lines.json is matched by the row {"flow", 1, "object-lines.json"};
            // folder and file name must both agree.
            EXPECT_TRUE(
                std::any_of(cases.begin(), cases.end(),
                            [&](const Case& c) { return c.fixture == folderName && c.input == input; }))
                << "no case runs " << folderName << "/" << input;
        }
    }

    // Every scene of every build list under tests/scenes loads with the shipped types and runs,
    // or (the checker's broken copies) stops with a clear error: never a crash.
    int scenesRun = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scenes)) {
        if (entry.path().filename() != "build.json") continue;
        const auto list = nlohmann::json::parse(Read(entry.path().string()));
        // Scenes listed in the "check" folder may also stop with exit 1. A death by signal fails
        // for them as well, since exited is then false for both codes.
        const bool broken = entry.path().parent_path().filename() == "check";
        for (std::size_t i = 0; i < list.at("scenes").size(); ++i) {
            SCOPED_TRACE(entry.path().string() + " scene " + std::to_string(i));
            Result r = run(entry.path(), static_cast<int>(i), {"--frames", "30"});
            EXPECT_TRUE(r.exited(0) || (broken && r.exited(1)))
                << "status " << r.status << ": " << r.err.substr(0, 400);
            EXPECT_EQ(r.err.find("unknown component type"), std::string::npos) << r.err.substr(0, 400);
            ++scenesRun;
        }
    }
    // Guards against a walk that finds no build lists, where the loop above would pass without
    // having run anything.
    EXPECT_GT(scenesRun, 10);
}

TEST_F(ExecutableTest, AbsurdOptionsAreRefusedWithExitTwo) {
    // Each pair is an option and its value. The message must name the option, as in "--dt: ", and
    // 1e-45 is above zero, so a test for a positive step is not enough to refuse it.
    for (auto& args : std::vector<std::vector<std::string>>{
             {"--seconds", "1e9"}, {"--seconds", "40000000"}, {"--dt", "1e-45"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        std::vector<std::string> all = {"--headless", "--data-dir", dir + "/data"};
        all.insert(all.end(), args.begin(), args.end());
        Result r = Run(all);
        EXPECT_TRUE(r.exited(2)) << "status " << r.status;
        EXPECT_NE(r.err.find(args[0] + ": "), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir + "/data")) << "a refused command line touches nothing";
    }
}

TEST_F(ExecutableTest, ASecondGameOnTheSameDataDirectoryStopsUntouched) {
    const std::string data = dir + "/data";
    const std::string trace = dir + "/first.trace";
    // The frame count is far more than the test lasts, so the game is still running until it is
    // killed below. Its trace and error files are its own, apart from the second game's.
    pid_t first = Start({"--headless", "--build-list", kFlowScenes + "/build.json", "--scene", "1",
                         "--frames", "100000000", "--data-dir", data, "--trace", trace},
                        dir + "/first.err");
    ASSERT_GT(first, 0);
    // The first game holds the directory once its scene is loaded.
    for (int i = 0; i < 2000 && Read(trace).find("scene_loaded") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(Read(trace).find("scene_loaded"), std::string::npos) << Read(dir + "/first.err");

    const auto before = fs::directory_iterator(data);
    std::vector<std::string> namesBefore;
    for (auto& e : before)
        namesBefore.push_back(e.path().filename().string());
    Result second = Run({"--headless", "--build-list", kFlowScenes + "/build.json", "--scene", "1",
                         "--frames", "10", "--data-dir", data, "--trace", dir + "/second.trace"});
    EXPECT_TRUE(second.exited(1)) << "status " << second.status;
    EXPECT_NE(second.err.find("the data directory '" + data + "' is in use by another game"),
              std::string::npos)
        << second.err;
    std::vector<std::string> namesAfter;
    for (auto& e : fs::directory_iterator(data))
        namesAfter.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so both lists are sorted before they are compared.
    // Names are compared and not contents, as the first game is still running and may write.
    std::sort(namesBefore.begin(), namesBefore.end());
    std::sort(namesAfter.begin(), namesAfter.end());
    EXPECT_EQ(namesAfter, namesBefore);

    // However the first game ends, the lock goes with it.
    kill(first, SIGKILL);
    int status = 0;
    // Returns once the process is really gone. Without it the third game could start while the
    // first still held the lock.
    waitpid(first, &status, 0);
    Result third = Run({"--headless", "--build-list", kFlowScenes + "/build.json", "--scene", "1", "--frames",
                        "10", "--data-dir", data});
    EXPECT_TRUE(third.exited(0)) << "status " << third.status << ": " << third.err;
}

// A mount namespace of the test's own, with data made read-only there: the file system says
// "Read-only file system" as a write-protected card or a read-only mount does.
const char* const kReadOnly =
    "d=$1; shift; mount --bind \"$d\" \"$d\" && mount -o remount,bind,ro \"$d\" || exit 77; exec \"$@\"";

TEST_F(ExecutableTest, AReadOnlyDataDirectoryPlaysWithoutSavingAndSaysSoOnce) {
    const std::string data = dir + "/data";
    // A trial of the same script on the temporary folder, with "true" in place of the game. A
    // missing unshare, a refused namespace or a failed mount (exit 77) all give a nonzero status.
    // The script has no single quotes, so it can stand between them here.
    if (std::system(("unshare -rm sh -c '" + std::string(kReadOnly) + "' sh " + dir + " true").c_str()) != 0)
        GTEST_SKIP() << "no mount namespace to make a read-only directory in";
    const std::vector<std::string> play = {"--headless",
                                           "--build-list",
                                           kFlowScenes + "/build.json",
                                           "--scene",
                                           "1",
                                           "--frames",
                                           "60",
                                           "--data-dir",
                                           data,
                                           "--input",
                                           kFlowScenes + "/input.json"};
    // With no lock file the game would have to create one, which the read-only mount refuses; with
    // one there, it meets the refusal on an existing file. Both must end the same way.
    for (bool lockFileThere : {true, false}) {
        SCOPED_TRACE(lockFileThere ? "the lock file is there" : "no lock file");
        fs::remove_all(data);
        // The second pass would otherwise still have the read-only wrapper, and this run has to
        // write the store.
        wrapper.clear();
        ASSERT_TRUE(Run(play).exited(0)); // some progress in the store
        if (!lockFileThere) fs::remove(data + "/decoy.lock");
        // Maps file names to contents, so the comparison at the end catches a changed byte as well
        // as an added or missing file.
        std::map<std::string, std::string> before;
        for (auto& e : fs::directory_iterator(data))
            before[e.path().filename().string()] = Read(e.path().string());
        ASSERT_TRUE(before.count("prefs.json"));

        // After "sh -c script", the next word is the script's $0 and data is its $1; shift drops
        // it, and exec runs the rest, which is decoy's command line. The mount exists in the
        // child's namespace alone, so the test can still clear the folder afterwards.
        wrapper = {"unshare", "-rm", "sh", "-c", kReadOnly, "sh", data};
        std::vector<std::string> args = play;
        // The trace lies beside the data directory and not in it, so it stays writable.
        args.insert(args.end(), {"--trace", dir + "/run.trace"});
        Result r = Run(args);
        EXPECT_TRUE(r.exited(0)) << "status " << r.status << ": " << r.err;
        const std::string line =
            "[error] data directory: '" + data + "' cannot be written; playing without saving progress\n";
        // Position 0 means that nothing was printed before this line.
        EXPECT_EQ(r.err.find(line), 0u) << r.err;
        // Searching from 1 steps over the "[error]" at position 0, so a hit would be a second
        // error.
        EXPECT_EQ(r.err.find("[error]", 1), std::string::npos) << "one line says it all: " << r.err;
        // The progress was read: the run ends on the stored values, played on as before.
        const std::string trace = Read(dir + "/run.trace");
        EXPECT_NE(
            trace.find("\"level\":\"error\",\"text\":\"data directory: '" + data + "' cannot be written"),
            std::string::npos)
            << trace.substr(0, 300);
        // The value comes from the store saved by the first, writable run, so it shows that
        // reading still works when writing does not.
        EXPECT_NE(trace.find(R"("ints":{"CurrentLevel":2})"), std::string::npos) << trace.substr(0, 300);
        // The save on exit is still tried and recorded as failed, yet the exit code stays 0.
        EXPECT_NE(trace.find(R"("type":"pref_flush","reason":"exit","ok":false)"), std::string::npos);
        std::map<std::string, std::string> after;
        for (auto& e : fs::directory_iterator(data))
            after[e.path().filename().string()] = Read(e.path().string());
        EXPECT_EQ(after, before) << "the directory was written";
    }
}

TEST_F(ExecutableTest, ATraceThatCannotBeWrittenFailsTheRun) {
    struct Case {
        const char* trace;
        const char* out; // standard output
        std::string error;
    };
    // On Linux /dev/full opens normally but fails writes with "No space left on device", so the
    // error shows up while writing and not when the trace is opened. A trace of "-" goes to
    // standard output, which the second case therefore points at /dev/full.
    for (const Case& c :
         {Case{"/dev/full", "/dev/null", "cannot write the trace file '/dev/full': No space left on device"},
          Case{"-", "/dev/full", "cannot write the trace to standard output: No space left on device"}}) {
        SCOPED_TRACE(std::string(c.trace) + " > " + c.out);
        standardOutput = c.out;
        Result r = Run({"--headless", "--build-list", kFlowScenes + "/build.json", "--scene", "1", "--frames",
                        "10", "--data-dir", dir + "/data", "--trace", c.trace});
        EXPECT_TRUE(r.exited(1)) << "status " << r.status << ": " << r.err;
        EXPECT_NE(r.err.find("[error] " + c.error), std::string::npos) << r.err;
    }
}

TEST_F(ExecutableTest, TheTraceWrittenBeforeAKillIsOnDisk) {
    const std::string trace = dir + "/run.trace";
    pid_t pid = Start({"--headless", "--build-list", kFlowScenes + "/build.json", "--scene", "1", "--frames",
                       "100000000", "--data-dir", dir + "/data", "--trace", trace},
                      dir + "/run.err");
    ASSERT_GT(pid, 0);
    // The first lines are far fewer than a write buffer holds: they show only if each is written.
    for (int i = 0; i < 2000 && Read(trace).find("scene_loaded") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The game gets no chance to flush, so what the file holds now is what had already left its
    // own buffers.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string text = Read(trace);
    EXPECT_NE(text.find(R"("type":"scene_loaded","index":1)"), std::string::npos) << text.substr(0, 300);
}

TEST_F(ExecutableTest, TheStoreFileIsThereAtEveryInstantOfASave) {
    const std::string data = dir + "/data";
    fs::create_directories(data);
    // Every frame reloads the level; leaving it writes the player's values, so every scene load
    // saves the store.
    std::string input = "[";
    constexpr int kFrames = 400;
    // Builds one array entry for each frame from 1 to 400, with a comma before all but the first:
    // {"frame": 1, ...},{"frame": 2, ...}.
    for (int f = 1; f <= kFrames; ++f)
        input +=
            std::string(f > 1 ? "," : "") + R"({"frame": )" + std::to_string(f) +
            R"(, "call": {"object": "GameManager", "component": "GameManager", "method": "LoadScene", "arg": 1}})";
    Write("reload.json", input + "]");
    const std::vector<std::string> args = {"--headless",
                                           "--build-list",
                                           kFlowScenes + "/build.json",
                                           "--scene",
                                           "1",
                                           "--frames",
                                           std::to_string(kFrames),
                                           "--data-dir",
                                           data,
                                           "--input",
                                           dir + "/reload.json",
                                           "--trace",
                                           dir + "/run.trace"};
    // Without an existing prefs.json, the watched run's first save would have nothing to move away
    // or delete.
    ASSERT_TRUE(Run(args).exited(0)); // the first run creates the file

    // The kernel reports every rename and removal in the directory, however brief.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Both events report a name leaving the directory. Renaming a temporary file over prefs.json
    // reports the temporary's name as moved, not prefs.json, so replacing the file that way is not
    // counted.
    ASSERT_GE(inotify_add_watch(watch, data.c_str(), IN_MOVED_FROM | IN_DELETE), 0);
    // The kernel queues the events while the game runs; they are read after it has ended.
    Result r = Run(args);
    EXPECT_TRUE(r.exited(0)) << r.err;
    int gone = 0;
    alignas(inotify_event) char buf[65536];
    // The descriptor is non-blocking, so once the queue is empty read returns -1 and the loop ends
    // instead of waiting.
    for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;) {
        for (char* p = buf; p < buf + n;) {
            auto* e = reinterpret_cast<inotify_event*>(p);
            // len counts the name with its padding of null bytes and is 0 when there is no name;
            // building a string stops at the first null.
            if (e->len > 0 && std::string(e->name) == "prefs.json") ++gone;
            // Events vary in size: the fixed header is followed by len bytes of name.
            p += sizeof(inotify_event) + e->len;
        }
    }
    close(watch);
    const std::string trace = Read(dir + "/run.trace");
    int saves = 0;
    // Counts successful saves made on a scene load; at moves on by one after a hit, so the same
    // entry is not found twice.
    for (std::size_t at = 0; (at = trace.find(R"("reason":"scene_load","ok":true)", at)) != std::string::npos;
         ++at)
        ++saves;
    // At least 200 of the 400 frames must have saved, or a count of zero disappearances would
    // prove little.
    EXPECT_GE(saves, kFrames / 2) << "the run saved too seldom to show anything";
    EXPECT_EQ(gone, 0) << "prefs.json was renamed away or removed " << gone << " times";
}

} // namespace

// Info lines (the game writes many a frame) go to the trace; standard error has errors only,
// unless --verbose asks for the rest.
TEST_F(ExecutableTest, StandardErrorShowsErrorsOnlyUnlessVerbose) {
    // An entry that is bound to fail, so that the quiet run has an error to show as well as info
    // lines to hold back.
    Write("input.json", R"([{"frame": 5, "click": "NoSuchButton"}])");
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        fs::remove_all(dir + "/data");
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         "40",
                                         "--data-dir",
                                         dir + "/data",
                                         "--build-list",
                                         DECOY_SOURCE_DIR "/assets/build.json",
                                         "--input",
                                         dir + "/input.json",
                                         "--trace",
                                         dir + "/run.trace"};
        if (verbose) args.push_back("--verbose");
        Result r = Run(args);
        EXPECT_TRUE(r.exited(1)) << r.err; // the entry naming no object fails the run
        EXPECT_NE(r.err.find("[error] input entry 0: no object named 'NoSuchButton'"), std::string::npos)
            << r.err;
        // Compares two booleans, so it checks both ways: no info line in the quiet run, and at
        // least one in the verbose run.
        EXPECT_EQ(r.err.find("[info] ") != std::string::npos, verbose) << r.err;
        // Holds in both passes: --verbose changes what standard error shows, while the trace has
        // the info lines either way.
        EXPECT_NE(Read(dir + "/run.trace").find(R"("level":"info")"), std::string::npos);
    }
}
