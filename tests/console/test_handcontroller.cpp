/*
 * Drives a HandController with virtual SDL sticks against a shown CVKRsimDlg, and checks that the
 * pan knob and tilt slider move at the rates of the cubic stick response, wrap or stop at their
 * ends and re-centre on a button. It also checks that the state block and the dialog's labels
 * follow each move. Most tests poll by hand in 20 ms ticks through hold; the plug test lets the
 * controller's timer poll and waits on conditions. Standard error is captured around the polls and
 * later filtered down to the controller's own lines. The fixture opens the joystick subsystem
 * before each test and drops the controller before closing it.
 */
#include "console/handcontroller.h"
#include "console/resourceids.h"
#include "console/stickresponse.h"
#include "console/vkrsimdlg.h"
#include "stateblock/stateblock.h"

#include <SDL.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

using namespace console;

namespace {

// A stick of the library's own making: needs no device, kernel module or display.
class VirtualStick {
public:
    explicit VirtualStick(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER)
    {
        // Two axes, four buttons, no hats. A failed attach gives an index the open cannot use,
        // which leaves handle_ null so that ok() reports it.
        const int index = SDL_JoystickAttachVirtual(type, 2, 4, 0);
        handle_ = SDL_JoystickOpen(index);
        id_ = SDL_JoystickInstanceID(handle_);
        const char* name = handle_ ? SDL_JoystickName(handle_) : nullptr;
        // A null name is kept as the empty string, which the plug test compares against
        // controllerName().
        name_ = name ? name : "";
    }
    ~VirtualStick() { unplug(); }
    VirtualStick(const VirtualStick&) = delete;
    VirtualStick& operator=(const VirtualStick&) = delete;

