#pragma once
// A hand controller (any joystick or gamepad the SDL library recognises) slews the sight: the
// first stick's x axis turns the pan knob, its y axis moves the tilt slider, both as rates with
// a dead zone and a cubic response; one button (a gamepad's A, a joystick's first) re-centres
// both. The knob and slider move and report through their own paths, as if dragged. One
// controller is used at a time; plugging one in or pulling it out is said in one console line.
// Uses the library's joystick and game-controller parts only, no video, so it works whichever
// window has the focus. Dialog thread only.

#include "console/stickresponse.h"
#include "rangeconfig/sticksettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class CMacSliderCtrl;
class KbutsliderCtrl;

namespace console {

class HandController : public QObject {
    Q_OBJECT
public:
    // Timer: polls by itself 50 times a second. Manual: only through poll(), for tests.
    enum class Polling { Timer, Manual };

    HandController(KbutsliderCtrl& pan, CMacSliderCtrl& tilt, const rangeconfig::StickSettings& settings,
                   Polling polling = Polling::Timer);
    ~HandController() override;
    HandController(const HandController&) = delete;
    HandController& operator=(const HandController&) = delete;

    // Takes the events of the controllers (plugged in, pulled out, the re-centre button), then
    // slews by the stick's deflection held for `seconds`.
    void poll(double seconds);

    // False when the library could not start its joystick support (said on standard output).
    bool available() const { return subsystem_ != nullptr; }
    // The name of the controller in use, empty without one.
    std::string controllerName() const;

private:
    class Subsystem;
    class Device;

    void takeDevice(int deviceIndex);
    void dropDevice(int instanceId);
    void recentre();
    void slew(double seconds);
    void tick();

    KbutsliderCtrl& pan_;
    CMacSliderCtrl& tilt_;
    rangeconfig::StickSettings settings_;
    // Declared first, released last: every device is closed before the library stops.
    std::unique_ptr<Subsystem> subsystem_;
    std::unique_ptr<Device> device_;
    RateAxis panAxis_;
    RateAxis tiltAxis_;
    bool tiltSlewing_ = false;
    QTimer timer_;
    QElapsedTimer sinceTick_;
};

}  // namespace console
