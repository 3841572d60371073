// orva-secure-peer: a range application with or without a security directory, for the security tests.
//   orva-secure-peer --mode manager|platforms|monitor --execution NAME [--security DIR]
//                    [--init-ref REF] [--count N] [--callsign PREFIX]
// manager announces the execution; platforms publishes N Platform objects (call signs PREFIX1..N,
// default P) and commits a change to each at 10 Hz; monitor writes "discovered CALLSIGN" and
// "destroyed CALLSIGN" for every Platform. Each writes "ready" once set up and runs until SIGINT or
// SIGTERM (exit 0). A middleware failure is written as "failed: REASON" on standard error (exit 1).

#include "middleware/executionmanager.h"
#include "middleware/middleware.h"
#include "models/platform/platform.h"

#include <csignal>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

using namespace ORVA;
using Middleware::SmartPtr;
namespace cb = Middleware::Callback;

namespace {

class Line : public cb::Callback {
public:
    Line(const char* word, const Platform::ProxyHandle& proxy) : word_(word), proxy_(proxy) {}
    void execute() override { std::cout << word_ << ' ' << proxy_->getPublicationState()->get_callSign() << std::endl; }

private:
    const char* word_;
    Platform::ProxyHandle proxy_;
};

template <class Tag>
class Lines : public virtual cb::CallbackFactory<Platform::ProxyHandle, Tag> {
public:
    explicit Lines(const char* word) : word_(word) {}
    std::unique_ptr<cb::Callback> create(const Platform::ProxyHandle& proxy) override
    {
        return std::make_unique<Line>(word_, proxy);
    }

private:
    const char* word_;
};

bool stopRequested(const sigset_t& stop)
{
    const timespec none{0, 0};
    return sigtimedwait(&stop, nullptr, &none) > 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string mode, execution, security, initRef, callSign = "P";
    int count = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--mode") mode = value;
        else if (option == "--execution") execution = value;
        else if (option == "--security") security = value;
        else if (option == "--init-ref") initRef = value;
        else if (option == "--count") count = std::stoi(value);
        else if (option == "--callsign") callSign = value;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        int optionCount = 4;
        const char* options[] = {"-ORBdefaultInitRef", initRef.c_str(), "-securityDirectory", security.c_str(), nullptr};
        const Middleware::Configuration configuration(optionCount, options, "orva-secure-peer", "");
        if (mode == "manager") {
            const Middleware::ExecutionManager manager(configuration, execution);
            std::cout << "ready" << std::endl;
            int signo = 0;
            sigwait(&stop, &signo);
            return 0;
        }
        auto runtime = Middleware::init(configuration);
        auto session = runtime->enterExecution(execution)->openSession("secure peer");
        std::vector<Middleware::ManagedPtr<Platform::Servant>> platforms;
        if (mode == "monitor") {
            using Null = cb::NullCallbackFactory<Platform::ProxyHandle, cb::StateChangeTag>;
            session->subscribe(SmartPtr<Platform::SubscriptionInfo>(new Platform::SubscriptionInfo(
                SmartPtr<Lines<cb::DiscoveryTag>>(new Lines<cb::DiscoveryTag>("discovered")), SmartPtr<Null>(new Null()),
                SmartPtr<Lines<cb::DestructionTag>>(new Lines<cb::DestructionTag>("destroyed")))));
        } else {
            auto info = SmartPtr<Platform::PublicationInfo>(new Platform::PublicationInfo(
                SmartPtr<Platform::RemoteMethodsFactoryInterface>(new Platform::RemoteMethodsFactoryInterface())));
            auto factory = session->makeServantFactory<Platform::ServantTraits>(info);
            // The call sign is in the first state: a monitor that matches before a later commit
            // would otherwise discover the object without it.
            for (int i = 1; i <= count; ++i) {
                Platform::Attributes first;
                first.callSign = callSign + std::to_string(i);
                platforms.push_back(factory->createServant(Middleware::CommunicationProperties(1),
                                                           Middleware::ConcurrencyProperties(1), first));
            }
        }
        std::cout << "ready" << std::endl;
        for (std::int32_t tick = 0; !stopRequested(stop); ++tick) {
            session->evokeMultipleCallbacks(100000);
            for (auto& platform : platforms) {
                auto updater = platform->createUpdater();
                updater->set_damagePercent(static_cast<float>(tick % 100));
                platform->commitUpdater(std::move(updater));
            }
        }
    } catch (const Middleware::Exception& e) {
        std::cerr << "failed: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
