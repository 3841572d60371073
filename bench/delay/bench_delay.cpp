// Transport delay: from the operator's hand on the pan knob to the first frame of the sight window
// whose panel shows the turned view, over the real chain in one run: the control dialog with its
// knob driven by synthetic mouse events as an operator's drag, the session thread following
// uutsim's Platform and publishing the VKRsim object, scenegen as its own process, the multicast
// group, and the sight window. scenegen runs with --trace: each picture carries its serial as a
// marker, which the sight window's frames are read back for, and a line of its times.
// Per move: input to commit (seen by a subscriber in this process), commit to the render start of
// the picture shown, render and encode, send to arrival on the group, arrival to the swap of the
// frame. And the eye, in 10 s of steady flight before the moves and during them: its largest
// step between pictures over the mean step, its distance from the true track.
// Run inside the private network with a display:
//   scripts/isolated scripts/with-display build/bin/bench_delay [MOVES [RATE...]]   (200; 30 60)

#include "bench/delay/chainmatch.h"
#include "bench/delay/watchers.h"
#include "bench/support/benchtools.h"
#include "console/knobgeometry.h"
#include "console/resourceids.h"
#include "console/vkrsimdlg.h"
#include "console/workerlauncher.h"
#include "desktop/messagebox.h"
#include "rangelink/sessionthread.h"
#include "sightview/sightobjects.h"
#include "sightview/sightviewthread.h"
#include "sightview/snapimage.h"
#include "stateblock/stateblock.h"
#include "support/localrange.h"
#include "tools/scenegen/sender.h"
#include "tools/scenegen/trace.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace delaybench;
using vkrsim::test::LocalRange;

namespace {

const char* const kGroup = "239.255.42.61";
constexpr int kSteadySeconds = 10;

void answerAtOnce(const desktop::MessageBoxRequest& request)
{
    if (request.caption == "Error!")
        std::cerr << "bench_delay - error box: " << request.text << std::endl;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    in >> one >> five >> fifteen;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f, %.2f, %.2f", one, five, fifteen);
    return text;
}

std::vector<Picture> readTrace(const std::string& path, const std::vector<Arrival>& arrivals)
{
    std::vector<Picture> pictures;
    std::ifstream in(path);
    std::string line;
    std::size_t next = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Picture p;
        double elevation = 0;
        fields >> p.serial >> p.viewArrived >> p.renderStart >> p.renderEnd >> p.encodeEnd >> p.sent >> p.bytes >>
            p.eye[0] >> p.eye[1] >> p.eye[2] >> p.heading >> elevation;
        if (!fields)
            continue;
        // Datagrams arrive in the order they were sent; a size that differs means one was missed.
        for (std::size_t k = next; k < arrivals.size() && k < next + 4; ++k) {
            if (arrivals[k].bytes == p.bytes) {
                p.arrived = arrivals[k].arrived;
                next = k + 1;
                break;
            }
        }
        pictures.push_back(p);
    }
    return pictures;
}

// Values kept in order as they come, so percentiles need no copy.
struct Figures {
    std::vector<double> values;
    void add(double v) { values.insert(std::upper_bound(values.begin(), values.end(), v), v); }
    double at(double p) const
    {
        return values.empty() ? 0.0
                              : values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
    }
};