    bool ok() const { return handle_ != nullptr; }
    const std::string& name() const { return name_; }
    void axes(int x, int y)
    {
        SDL_JoystickSetVirtualAxis(handle_, 0, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(handle_, 1, static_cast<Sint16>(y));
    }
    void button(int b, bool down) { SDL_JoystickSetVirtualButton(handle_, b, down ? 1 : 0); }
    // Closes the test's own handle, then finds the device by instance id, because device indices
    // shift as sticks come and go, and detaches it. The null check turns a second call into a
    // no-op, such as the destructor's call after an explicit unplug.
    void unplug()
    {
        if (!handle_)
            return;
        SDL_JoystickClose(handle_);
        handle_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_)
                SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* handle_ = nullptr;
    SDL_JoystickID id_ = -1;
    std::string name_;
};

// kFull is the axis's positive end; the negative end, -32768, is written out where a test needs
// it. kHalf / 32767 is 0.50002, just over half deflection.
constexpr int kFull = 32767;
constexpr int kHalf = 16384;

class HandControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's own hold on the library, so that sticks outlive the controllers under test.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // With -1 stored first, a later match with the knob shows that the value was published
        // after SetUp.
        stateBlock.panDegrees = -1;
        stateBlock.tiltDegrees = 0;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    }
    void TearDown() override
    {
        // The controller goes first, while the subsystem it polls is still open.
        controller.reset();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    void start(rangeconfig::StickSettings settings = {}, HandController::Polling polling = HandController::Polling::Manual)
    {
        testing::internal::CaptureStderr();
        controller = std::make_unique<HandController>(dlg.panKnob(), dlg.tiltSlider(), settings, polling);
        // The first poll covers no time; anything it prints is kept in said for controllerLines.
        controller->poll(0.0);
        said += testing::internal::GetCapturedStderr();
        ASSERT_TRUE(controller->available());
    }
    // The stick held as it is for `seconds`, in ticks of 20 ms.
    void hold(double seconds)
    {
        testing::internal::CaptureStderr();
        // The tick count is rounded to the nearest whole: 5.0 s gives 250 ticks, 0.1 s gives 5,
        // 0.02 s a single tick.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / 0.02)); i < n; ++i)
            controller->poll(0.02);
        said += testing::internal::GetCapturedStderr();
    }
    int pan() { return dlg.panKnob().GetDetentValue(0); }
    int tilt() { return dlg.tiltSlider().value(); }
    QString tiltText() { return static_cast<QLabel*>(dlg.GetDlgItem(resid::IDC_TILT_TEXT))->text(); }
    // The knob's paint and the dialog's scroll handler carried the values on.
    void expectPanFollowed()
    {
        EXPECT_EQ(stateBlock.panDegrees, pan());
        EXPECT_EQ(dlg.panKnob().valueText(), QString::asprintf("Pan in Deg: %d", pan()));
    }
    void expectTiltFollowed()
    {
        EXPECT_EQ(stateBlock.tiltDegrees, tilt());
        EXPECT_EQ(tiltText(), QString::asprintf("%3d Deg", tilt()));
    }
    void expectFollowed()
    {
        expectPanFollowed();
        expectTiltFollowed();
    }

    // The controller's own lines of what standard error got (the toolkit may add its own).
    std::string controllerLines() const
    {
        // rfind at position 0 is a starts-with test: only lines opening with the controller's
        // prefix are kept, each ended with a newline.
        std::istringstream in(said);
        std::string line, lines;
        while (std::getline(in, line))
            if (line.rfind("HandController - ", 0) == 0)
                lines += line + "\n";
        return lines;
    }

    CVKRsimDlg dlg{WorkerEntries{nullptr, nullptr}};
    std::unique_ptr<HandController> controller;
    std::string said;
};

TEST_F(HandControllerTest, DeadZoneHoldsStillAndRatesFollowTheCubicWithinTwoPercent)
{
    VirtualStick stick;
    ASSERT_TRUE(stick.ok());
    start();
    QSignalSpy panNotes(&dlg.panKnob(), &KbutsliderCtrl::scrolled);
    QSignalSpy tiltNotes(&dlg.tiltSlider(), &CMacSliderCtrl::scrolled);

    // 9 % of full deflection lies inside the 10 % dead zone that the later share formula uses.
    // Five seconds there move nothing and raise no scroll notification, and the tilt label keeps
    // its first text while the slider sits at -20.
    stick.axes(kFull * 9 / 100, -kFull * 9 / 100);
    hold(5.0);
    EXPECT_EQ(pan(), 0);
    EXPECT_EQ(tilt(), -20);
    EXPECT_EQ(panNotes.count() + tiltNotes.count(), 0);
    EXPECT_EQ(tiltText(), QStringLiteral("0.0 Deg"));

    // Full deflection: 60 and 30 degrees a second; right turns clockwise, forward moves the
    // thumb up, towards -60.
    stick.axes(kFull, -32768);
    hold(1.0);
    EXPECT_NEAR(pan(), 60, 1.2);
    EXPECT_NEAR(tilt(), -20 - 30, 0.6);
    expectFollowed();
    EXPECT_GT(panNotes.count(), 0);

    // Half deflection: ((0.5 - 0.1) / 0.9)^3 of the full rate, about 5.3 degrees a second.
    const double share = std::pow((kHalf / 32767.0 - 0.1) / 0.9, 3);
    // With kHalf, share is ((0.50002 - 0.1) / 0.9)^3, about 0.0878. Over 10 s pan falls by about
    // 52.7 and tilt rises by about 26.3, each within 2 %; the extra 0.5 on tilt allows for the
    // slider's whole steps.
    const int panBefore = pan(), tiltBefore = tilt();
    stick.axes(-kHalf, kHalf);
    hold(10.0);
    EXPECT_NEAR(panBefore - pan(), 10 * 60 * share, 0.02 * 10 * 60 * share);
    EXPECT_NEAR(tilt() - tiltBefore, 10 * 30 * share, 0.02 * 10 * 30 * share + 0.5);
    expectFollowed();
}

TEST_F(HandControllerTest, PanWrapsThroughTheTopAndTiltStopsAtTheSlidersEnds)
{
    VirtualStick stick;
    start();
    // Where the mouse left the knob is where the stick takes it from.
    dlg.panKnob().SetDetentValue(0, 350);
    // Full right for 0.5 s adds 30 degrees: 350 + 30 = 380, shown as 20. Full left for 1 s then
    // takes away 60: 20 - 60 = -40, shown as 320.
    stick.axes(kFull, 0);
    hold(0.5);
    EXPECT_EQ(pan(), 20);
    stick.axes(-kFull, 0);
    hold(1.0);
    EXPECT_EQ(pan(), 320);
    expectPanFollowed();

    stick.axes(0, kFull);
    // Ten seconds at 30 degrees a second would carry tilt 300 degrees; it stops at the slider's
    // end, 60.
    hold(10.0);
    EXPECT_EQ(tilt(), 60);
    expectFollowed();
    // Nothing was stored beyond the end: the way back starts at once.
    stick.axes(0, -kFull);
    // 0.1 s is five ticks, 3 degrees at the full rate: 60 - 3 = 57.
    hold(0.1);
    EXPECT_EQ(tilt(), 57);
    hold(10.0);
    EXPECT_EQ(tilt(), -60);
    expectFollowed();
}

TEST_F(HandControllerTest, ButtonRecentresAndInvertTiltTurnsTheStickOver)
{
    VirtualStick stick;
    rangeconfig::StickSettings inverted;
    inverted.invertTilt = true;
    start(inverted);
    // With invertTilt the forward axis (-kFull) raises tilt: half a second at 30 degrees a second
    // takes it from -20 to -5, while pan reaches 30.
    stick.axes(kFull, -kFull);
    hold(0.5);
    EXPECT_NEAR(pan(), 30, 0.6);
    EXPECT_NEAR(tilt(), -20 + 15, 0.3);  // forward lowers the sight now

    stick.axes(0, 0);
    // The button is held for one tick and released for the next; pan and tilt both return to 0,
    // and the label then takes the slider's three-wide format.
    stick.button(0, true);
    hold(0.02);
    stick.button(0, false);
    hold(0.02);
    EXPECT_EQ(pan(), 0);
    EXPECT_EQ(tilt(), 0);
    expectFollowed();
    EXPECT_EQ(tiltText(), QStringLiteral("  0 Deg"));
}

TEST_F(HandControllerTest, PluggingInAndOutIsSaidOnceAndAnotherTakesOver)
{
    // Timer polling with no stick at first: nothing is said until the virtual gamepad appears, and
    // the controller has to find it on its own.
    start({}, HandController::Polling::Timer);
    EXPECT_EQ(controllerLines(), "");
    testing::internal::CaptureStderr();
    auto pad = std::make_unique<VirtualStick>();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !controller->controllerName().empty(); }, 5000));
    pad->axes(kFull, 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return pan() > 5; }, 5000));
    pad->axes(0, 0);

    // A plain joystick plugged in beside it waits until the gamepad is pulled out.
    VirtualStick joystick(SDL_JOYSTICK_TYPE_FLIGHT_STICK);
    // A tenth of a second of timer polls leaves the gamepad in charge while the flight stick
    // waits.
    QTest::qWait(100);
    EXPECT_EQ(controller->controllerName(), pad->name());
    pad->unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->controllerName() == joystick.name(); }, 5000));
    said += testing::internal::GetCapturedStderr();
    // Each event is said exactly once and in order: the gamepad taken, the gamepad dropped, then
    // the flight stick taken as a joystick.
    EXPECT_EQ(controllerLines(), "HandController - took " + pad->name() + " (gamepad)\n" +
                        "HandController - dropped " + pad->name() + "\n" +
                        "HandController - took " + joystick.name() + " (joystick)\n");

    // Its first button re-centres, its first axis turns.
    joystick.button(0, true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return pan() == 0; }, 5000));
    joystick.unplug();
    // With the last stick gone the controller holds none and reports an empty name.
    ASSERT_TRUE(QTest::qWaitFor([this] { return controller->controllerName().empty(); }, 5000));
}

