/*
 * Builds a middleware Configuration by laying the given values out as an option vector under the
 * run time's own option names, so the run time parses them as it would a command line; the second
 * overload feeds a tool's shared options into the first.
 */
#include "rangeprogram/middlewareconfiguration.h"

namespace rangeprogram {

using ORVA::Middleware::Configuration;

Configuration middlewareConfiguration(const std::string& initRef, const std::string& executionName,
                                      const std::string& sessionName, const std::string& applicationName,
                                      const std::string& securityDirectory)
{
    // Four name and value pairs make eight entries; the trailing nullptr ends the vector but is
    // not counted.
    int argc = 8;
    const char* const argv[] = {Configuration::initReferenceOption,     initRef.c_str(),
                                Configuration::executionNameOption,     executionName.c_str(),
                                Configuration::sessionNameOption,       sessionName.c_str(),
                                Configuration::securityDirectoryOption, securityDirectory.c_str(),
                                nullptr};
    return Configuration(argc, argv, applicationName, std::string());
}

Configuration middlewareConfiguration(const RangeOptions& range, const std::string& programName)
{
    return middlewareConfiguration(range.initRef, range.execution, programName, programName, range.security);
}

}  // namespace rangeprogram