void printRun(int rate, const MatchResult& r, const std::vector<Picture>& pictures, const std::vector<Frame>& frames,
              const std::vector<TrackSample>& track, std::int64_t steadyFrom, std::int64_t movesFrom, double seconds, const std::string& loadBefore,
              const std::string& loadAfter)
{
    Figures total, commit, render, encode, receipt, frame;
    int lost = 0;
    for (const MoveDelay& d : r.delays) {
        total.add(d.total);
        commit.add(d.toCommit);
        render.add(d.toRenderStart);
        encode.add(d.renderEncode);
        receipt.add(d.toReceipt);
        frame.add(d.toFrame);
        lost += d.firstLost;
    }
    std::printf("\n%d pictures/s: %zu moves measured (load average %s before, %s after)\n", rate, r.delays.size(),
                loadBefore.c_str(), loadAfter.c_str());
    if (r.noCommit || r.noPicture || r.notShown)
        std::printf("  not measured: %d without a commit seen, %d without a picture, %d not shown before the next move\n",
                    r.noCommit, r.noPicture, r.notShown);
    std::printf("  input to frame: median %.1f ms, p90 %.1f, p99 %.1f, max %.1f\n", total.at(0.5), total.at(0.9),
                total.at(0.99), total.at(1.0));
    std::printf("  %-36s %8s %8s %8s\n", "stage", "median", "p90", "p99");
    const std::pair<const char*, const Figures*> stages[] = {
        {"input to commit", &commit},           {"commit to render start", &render},
        {"render and encode (to send)", &encode}, {"send to receipt", &receipt},
        {"receipt to frame", &frame}};
    for (const auto& [name, f] : stages)
        std::printf("  %-36s %8.2f %8.2f %8.2f\n", name, f->at(0.5), f->at(0.9), f->at(0.99));
    const double work = encode.at(0.5) + receipt.at(0.5) + frame.at(0.5);
    std::printf("  reference, the chain's own work (render and encode, send to receipt, receipt to frame): %.1f ms;"
                " median delay over it %.2f\n",
                work, work > 0 ? total.at(0.5) / work : 0.0);
    std::printf("  first picture of the new view missed by the sight: %d of %zu moves\n", lost, r.delays.size());
    int marked = 0;
    for (const Frame& f : frames)
        marked += f.marker >= 0;
    std::printf("  %.1f pictures/s sent, %.1f frames/s drawn (%d with a marker read)\n",
                static_cast<double>(pictures.size()) / seconds, static_cast<double>(frames.size()) / seconds, marked);
    // The eye in steady flight (the seconds before the moves, scenegen following the view by then)
    // and while the operator turns the sight.
    const auto eye = [&](const char* when, std::int64_t from, std::int64_t to) {
        std::vector<Picture> part;
        for (const Picture& p : pictures)
            if (p.renderStart >= from && p.renderStart < to)
                part.push_back(p);
        const auto ratio = stepRatio(part);
        Figures errors;
        for (double e : eyeErrors(part, track))
            errors.add(e);
        std::printf("  eye %s: largest step over mean step %.2f (%zu pictures); off the true track median %.2f m, "
                    "p99 %.2f m, max %.2f m\n",
                    when, ratio.value_or(0.0), part.size(), errors.at(0.5), errors.at(0.99), errors.at(1.0));
    };
    eye("in steady flight", steadyFrom, movesFrom);
    eye("during the moves", movesFrom, std::numeric_limits<std::int64_t>::max());
}

// Operator's drag on the knob: presses on the dot, moves along the rim, lets go now and then.
class Operator {
public:
    explicit Operator(QWidget& knob) : knob_(knob), random_(24) {}

    QPoint rimPoint(int degrees) const
    {
        auto& k = static_cast<KbutsliderCtrl&>(knob_);
        return console::ValueToPoint(degrees, 0, 359, k.center(), k.radius());
    }

    void grip()
    {
        QTest::mousePress(&knob_, Qt::LeftButton, {}, rimPoint(stateBlock.panDegrees));
        held_ = true;
    }
    void letGo()
    {
        if (held_)
            QTest::mouseRelease(&knob_, Qt::LeftButton, {}, rimPoint(stateBlock.panDegrees));
        held_ = false;
    }

    // One move of 4 to 20 degrees either way; false when the knob did not change.
    bool move(Move& m)
    {
        if (!held_)
            grip();
        const int step = static_cast<int>(4 + random_() % 17) * (random_() % 2 ? 1 : -1);
        m.oldPan = stateBlock.panDegrees;
        const QPoint to = rimPoint(((m.oldPan + step) % 360 + 360) % 360);
        m.input = bench::monotonicNs();
        QTest::mouseMove(&knob_, to);
        m.newPan = stateBlock.panDegrees;
        return m.newPan != m.oldPan;
    }

    int pause() { return static_cast<int>(150 + random_() % 301); }
    bool regrip() { return random_() % 9 == 0; }

private:
    QWidget& knob_;
    std::mt19937 random_;
    bool held_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int moveCount = argc > 1 ? std::atoi(argv[1]) : 200;
    std::vector<int> rates;
    for (int i = 2; i < argc; ++i)
        rates.push_back(std::atoi(argv[i]));
    if (rates.empty())
        rates = {30, 60};

    LocalRange range("BenchDelay");
    range.writeConfig();
    range.writeSceneSettings(kGroup, {VKRSIM_DATA_DIR});
    // The session's console, as an operator would redirect it on a long run.
    range.captureConsole();
    desktop::setMessageBoxHandler(&answerAtOnce);
    const std::string& execution = range.execution();
    range.startManager();
    range.startPeer("uutsim", {"--execution", execution});

