/*
 * Holds the process-wide scene settings, replaced whole from a file on each read.
 */
#include "sightview/scenesettings.h"

SceneSettings sceneSettings;

void readSceneSettings() { readSceneSettings("SceneGeneratorconfig.xml"); }

void readSceneSettings(const std::string& fileName) { sceneSettings = rangeconfig::readSceneSettingsFile(fileName); }
