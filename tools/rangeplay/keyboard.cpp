/*
 * Switches a terminal on standard input to unechoed, non-canonical input for the Keyboard's
 * lifetime and turns what arrives into player keys. waitUntil sleeps until a deadline, or returns
 * early with the key that lastKey decodes from a single read of up to 64 bytes.
 */
#include "tools/rangeplay/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <thread>

namespace rangeplay {

Key lastKey(const char* bytes, long count)
{
    Key key = Key::None;
    // Later keys overwrite earlier ones, so a read of "+-" gives Slower.
    for (long i = 0; i < count; ++i) {
        switch (bytes[i]) {
        case ' ': key = Key::Pause; break;
        case '+': case '=': key = Key::Faster; break;
        case '-': case '_': key = Key::Slower; break;
        // Quit returns at once, so it wins over anything after it in the same read.
        case 'q': case 'Q': return Key::Quit;
        // If fewer than two bytes follow ESC in this read, ESC is ignored and the bytes after it
        // are scanned as plain keys.
        case '\033':
            // Arrow keys: ESC [ C (right), ESC [ D (left); also ESC O C/D in application mode.
            if (i + 2 < count && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
                if (bytes[i + 2] == 'C')
                    key = Key::Forward;
                else if (bytes[i + 2] == 'D')
                    key = Key::Back;
                i += 2;
            }
            break;
        default: break;
        }
    }
    return key;
}

Keyboard::Keyboard()
{
    // If stdin is not a terminal or its settings cannot be read, active_ stays false: nothing is
    // restored later and waitUntil only sleeps.
    if (::isatty(STDIN_FILENO) != 1 || ::tcgetattr(STDIN_FILENO, &saved_) != 0)
        return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    // With VMIN and VTIME at 0, read returns at once with whatever bytes are waiting.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    active_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

Keyboard::~Keyboard()
{
    if (active_)
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

Key Keyboard::waitUntil(std::chrono::steady_clock::time_point until)
{
    const auto left = until - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero())
        return Key::None;
    if (!active_) {
        std::this_thread::sleep_until(until);
        return Key::None;
    }
    // The wait is split into seconds and nanoseconds for ppoll: 1.25 s left gives {1, 250000000}.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    pollfd p{STDIN_FILENO, POLLIN, 0};
    // Anything but one ready descriptor gives Key::None, whether a timeout or an error such as an
    // interrupting signal.
    if (::ppoll(&p, 1, &timeout, nullptr) != 1)
        return Key::None;
    char bytes[64];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) {
        // End of input (the terminal went away): keys are over, the replay goes on.
        active_ = false;
        return Key::None;
    }
    return lastKey(bytes, n);
}

}  // namespace rangeplay
