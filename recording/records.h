#pragma once
// What a recording holds, one record at a time: the shape in which the recorder hands records to
// the writer and the reader hands them back.

#include "middleware/sdo/publicationstate.h"
#include "recording/objectclasses.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace recording {

// Nanoseconds since 1970-01-01 UTC.
using Nanoseconds = std::int64_t;

enum class EventKind : char { Discovery = 'd', StateChange = 'c', Destruction = 'x' };

// One event of one object. The state is the class's ImmutablePublicationState (immutable, so it
// may be read on any thread), null for a destruction.
struct ObjectEvent {
    std::int64_t id = 0;         // events.id; set by the reader
    std::int64_t object = 0;     // objects.id
    ClassId classId = ClassId::Platform;
    EventKind kind = EventKind::Discovery;
    Nanoseconds received = 0;
    std::optional<Nanoseconds> published;
    std::uint32_t version = 0;   // of the state; the last state's for a destruction
    std::shared_ptr<const ORVA::Middleware::SDO::PublicationStateBase> state;
    std::string sdoId;           // text form; set on a discovery, which also makes the objects row
};

// One datagram of the sight's group as it came.
struct Picture {
    Nanoseconds received = 0;
    std::string sender;          // "ADDR:PORT"
    std::string data;
};

}  // namespace recording
