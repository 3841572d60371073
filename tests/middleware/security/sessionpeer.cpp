// vkrsim-session-peer: VKRsim's range link without its dialog, for tests on other machines (network
// namespaces) than the test's own. It runs the session thread as Join ORVA does, in the working
// directory (its config.txt), with every message box written to standard output as
// "box CAPTION: TEXT" and answered at once, until SIGINT or SIGTERM (Resign ORVA), then exits 0.

#include "desktop/messagebox.h"
#include "rangelink/sessionthread.h"
#include "stateblock/stateblock.h"

#include <csignal>
#include <iostream>
#include <thread>

namespace {

void writeBox(const desktop::MessageBoxRequest& request)
{
    std::cout << "box " << request.caption << ": " << request.text << std::endl;
}

}  // namespace

int main()
{
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    desktop::setMessageBoxHandler(writeBox);

    stateBlock.stopSession = false;
    std::thread session([] { sessionThread(nullptr); });
    int signo = 0;
    sigwait(&stop, &signo);
    stateBlock.stopSession = true;
    session.join();
    return 0;
}
