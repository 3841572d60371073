#pragma once
// Base of every object class's read-only publication state and proxy. The identity and the version
// travel in every sample; the class's attributes live in the derived classes of the model library.

#include "middleware/export.h"
#include "middleware/sdoid.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace ORVA::Middleware::SDO {

class ORVA_MIDDLEWARE_EXPORT PublicationStateBase {
public:
    PublicationStateBase(const SDOid& id, std::uint32_t version) noexcept : id_(id), version_(version) {}
    virtual ~PublicationStateBase();

    const SDOid& sdoId() const noexcept { return id_; }
    // 1 when the object was created, one more per commit.
    std::uint32_t version() const noexcept { return version_; }

private:
    SDOid id_;
    std::uint32_t version_;
};

// A session's view of one remote object. The state changes only on the session's callback thread,
// just before the callback of the event that brought it runs.
class ORVA_MIDDLEWARE_EXPORT ProxyBase {
public:
    ProxyBase(const SDOid& id, std::shared_ptr<PublicationStateBase> state) noexcept;
    virtual ~ProxyBase();
    ProxyBase(const ProxyBase&) = delete;
    ProxyBase& operator=(const ProxyBase&) = delete;

    const SDOid& getSDOid() const noexcept { return id_; }
    const std::shared_ptr<PublicationStateBase>& state() const noexcept { return state_; }
    // When the publisher wrote the last event delivered for this object (its state, or its
    // withdrawal): nanoseconds since 1970-01-01 UTC on the publisher's clock. None when the
    // middleware has no such time, as when the owner vanished.
    std::optional<std::int64_t> publisherTime() const noexcept { return publisherTime_; }
    // Middleware use only.
    void setState(std::shared_ptr<PublicationStateBase> state) noexcept { state_ = std::move(state); }
    void setPublisherTime(std::optional<std::int64_t> time) noexcept { publisherTime_ = time; }

private:
    SDOid id_;
    std::shared_ptr<PublicationStateBase> state_;
    std::optional<std::int64_t> publisherTime_;
};

}  // namespace ORVA::Middleware::SDO
