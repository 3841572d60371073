/*
 * Reports and tracks the discovered Platform objects in each session cycle. trackPlatforms
 * converts each Platform's published position, orientation and velocity into the given frame and
 * prints them with the time stamp. For Platforms that UutChoice takes, it copies the pose into the
 * shared stateBlock and calls publishView. PassNotes remembers which object and attribute pairs
 * were already reported, so a repeated odd value is logged once per session.
 */
#include "rangelink/platformtracking.h"

#include "stateblock/stateblock.h"

#include <cstdint>
#include <sstream>

using ORVA::Middleware::SmartPtr;
using rangeconfig::LtpFrameHandle;
using namespace rangelink;

namespace rangelink {

void PassNotes::once(const std::string& id, const char* attribute, const std::string& line)
{
    // The key joins id and attribute with a blank. insert's second is false for a key already
    // present, so "42 timeStamp" prints on the first pass only.
    if (told_.insert(id + ' ' + attribute).second)
        log_ << line << std::endl;
}

}  // namespace rangelink

namespace {

// A Platform's time stamp as the pass prints it: the unsigned 32-bit Unix seconds, or, for a time
// before 1970 or after 2106 (a peer that sent -1 or milliseconds), the seconds as the object
// carries them, with one line to the operator for that object.
std::int64_t timeStampSeconds(const ORVA::Time::Interface& time, const ORVA::Platform::ProxyHandle& proxy,
                              PassNotes& notes)
{
    const std::int64_t seconds = time.get_seconds();
    // 0xffffffff is the top of unsigned 32-bit Unix time; only inside 0..that is the UnixTime
    // conversion used.
    if (seconds >= 0 && seconds <= 0xffffffffll) {
        SmartPtr<ORVA::Time::UnixTime> pUnixTime = time.toUnixTime();
        return pUnixTime->get_seconds();
    }
    // Outside the range the seconds are returned as carried, e.g. -1 prints as -1. The note is
    // keyed by the Platform's SDO id.
    std::ostringstream id;
    id << proxy->getSDOid();
    notes.once(id.str(), "timeStamp",
               "Session - Platform " + id.str() + ": timeStamp " + std::to_string(seconds) +
                   " s is outside 32-bit Unix time; its Time Stamp line shows the seconds as sent");
    return seconds;
}

}  // namespace

void trackPlatforms(ORVA::Platform::BasicImpl::CallbackInfo& callbackInfo, const LtpFrameHandle& frame,
                    const VKRsimServantHandle& servant, std::ostream& out, PassNotes& notes, UutChoice& uut)
{
    auto& discovered = callbackInfo.getDiscoveredSDOlist();
    out << "Number of Platforms = " << discovered.size() << std::endl;
    int platformCounter = 1;
    for (const auto& entry : discovered) {
        out << "Stuff for Platform # " << platformCounter << std::endl;
        ++platformCounter;

        // The entry's handles, released at the end of each iteration in reverse order.
        ORVA::Platform::ProxyHandle pPlatformProxy = entry;
        SmartPtr<ORVA::Platform::ImmutablePublicationState> pubState = pPlatformProxy->getPublicationState();
        SmartPtr<ORVA::TSPI::Interface> this_pubState_tspi = pubState->get_tspi();
        SmartPtr<ORVA::Position::Interface> ltp_pos = this_pubState_tspi->getPositionIn(frame);
        SmartPtr<ORVA::Orientation::Interface> ltp_ori = this_pubState_tspi->getOrientationIn(frame);
        SmartPtr<ORVA::Velocity::Interface> ltp_vel = this_pubState_tspi->getVelocityIn(frame);

        const double x = ltp_pos->get_x();
        const double y = ltp_pos->get_y();
        const double z = ltp_pos->get_z();
        const float psi = ltp_ori->get_psi();
        const float theta = ltp_ori->get_theta();
        const float phi = ltp_ori->get_phi();
        out << "X pos = " << x << std::endl;
        out << "Y pos = " << y << std::endl;
        out << "Z pos = " << z << std::endl;
        out << "X psi = " << psi << std::endl;
        out << "Y theta = " << theta << std::endl;
        out << "Z phi = " << phi << std::endl;
        out << "X vel = " << ltp_vel->get_x() << std::endl;
        out << "Y vel = " << ltp_vel->get_y() << std::endl;
        out << "Z vel = " << ltp_vel->get_z() << std::endl;

        SmartPtr<ORVA::Time::Interface> pTime = pubState->get_timeStamp();
        out << "Time Stamp = " << timeStampSeconds(*pTime, pPlatformProxy, notes) << std::endl;

        // Platforms that the UutChoice does not take are still printed, but they leave the state
        // block and the publication untouched.
        if (!uut.take(pubState->get_callSign()))
            continue;
        // The pose printed above goes into the shared state block before publishView is called
        // with the servant.
        stateBlock.uutX = x;
        stateBlock.uutY = y;
        stateBlock.uutZ = z;
        stateBlock.uutPsi = psi;
        stateBlock.uutTheta = theta;
        stateBlock.uutPhi = phi;

        publishView(servant);
    }
}