TEST_F(HandControllerTest, AHiddenDialogStillPublishesThePanThroughTheKnobsPaint)
{
    VirtualStick stick;
    start();
    // With the dialog hidden, panDegrees still matches the knob after the stick turns it.
    dlg.hide();
    stick.axes(kFull, 0);
    hold(0.5);
    EXPECT_NE(pan(), 0);
    EXPECT_EQ(stateBlock.panDegrees, pan());
}

// stickResponse starts from nothing at the dead zone's edge: 0 at 0.1, and just past it ((0.11 -
// 0.1) / 0.9)^3, about 1.4e-6. Full deflection keeps its sign, and axisDeflection maps the axis's
// negative end to exactly -1.
TEST(StickResponse, StartsFromNothingAtTheDeadZonesEdge)
{
    EXPECT_EQ(stickResponse(0.1, 0.1), 0.0);
    EXPECT_LT(stickResponse(0.11, 0.1), 1e-5);
    EXPECT_GT(stickResponse(0.11, 0.1), 0.0);
    EXPECT_EQ(stickResponse(-1.0, 0.1), -1.0);
    EXPECT_EQ(axisDeflection(-32768), -1.0);
    // No dead zone: the plain cube.
    EXPECT_DOUBLE_EQ(stickResponse(-0.5, 0.0), -0.125);
}

}  // namespace
