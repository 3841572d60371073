#pragma once
// The sight view's scene settings: the process-wide record of "SceneGeneratorconfig.xml", read
// anew each time a render thread starts (the reading itself is rangeconfig's).

#include "rangeconfig/scenesettingsfile.h"

#include <string>

// The process-wide record. Written by readSceneSettings on the render thread only.
extern SceneSettings sceneSettings;

// Reads "SceneGeneratorconfig.xml" of the working directory into sceneSettings, replacing every
// field. A missing or malformed file ends the process through loadXmlFileOrExit (status 255).
void readSceneSettings();

// Same, from another file (tests).
void readSceneSettings(const std::string& fileName);
