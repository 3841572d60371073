#pragma once
// The UUT pose: the pass over the discovered Platform objects in every cycle of the session
// thread, in the local tangent plane frame set up from "config.txt" once per session.

#include "basicimpl/platform/platformbasic.h"
#include "middleware/middleware.h"
#include "rangeconfig/ltpframe.h"
#include "rangelink/uutchoice.h"
#include "rangelink/vkrsimpublication.h"

#include <ostream>
#include <set>
#include <string>

namespace rangelink {

// What the passes of one session have told the operator about values of the range that a pass
// takes otherwise than they came: one line per object and attribute, however many passes follow.
class PassNotes {
public:
    explicit PassNotes(std::ostream& log) : log_(log) {}
    // Writes `line` for the object `id` and `attribute` the first time only.
    void once(const std::string& id, const char* attribute, const std::string& line);

private:
    std::ostream& log_;
    std::set<std::string> told_;
};

}  // namespace rangelink

// Walks the discovered list from front to back: prints the count line and eleven report lines
// per Platform to `out`; the pose of each Platform that `uut` takes (every one, unless a call
// sign names the UUT) goes into the state block and out as one VKRsim update. A time stamp outside 32-bit Unix time does not stop the pass: its "Time Stamp" line
// shows the seconds as the object carries them, and `notes` tells the operator once per object.
// Runs on the session thread between two evokeMultipleCallbacks calls; the list must not be
// empty. Other failures of the middleware propagate.
void trackPlatforms(ORVA::Platform::BasicImpl::CallbackInfo& callbackInfo, const rangeconfig::LtpFrameHandle& frame,
                    const rangelink::VKRsimServantHandle& servant, std::ostream& out, rangelink::PassNotes& notes,
                    rangelink::UutChoice& uut);
