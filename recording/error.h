#pragma once
// What the recording store raises: a text that says what failed, fit to show a user.

#include <stdexcept>
#include <string>

namespace recording {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace recording
