#pragma once
// The events and pictures still to come, read from the file ahead of their time while the player
// waits for the next one, so that reading the file does not delay what is due. Bounded: a few
// seconds of a busy range at most.

#include "recording/reader.h"

#include <deque>
#include <optional>

namespace rangeplay {

class Lookahead {
public:
    // From the first event and picture received at or after `from`; no pictures unless `pictures`.
    void restart(recording::Reader& reader, recording::Nanoseconds from, const recording::ClassSet& classes,
                 bool pictures);

    // The next of each, or null when there is none left.
    const recording::ObjectEvent* nextEvent() const { return events_.empty() ? nullptr : &events_.front(); }
    const recording::Picture* nextPicture() const { return pictures_.empty() ? nullptr : &pictures_.front(); }
    void popEvent();
    void popPicture();

    // Reads a few more ahead; false when all is read or as much as is kept.
    bool readMore();

private:
    bool readEvent();
    bool readPicture();

    std::optional<recording::Reader::Events> eventRows_;
    std::optional<recording::Reader::Pictures> pictureRows_;
    std::deque<recording::ObjectEvent> events_;
    std::deque<recording::Picture> pictures_;
    bool eventsLeft_ = false;
    bool picturesLeft_ = false;
};

}  // namespace rangeplay
