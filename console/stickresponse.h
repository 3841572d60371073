#pragma once
// How a hand controller's stick turns the pan and tilt: the deflection of an axis, its dead
// zone and cubic response, and an axis of whole degrees driven by a rate. No device needed.

namespace console {

// The deflection of a raw axis value (-32768..32767): -1 full left or forward, 1 full right or
// back; -32768 counts as full, like 32767 the other way.
double axisDeflection(int raw);

// The share of the full rate, -1..1, for a deflection: 0 inside the dead zone (a fraction of full
// deflection, 0 to 0.9), beyond it the cube of the way from the zone's edge to full deflection,
// ((|a| - d) / (1 - d))^3 with the deflection's sign. So motion starts from nothing at the
// zone's edge and small deflections aim finely; full deflection gives the full rate.
double stickResponse(double deflection, double deadZone);

// A control's value in whole degrees moved by a rate, keeping the part of a degree the control
// cannot show, so that slow rates still move it at their own speed.
class RateAxis {
public:
    // Wrap: values 0..359 that pass 359 into 0 and back, as the pan knob does. Clamp: values
    // stop at low and high, as the tilt slider's do, with nothing held beyond them.
    enum class Ends { Wrap, Clamp };
    RateAxis(Ends ends, int low, int high) : ends_(ends), low_(low), high_(high) {}

    // The value after `seconds` at `degreesPerSecond` from `shown`, the control's value now.
    // When `shown` is not what the last call returned (the operator moved the control by other
    // means), the kept fraction is dropped and the motion starts from `shown`.
    int advance(int shown, double degreesPerSecond, double seconds);

private:
    Ends ends_;
    int low_;
    int high_;
    double position_ = 0.0;  // degrees, within the ends
    int last_ = 0;
    bool started_ = false;
};

}  // namespace console
