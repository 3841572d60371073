#pragma once
// The middleware's configuration of a range program, built from the values the program has: the
// option vector the run time reads (no program name in front; init reference, execution name,
// session name) is made here with the run time's own option names.

#include "middleware/configuration.h"
#include "rangeprogram/rangeoptions.h"

#include <string>

namespace rangeprogram {

// `applicationName` names the program to peers; empty for none. `securityDirectory` empty: no
// security.
ORVA::Middleware::Configuration middlewareConfiguration(const std::string& initRef, const std::string& executionName,
                                                        const std::string& sessionName,
                                                        const std::string& applicationName,
                                                        const std::string& securityDirectory = {});

// A tool's: the shared options' init reference, execution and security directory, the tool's
// name as session and application name.
ORVA::Middleware::Configuration middlewareConfiguration(const RangeOptions& range, const std::string& programName);

}  // namespace rangeprogram
