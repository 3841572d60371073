/*
 * Sets the decode limits for feed pictures and turns refusals into log lines, at most one per
 * refusal kind per interval, with a count of the refusals skipped in between.
 */
#include "sightview/feedrefusals.h"

namespace sightview {

namespace {

const char* kindText(codec::DecodeRefusal kind)
{
    switch (kind) {
    case codec::DecodeRefusal::TooLarge: return "larger than the sight shows";
    case codec::DecodeRefusal::OutOfProportion: return "more pixels than its length can carry";
    case codec::DecodeRefusal::TooManyScans: return "more passes over it than a picture needs";
    case codec::DecodeRefusal::None: break;
    }
    return "refused";
}

}  // namespace

codec::DecodeLimits feedPictureLimits()
{
    codec::DecodeLimits limits;
    // 2048 x 2048 is 4194304 pixels, so a 4096 x 1024 picture passes both limits.
    limits.maxPixels = 2048u * 2048u;
    limits.maxSide = 4096;
    return limits;
}

std::string RefusalLog::note(codec::DecodeRefusal kind, const std::string& reason, Clock::time_point now)
{
    Kind& k = kinds_[static_cast<std::size_t>(kind) % kinds_.size()];
    // With a 10 s interval and refusals at 0, 3, 7 and 12 s, lines come at 0 and at 12 s, the
    // second ending "(and 2 more of this kind in the 12 s before)".
    if (k.logged && now - k.lineAt < interval_) {
        ++k.unlogged;
        return {};
    }
    std::string line = "SnapImage - " + reason + ", " + kindText(kind);
    if (k.unlogged > 0) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - k.lineAt).count();
        line += " (and " + std::to_string(k.unlogged) + " more of this kind in the " + std::to_string(seconds) +
                " s before)";
    }
    k.logged = true;
    k.lineAt = now;
    k.unlogged = 0;
    return line;
}

}  // namespace sightview
