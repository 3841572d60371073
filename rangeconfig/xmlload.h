#pragma once
// Opening a configuration document that the program cannot run without: the XML reader parses,
// this shows the fault and ends the process, so a bad file never reaches the renderer.

#include "xml/xmlparser.h"

#include <string>

// Opens and parses `fileName`, expecting the root `rootName`. On any code but 0, warnings
// included, shows "XML Parsing error" with the error icon, kept on top, and ends the process with
// status 255 through desktop::leaveProcess (no static destructors: other threads may run). Sets
// UTF-8 mode from the first 200 bytes of the file first.
XmlElement loadXmlFileOrExit(const char* fileName, const char* rootName);

namespace rangeconfig {

// The message loadXmlFileOrExit shows for `result` (at most 1999 bytes, cut at a character).
std::string xmlLoadErrorMessage(const char* fileName, const char* rootName, const XmlParseResult& result);

}  // namespace rangeconfig
