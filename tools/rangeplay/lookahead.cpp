#include "tools/rangeplay/lookahead.h"

namespace rangeplay {

namespace {

// About two seconds of a thousand objects at 10 Hz, and of pictures at 30 a second.
constexpr std::size_t kEventsKept = 20000;
constexpr std::size_t kPicturesKept = 64;
// Read per call: short, so that a wait that ends meanwhile ends late by little.
constexpr int kEventsPerRead = 32;

}  // namespace

void Lookahead::restart(recording::Reader& reader, recording::Nanoseconds from, const recording::ClassSet& classes,
                        bool pictures)
{
    events_.clear();
    pictures_.clear();
    eventRows_.reset();
    pictureRows_.reset();
    eventRows_.emplace(reader.events(from, classes));
    eventsLeft_ = true;
    picturesLeft_ = pictures;
    if (pictures)
        pictureRows_.emplace(reader.pictures(from));
    readEvent();
    readPicture();
}

bool Lookahead::readEvent()
{
    if (!eventsLeft_)
        return false;
    recording::ObjectEvent event;
    eventsLeft_ = eventRows_->next(event);
    if (eventsLeft_)
        events_.push_back(std::move(event));
    return eventsLeft_;
}

bool Lookahead::readPicture()
{
    if (!picturesLeft_)
        return false;
    recording::Picture picture;
    picturesLeft_ = pictureRows_->next(picture);
    if (picturesLeft_)
        pictures_.push_back(std::move(picture));
    return picturesLeft_;
}

void Lookahead::popEvent()
{
    events_.pop_front();
    if (events_.empty())
        readEvent();
}

void Lookahead::popPicture()
{
    pictures_.pop_front();
    if (pictures_.empty())
        readPicture();
}

bool Lookahead::readMore()
{
    bool read = false;
    for (int i = 0; i < kEventsPerRead && events_.size() < kEventsKept && readEvent(); ++i)
        read = true;
    if (pictures_.size() < kPicturesKept && readPicture())
        read = true;
    return read;
}

}  // namespace rangeplay
