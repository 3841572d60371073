#pragma once
// The two files that VKRsim and the range tools read from their working directory (scenegen
// from --config DIR).

#include <string>
#include <vector>

namespace vkrsim::test {

// "config.txt" in `folder`: the execution and session names and the frame's origin at latitude
// 0, longitude 0, height 0, azimuth 0 (uutsim's default centre, so its units circle the origin),
// then `more` (whole "key=value\n" lines; a key given again takes the later value).
void writeConfigFile(const std::string& folder, const std::string& execution, const std::string& session,
                     const std::string& more = {});

// "SceneGeneratorconfig.xml" in `folder`: the sight's group and the model paths, in order.
void writeSceneFile(const std::string& folder, const std::string& group,
                    const std::vector<std::string>& modelPaths = {});

// `text` as the whole content of `path`; throws when it cannot be written.
void writeTextFile(const std::string& path, const std::string& text);

}  // namespace vkrsim::test
