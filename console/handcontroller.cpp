#include "console/handcontroller.h"

#include "console/kbutsliderctrl.h"
#include "console/macsliderctrl.h"

#include <SDL.h>

#include <algorithm>
#include <iostream>

namespace console {

namespace {

constexpr Uint32 kSdlParts = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
constexpr int kTickMs = 20;
// A longer pause between ticks (the dialog sleeps 5 s after Start VKR) must not become one big
// jump of a held stick.
constexpr double kLongestTick = 0.1;

}  // namespace

// The library's joystick and game-controller support, started once for the controller's life.
class HandController::Subsystem {
public:
    static std::unique_ptr<Subsystem> start()
    {
        // The program handles SIGINT and SIGTERM itself; the library would turn them into
        // events nobody reads. Without video the library reports controllers whatever window
        // has the focus; the hint says the same should video ever be started.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(kSdlParts) != 0) {
            std::cerr << "HandController - no hand controllers: " << SDL_GetError() << std::endl;
            return nullptr;
        }
        return std::unique_ptr<Subsystem>(new Subsystem);
    }
    ~Subsystem() { SDL_QuitSubSystem(kSdlParts); }
    Subsystem(const Subsystem&) = delete;
    Subsystem& operator=(const Subsystem&) = delete;

private:
    Subsystem() = default;
};

// One opened controller: a gamepad the library knows the layout of, else a plain joystick.
class HandController::Device {
public:
    static std::unique_ptr<Device> open(int deviceIndex)
    {
        std::unique_ptr<Device> device(new Device);
        if (SDL_IsGameController(deviceIndex)) {
            device->pad_ = SDL_GameControllerOpen(deviceIndex);
            if (!device->pad_)
                return nullptr;
            device->stick_ = SDL_GameControllerGetJoystick(device->pad_);
        } else {
            device->stick_ = SDL_JoystickOpen(deviceIndex);
            if (!device->stick_)
                return nullptr;
        }
        device->id_ = SDL_JoystickInstanceID(device->stick_);
        const char* name = SDL_JoystickName(device->stick_);
        device->name_ = name ? name : "unnamed controller";
        return device;
    }
    ~Device()
    {
        // The gamepad owns its joystick.
        if (pad_)
            SDL_GameControllerClose(pad_);
        else
            SDL_JoystickClose(stick_);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    SDL_JoystickID id() const { return id_; }
    const std::string& name() const { return name_; }
    bool isGamepad() const { return pad_ != nullptr; }

    int x() const { return pad_ ? SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX) : axis(0); }
    int y() const { return pad_ ? SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY) : axis(1); }

    // The re-centre button among the library's events, whichever way the device reports it.
    bool isRecentre(const SDL_Event& e) const
    {
        if (pad_)
            return e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.which == id_ &&
                   e.cbutton.button == SDL_CONTROLLER_BUTTON_A;
        return e.type == SDL_JOYBUTTONDOWN && e.jbutton.which == id_ && e.jbutton.button == 0;
    }

private:
    Device() = default;
    // A joystick with a single axis has no tilt: a missing axis rests at 0.
    int axis(int index) const { return index < SDL_JoystickNumAxes(stick_) ? SDL_JoystickGetAxis(stick_, index) : 0; }

    SDL_GameController* pad_ = nullptr;
    SDL_Joystick* stick_ = nullptr;
    SDL_JoystickID id_ = -1;
    std::string name_;
};

HandController::HandController(KbutsliderCtrl& pan, CMacSliderCtrl& tilt,
                               const rangeconfig::StickSettings& settings, Polling polling)
    : pan_(pan),
      tilt_(tilt),
      settings_(settings),
      subsystem_(Subsystem::start()),
      panAxis_(RateAxis::Ends::Wrap, 0, 359),
      tiltAxis_(RateAxis::Ends::Clamp, tilt.minimum(), tilt.maximum())
{
    if (!subsystem_ || polling != Polling::Timer)
        return;
    // Controllers present at start arrive as plug-in events at the first tick.
    connect(&timer_, &QTimer::timeout, this, &HandController::tick);
    sinceTick_.start();
    timer_.start(kTickMs);
}

HandController::~HandController() = default;

std::string HandController::controllerName() const
{
    return device_ ? device_->name() : std::string();
}

void HandController::tick()
{
    const double seconds = sinceTick_.restart() / 1000.0;
    poll(std::min(seconds, kLongestTick));
}

void HandController::poll(double seconds)
{
    if (!subsystem_)
        return;
    bool recentreAsked = false;
    SDL_Event e;
    // Reading the events also brings the devices' states up to date.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_JOYDEVICEADDED)
            takeDevice(e.jdevice.which);  // a device index
        else if (e.type == SDL_JOYDEVICEREMOVED)
            dropDevice(e.jdevice.which);  // an instance id
        else if (device_ && device_->isRecentre(e))
            recentreAsked = true;
    }
    if (!device_)
        return;
    if (recentreAsked)
        recentre();
    slew(seconds);
}

void HandController::takeDevice(int deviceIndex)
{
    if (device_)
        return;
    device_ = Device::open(deviceIndex);
    if (device_)
        std::cerr << "HandController - took " << device_->name()
                  << (device_->isGamepad() ? " (gamepad)" : " (joystick)") << std::endl;
}

void HandController::dropDevice(int instanceId)
{
    if (!device_ || device_->id() != instanceId)
        return;
    std::cerr << "HandController - dropped " << device_->name() << std::endl;
    device_.reset();
    if (tiltSlewing_) {
        tilt_.endSlew();
        tiltSlewing_ = false;
    }
    // Another one plugged in meanwhile takes over.
    for (int i = 0; i < SDL_NumJoysticks() && !device_; ++i)
        takeDevice(i);
}

void HandController::recentre()
{
    if (pan_.GetDetentValue(pan_.currentDetent()) != 0)
        pan_.MoveCurrentDetent(0);
    if (tilt_.value() != 0) {
        tilt_.slewTo(0);
        tilt_.endSlew();
    }
}

void HandController::slew(double seconds)
{
    const double deadZone = settings_.deadZonePercent / 100.0;
    const double turn = stickResponse(axisDeflection(device_->x()), deadZone);
    // Stick forward is negative and moves the thumb up, towards the slider's minimum, which
    // raises the sight.
    double lift = stickResponse(axisDeflection(device_->y()), deadZone);
    if (settings_.invertTilt)
        lift = -lift;

    // A mouse holding the knob or the thumb has the control to itself.
    if (turn != 0.0 && !pan_.isDragging()) {
        const int shown = pan_.GetDetentValue(pan_.currentDetent());
        const int next = panAxis_.advance(shown, turn * settings_.panRate, seconds);
        if (next != shown)
            pan_.MoveCurrentDetent(next);
    }
    if (lift != 0.0 && !tilt_.isSliderDown()) {
        const int shown = tilt_.value();
        const int next = tiltAxis_.advance(shown, lift * settings_.tiltRate, seconds);
        if (next != shown) {
            tilt_.slewTo(next);
            tiltSlewing_ = true;
        }
    } else if (tiltSlewing_) {
        tilt_.endSlew();
        tiltSlewing_ = false;
    }
}

}  // namespace console
