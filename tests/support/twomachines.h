#pragma once
// Two machines on this one: two network namespaces of our own joined by a veth pair, made inside
// the suite's private network (root only, as under scripts/isolated run as root). Machine A is
// 10.77.0.1, B 10.77.0.2, each with loopback and a route for the multicast range on its end of
// the pair. Both namespaces (and the pair with them) go with the object.

#include "support/localrange.h"

#include <string>
#include <vector>

namespace vkrsim::test {

class TwoMachines {
public:
    TwoMachines();
    ~TwoMachines();
    TwoMachines(const TwoMachines&) = delete;
    TwoMachines& operator=(const TwoMachines&) = delete;

    // Empty when both machines are up, else why they could not be made (a test skips then).
    const std::string& whyNot() const { return whyNot_; }
    static std::string address(int machine) { return machine == 0 ? "10.77.0.1" : "10.77.0.2"; }

    // `program` of the build with `arguments` on `machine` (0 is A, 1 is B), a peer of `range`
    // with standard output and standard error in its log, "<program><A or B>.log" unless
    // `logName` names it.
    const Peer& start(LocalRange& range, int machine, const std::string& program, std::vector<std::string> arguments,
                      const std::string& logName = {}) const;

    // Machine `machine`'s end of the pair down or up again (its multicast route back with it):
    // the cable pulled and put back. False when `ip` failed.
    bool setLink(int machine, bool up) const;

private:
    std::string ip_;
    std::vector<std::string> names_;
    std::vector<std::string> ends_;
    std::vector<std::string> made_;
    std::string whyNot_;
};

}  // namespace vkrsim::test
