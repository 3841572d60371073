/*
 * Builds two network namespaces named after this process's pid, joins them with a veth pair and
 * gives each end an address, loopback and a multicast route; the destructor deletes them again.
 * When a step fails the constructor stops and leaves a reason in whyNot_ instead of throwing. The
 * destructor deletes only the namespaces listed in made_. Programs run on a machine through `ip
 * netns exec`, started as peers of a LocalRange.
 */
#include "support/twomachines.h"

#include <unistd.h>

#include <cstdlib>

namespace vkrsim::test {

namespace {

std::string ipProgram()
{
    // Returns the first executable ip among the usual places, or empty when there is none.
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
        if (access(path, X_OK) == 0)
            return path;
    return {};
}

// Output is thrown away; only a zero status from the shell counts as success.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

}  // namespace

TwoMachines::TwoMachines()
{
    ip_ = ipProgram();
    if (ip_.empty()) {
        whyNot_ = "the ip program (iproute2) is not installed";
        return;
    }
    // The pid in every name keeps the names of processes that run at once apart.
    const std::string id = std::to_string(getpid());
    names_ = {"vkrsimA" + id, "vkrsimB" + id};
    ends_ = {"vkra" + id, "vkrb" + id};
    for (const auto& name : names_) {
        if (!run(ip_ + " netns add " + name)) {
            whyNot_ = "cannot make network namespaces here (needs root, as under scripts/isolated run as root)";
            return;
        }
        // Listed only once made, so the destructor deletes no namespace this object did not
        // create.
        made_.push_back(name);
    }
    // Both ends are made inside their namespaces, so the suite's own namespace, which other tests
    // check holds loopback only, never shows them.
    bool ok = run(ip_ + " link add " + ends_[0] + " netns " + names_[0] + " type veth peer name " + ends_[1] +
                  " netns " + names_[1]);
    for (int m = 0; m < 2 && ok; ++m) {
        const std::string in = ip_ + " -n " + names_[m] + " ";
        ok = run(in + "addr add " + address(m) + "/24 dev " + ends_[m]) && run(in + "link set lo up") &&
             run(in + "link set " + ends_[m] + " up multicast on") &&
             run(in + "route add 224.0.0.0/4 dev " + ends_[m]);
    }
    if (!ok)
        whyNot_ = "cannot join the two namespaces with a veth pair";
}

TwoMachines::~TwoMachines()
{
    for (const auto& name : made_)
        run(ip_ + " netns del " + name);
}

const Peer& TwoMachines::start(LocalRange& range, int machine, const std::string& program,
                               std::vector<std::string> arguments, const std::string& logName) const
{
    std::vector<std::string> argv{"netns", "exec", names_[machine], builtProgram(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // The log name defaults to the program plus A or B: "uutsim" on machine 1 logs as "uutsimB".
    return range.startPeer(ip_, argv, ErrorOutput::WithOutput,
                           logName.empty() ? program + (machine == 0 ? "A" : "B") : logName);
}

bool TwoMachines::setLink(int machine, bool up) const
{
    const std::string in = ip_ + " -n " + names_[machine] + " ";
    if (!up)
        return run(in + "link set " + ends_[machine] + " down");
    // Taking the link down took the route on it too.
    return run(in + "link set " + ends_[machine] + " up") && run(in + "route replace 224.0.0.0/4 dev " + ends_[machine]);
}

}  // namespace vkrsim::test
