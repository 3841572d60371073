#pragma once
// The operator moved the pan knob or the tilt slider. The state block carries values only and is
// polled; this tells the thread that publishes them, so that it does not sit out the rest of a
// wait before it reads the new value. No lock: the controls raise it on the dialog thread, the
// listener attaches and detaches on its own thread.

#include <atomic>

namespace stateblock {

class InputListener {
public:
    // Runs on the raising thread, so it must return at once.
    virtual void inputChanged() noexcept = 0;

protected:
    ~InputListener() = default;
};

class InputSignal {
public:
    // Any thread: tells the attached listener, if there is one.
    void raise() noexcept;
    // One listener at a time; a later one replaces it.
    void attach(InputListener& listener) noexcept;
    // Takes `listener` off (unless another replaced it) and returns once no raise() is inside
    // it any more: the listener may go then.
    void detach(InputListener& listener) noexcept;

private:
    std::atomic<InputListener*> listener_{nullptr};
    std::atomic<int> raising_{0};
};

// Raised by the pan knob and the tilt slider's handler after they store a new value.
InputSignal& operatorInput();

}  // namespace stateblock
