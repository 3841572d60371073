/*
 * Writes the text files a range test needs: a plain writer that replaces a file's whole content,
 * and two builders on top of it that put together the key=value config and the scene generator's
 * XML inside a given folder.
 */
#include "support/rangefiles.h"

#include <fstream>
#include <stdexcept>

namespace vkrsim::test {

void writeTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the stream first, so a failure to write the buffered text shows in the state
    // checked on the next line.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

void writeConfigFile(const std::string& folder, const std::string& execution, const std::string& session,
                     const std::string& more)
{
    writeTextFile(folder + "/config.txt", "ORVA.executionName=" + execution + "\nORVA.sessionName=" + session +
                                              "\nORVA.LTP_latitude=0\nORVA.LTP_longitude=0\nORVA.LTP_azimuth=0\n"
                                              "ORVA.LTP_HeightOffset=0\n" + more);
}

void writeSceneFile(const std::string& folder, const std::string& group, const std::vector<std::string>& modelPaths)
{
    std::string text = "<?xml version=\"1.0\"?>\n<MGXML>\n  <multicast_address>" + group + "</multicast_address>\n";
    for (const auto& path : modelPaths)
        text += "  <modelpath><path>" + path + "</path></modelpath>\n";
    writeTextFile(folder + "/SceneGeneratorconfig.xml", text + "</MGXML>\n");
}

}  // namespace vkrsim::test
