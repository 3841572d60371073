#include "rangeprogram/middlewareconfiguration.h"

namespace rangeprogram {

using ORVA::Middleware::Configuration;

Configuration middlewareConfiguration(const std::string& initRef, const std::string& executionName,
                                      const std::string& sessionName, const std::string& applicationName)
{
    int argc = 6;
    const char* const argv[] = {Configuration::initReferenceOption, initRef.c_str(),
                                Configuration::executionNameOption, executionName.c_str(),
                                Configuration::sessionNameOption,   sessionName.c_str(),
                                nullptr};
    return Configuration(argc, argv, applicationName, std::string());
}

Configuration middlewareConfiguration(const RangeOptions& range, const std::string& programName)
{
    return middlewareConfiguration(range.initRef, range.execution, programName, programName);
}

}  // namespace rangeprogram
