/*
 * Wraps any callable as a middleware callback factory. For each event, create makes a Run holding
 * a copy of the action and the event's proxy, and Run::execute calls the action on that proxy.
 * Null names the middleware's factory that does nothing.
 */
#pragma once
// The benchmarks' subscribers: a factory whose callbacks run `action` on the proxy of each event.

#include "middleware/callback.h"

#include <functional>
#include <memory>
#include <utility>

namespace bench {

// Action defaults to std::function; a lambda's own type can be given instead.
template <class ProxyHandle, class Tag, class Action = std::function<void(const ProxyHandle&)>>
class ActionFactory : public virtual ORVA::Middleware::Callback::CallbackFactory<ProxyHandle, Tag> {
public:
    explicit ActionFactory(Action action) : action_(std::move(action)) {}
    std::unique_ptr<ORVA::Middleware::Callback::Callback> create(const ProxyHandle& proxy) override
    {
        // Copies the action; a lambda that captures by reference still updates the same variables.
        return std::make_unique<Run>(action_, proxy);
    }

private:
    class Run : public ORVA::Middleware::Callback::Callback {
    public:
        Run(const Action& action, const ProxyHandle& proxy) : action_(action), proxy_(proxy) {}
        void execute() override { action_(proxy_); }

    private:
        Action action_;
        ProxyHandle proxy_;
    };
    Action action_;
};

template <class ProxyHandle, class Tag>
using Null = ORVA::Middleware::Callback::NullCallbackFactory<ProxyHandle, Tag>;

}  // namespace bench
