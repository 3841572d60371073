#pragma once
// The one harness of everything that runs a range on this machine: tests, benchmarks and soak
// runs. A LocalRange is a private folder that is the working directory while it lives, an
// execution name that no other test or run uses, the two configuration files, the execution
// manager and the other range peers as child processes with their output in the folder, and the
// console captured. All of it goes with the object, on every way out and in reverse order:
// captures released, peers stopped (SIGTERM, SIGKILL 3 s later), the working directory given
// back, the folder removed.
//
//   LocalRange range("Link");              // execution "Link.<suite>.<test>.<pid>.<n>"
//   range.writeConfig();                   // config.txt naming it
//   range.startManager();                  // returns once the manager announces the execution
//   const Peer& uut = range.startPeer("uutsim", {"--execution", range.execution(), "--count", "2"});
//   ConsoleCapture& console = range.captureConsole();  // std::cout into console.log
//   ... uut.waitFor("publishing"), uut.process->signal(SIGTERM), console.text() ...

#include "support/childprocess.h"
#include "support/consolecapture.h"
#include "support/folders.h"
#include "support/rangefiles.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vkrsim::test {

// "<prefix>.<test suite>.<test>.<pid>.<n>" inside a test, "<prefix>.<pid>.<n>" outside one: a
// name no other test or run uses, for executions and files alike.
std::string uniqueName(const std::string& prefix);

// Where a peer's standard error goes.
enum class ErrorOutput {
    Inherited,   // the caller's (a test's shows in its output)
    WithOutput,  // into the output log, in order with it
    OwnFile,     // into a file of its own beside the output log
};

// A range peer: a program run as a child process, its standard output in `log`.
struct Peer {
    std::string log;
    std::string errorLog;  // with ErrorOutput::OwnFile, else empty
    std::unique_ptr<ChildProcess> process;

    std::string text() const { return readFile(log); }
    std::string errorText() const { return errorLog.empty() ? std::string() : readFile(errorLog); }
    // True once `word` is in the output, false when `timeout` passed first.
    bool waitFor(const std::string& word, std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;
};

class LocalRange {
public:
    // `name` begins the execution's name and the folder's ("<tmp>/vkrsim-<name>-XXXXXX").
    explicit LocalRange(const std::string& name = "range");
    ~LocalRange();
    LocalRange(const LocalRange&) = delete;
    LocalRange& operator=(const LocalRange&) = delete;

    const std::string& execution() const { return execution_; }
    const std::string& folder() const { return folder_.path(); }
    std::string file(const std::string& name) const { return folder_.file(name); }
    // The folder stays after the range, with the peers' logs.
    void keepFolder() { folder_.keep(); }

    // config.txt naming this execution and `session`, frame origin at 0, 0, 0 (see writeConfigFile).
    void writeConfig(const std::string& session = "VKRsim", const std::string& more = {}) const;
    // SceneGeneratorconfig.xml with the sight's group and model paths.
    void writeSceneSettings(const std::string& group, const std::vector<std::string>& modelPaths = {}) const;
    // Any file of the folder, whole.
    void writeFile(const std::string& name, const std::string& text) const;

    // An execution manager for this execution; returns once it announces the execution and throws
    // (with the manager's output) when it does not within 15 s.
    Peer& startManager(const std::string& initRef = {});
    // The same for another execution name (a test of ranges kept apart).
    Peer& startManagerFor(const std::string& execution, const std::string& initRef = {});
    // `program` of <build>/bin (or the program at a path holding a '/') with exactly `arguments`,
    // in the folder. Its output goes to `<logName>.log` in the folder (default: the program's
    // name; ".2", ".3"... added when taken), standard error where `errors` says ("<logName>.err"
    // for its own file); a `logName` holding a '/' is a path used as it is (/dev/null).
    Peer& startPeer(const std::string& program, std::vector<std::string> arguments,
                    ErrorOutput errors = ErrorOutput::Inherited, const std::string& logName = {});

    // std::cout into a file of the folder until releaseConsole() or the range's end.
    ConsoleCapture& captureConsole(const std::string& logName = "console");
    // `stream` line by line into `onLine`, nothing kept.
    ConsoleCapture& captureConsole(ConsoleCapture::LineHandler onLine, std::ostream& stream = std::cout);
    // Every capture released, the latest first (the references to them end here).
    void releaseConsole();

private:
    std::string freePath(const std::string& stem, const std::string& suffix);

    TempDir folder_;  // made first, removed last
    WorkingDirectory inside_;
    std::string execution_;
    std::set<std::string> paths_;  // log files handed out
    std::vector<std::unique_ptr<Peer>> peers_;
    std::vector<std::unique_ptr<ConsoleCapture>> captures_;
};

// The lines of a text, without their line breaks.
std::vector<std::string> lines(const std::string& text);
// How often `word` occurs in `text` (overlaps counted).
int count(const std::string& text, const std::string& word);

}  // namespace vkrsim::test
