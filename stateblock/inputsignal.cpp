#include "stateblock/inputsignal.h"

#include <thread>

namespace stateblock {

// Sequentially consistent throughout: raise() counts itself in before it looks for the listener,
// detach() takes the listener off before it looks at the count, so a raise() that found the
// listener is counted by the time detach() looks.
void InputSignal::raise() noexcept
{
    raising_.fetch_add(1);
    if (InputListener* listener = listener_.load())
        listener->inputChanged();
    raising_.fetch_sub(1);
}

void InputSignal::attach(InputListener& listener) noexcept
{
    listener_.store(&listener);
}

void InputSignal::detach(InputListener& listener) noexcept
{
    InputListener* expected = &listener;
    listener_.compare_exchange_strong(expected, nullptr);
    // A raise() lasts as long as one listener's call: a few microseconds.
    while (raising_.load() != 0)
        std::this_thread::yield();
}

InputSignal& operatorInput()
{
    static InputSignal signal;
    return signal;
}

}  // namespace stateblock
