#pragma once
// The player's keys on a terminal: space pauses and resumes, left and right seek, + and - change
// the rate, q quits. Standard input is switched to raw keys while this lives and restored after;
// when it is no terminal, waiting is all this does.

#include <chrono>
#include <termios.h>

namespace rangeplay {

enum class Key { None, Pause, Back, Forward, Faster, Slower, Quit };

// The keys in the bytes a terminal sent, the last one that means something (a burst of repeated
// arrows seeks once per read); Key::None when none does.
Key lastKey(const char* bytes, long count);

class Keyboard {
public:
    Keyboard();
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    bool active() const noexcept { return active_; }
    // Waits until `until` unless a key comes first: that key, else Key::None.
    Key waitUntil(std::chrono::steady_clock::time_point until);

private:
    bool active_ = false;
    termios saved_{};
};

}  // namespace rangeplay
