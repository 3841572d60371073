#pragma once
// The UUT pose: the pass over the discovered Platform objects in every cycle of the session
// thread, in the local tangent plane frame set up from "config.txt" once per session.

#include "basicimpl/platform/platformbasic.h"
#include "middleware/middleware.h"
#include "rangeconfig/ltpframe.h"
#include "rangelink/vkrsimpublication.h"

#include <ostream>

// Walks the discovered list from front to back: prints the count line and eleven report lines
// per Platform to `out`, stores each pose in the state block and publishes one VKRsim update per
// Platform. Runs on the session thread between two evokeMultipleCallbacks calls; the list must
// not be empty. Failures of the middleware propagate.
void trackPlatforms(ORVA::Platform::BasicImpl::CallbackInfo& callbackInfo, const rangeconfig::LtpFrameHandle& frame,
                    const rangelink::VKRsimServantHandle& servant, std::ostream& out);