    std::printf("transport delay bench: %d moves per rate, %u cores, load average %s\n", moveCount,
                std::thread::hardware_concurrency(), loadAverage().c_str());
    std::fflush(stdout);

    stateBlock.stopRender = false;
    stateBlock.stopSession = false;
    CVKRsimDlg dialog(console::WorkerEntries{&sightViewThread, &sessionThread});
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog)) {
        std::cerr << "bench_delay - the dialog did not show" << std::endl;
        return 1;
    }
    QTest::mouseClick(static_cast<QPushButton*>(dialog.GetDlgItem(resid::IDC_START)), Qt::LeftButton);
    PanelWatch panel;
    {
        // The sight's drawing thread now waits for its first picture: no callback is read meanwhile.
        const bool waiting = vkrsim::test::eventually(
            [] { return sightview::currentSightView.load() && sightview::feedStatistics().cycles.load() > 0; },
            std::chrono::seconds(20));
        if (!waiting) {
            std::cerr << "bench_delay - the sight window did not start" << std::endl;
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        panel.install(*sightview::currentSightView.load());
    }
    QTest::mouseClick(static_cast<QPushButton*>(dialog.GetDlgItem(resid::IDC_JOIN)), Qt::LeftButton);
    if (!vkrsim::test::eventually([] { return stateBlock.uutX != 0.0; }, std::chrono::seconds(20))) {
        std::cerr << "bench_delay - the session thread did not follow the unit under test" << std::endl;
        return 1;
    }
    RangeWatch watch(execution);
    GroupWatch group(kGroup);
    QWidget& knob = *dialog.GetDlgItem(resid::IDC_PAN);
    Operator hand(knob);

    for (int rate : rates) {
        const std::string tracePath = range.file("trace-" + std::to_string(rate) + ".txt");
        const std::size_t framesFrom = panel.frames().count();
        const std::size_t arrivalsFrom = group.arrivals().count();
        const std::string loadBefore = loadAverage();
        const std::int64_t start = bench::monotonicNs();
        const vkrsim::test::Peer& scenegen = range.startPeer(
            "scenegen", {"--execution", execution, "--rate", std::to_string(rate), "--trace", tracePath},
            vkrsim::test::ErrorOutput::WithOutput, "scenegen-" + std::to_string(rate));
        const bool marked = vkrsim::test::eventually(
            [&] {
                for (const Frame& f : panel.frames().since(framesFrom))
                    if (f.marker >= 0)
                        return true;
                return false;
            },
            std::chrono::seconds(30));
        if (!marked) {
            std::cerr << "bench_delay - no frame shows a marker; levels of the last frame:";
            for (double l : panel.lastLevels())
                std::cerr << " " << l;
            std::cerr << std::endl << scenegen.text();
            return 1;
        }
        QTest::qWait(2000);
        // Steady flight: the eye's figures without the operator.
        const std::int64_t steadyFrom = bench::monotonicNs();
        QTest::qWait(kSteadySeconds * 1000);

        std::vector<Move> moves;
        while (static_cast<int>(moves.size()) < moveCount) {
            Move m;
            if (hand.move(m))
                moves.push_back(m);
            QTest::qWait(hand.pause());
            if (hand.regrip()) {
                hand.letGo();
                QTest::qWait(100);
            }
        }
        hand.letGo();
        QTest::qWait(1000);
        const double seconds = static_cast<double>(bench::monotonicNs() - start) / 1e9;
        scenegen.process->stop();
        const std::string loadAfter = loadAverage();

        const std::vector<Picture> pictures = readTrace(tracePath, group.arrivals().since(arrivalsFrom));
        const std::vector<Frame> frames = panel.frames().since(framesFrom);
        const MatchResult result = matchMoves(moves, watch.commits().since(0), pictures, frames, scenegen::kMarkerBits);
        printRun(rate, result, pictures, frames, watch.track().since(0), steadyFrom, moves.front().input, seconds, loadBefore, loadAfter);
        std::fflush(stdout);
    }

    // The sight sees its stop request only after one more picture.
    stateBlock.stopSession = true;
    stateBlock.stopRender = true;
    scenegen::DatagramSender sender(kGroup, 2000);
    const std::uint8_t none = 0;
    vkrsim::test::eventually(
        [&] {
            sender.send(&none, 1);
            return !console::renderLauncher().running() && !console::sessionLauncher().running();
        },
        std::chrono::seconds(20));
    return 0;
}
