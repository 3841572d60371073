// What the two libraries export (as the dynamic symbol table shows it) and that copying a
// library's link-forcing integer is enough to load it.

#include "support/childprocess.h"
#include "support/folders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Demangled names of the dynamic symbols of `library` that it defines (or, with `undefined`,
// that it takes from other libraries).
std::set<std::string> dynamicSymbols(const std::string& library, bool undefined = false)
{
    std::set<std::string> names;
    // -D lists the dynamic symbol table and -C demangles, so names compare as C++ text; the path
    // is single-quoted for the shell.
    const std::string command =
        std::string("nm -DC ") + (undefined ? "--undefined-only" : "--defined-only") + " '" + library + "'";
    // pclose is the deleter, so the pipe closes on every return; a failed popen gives an empty
    // set.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe.get())) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        // "<address> <type> <name>", the address blank for undefined symbols
        const auto name = text.find(' ', text.find_first_not_of(' ', text.find(' ') + 1));
        if (name != std::string::npos)
            names.insert(text.substr(name + 1));
    }
    return names;
}

bool hasPrefix(const std::set<std::string>& names, const std::string& prefix)
{
    // Every name that starts with the prefix sorts at or just after it, so the first entry not
    // below the prefix is the only one to check.
    const auto it = names.lower_bound(prefix);
    return it != names.end() && it->compare(0, prefix.size(), prefix) == 0;
}

// What every family exports, relative to "<Class>::BasicImpl::".
std::vector<std::string> familySymbols()
{
    // Entries ending in "(" leave the parameter list open, and getDiscoveredSDOlist leaves its
    // whole signature open, since hasPrefix matches them.
    std::vector<std::string> symbols = {
        "CallbackInfo::CallbackInfo(",
        "CallbackInfo::~CallbackInfo()",
        "CallbackInfo::getOutputStream() const",
        "CallbackInfo::getVerbosity() const",
        "CallbackInfo::getDiscoveredSDOlist",
        "SubscriptionInfoImpl::SubscriptionInfoImpl(",
        "SubscriptionInfoImpl::~SubscriptionInfoImpl()",
        "PublicationInfoImpl::PublicationInfoImpl()",
        "PublicationInfoImpl::~PublicationInfoImpl()",
    };
    // Per kind: both classes' constructor and destructor, the callback's execute() and the
    // factory's create(, so three kinds add 18 entries to the nine above.
    for (const std::string kind : {"Discovery", "StateChange", "Destruction"}) {
        const std::string callback = kind + "CallbackImpl";
        const std::string factory = kind + "CallbackFactoryImpl";
        for (const std::string& name : {callback, factory}) {
            symbols.push_back(name + "::" + name + "(");
            symbols.push_back(name + "::~" + name + "()");
        }
        symbols.push_back(callback + "::execute()");
        symbols.push_back(factory + "::create(");
    }
    return symbols;
}

// One library: its path, the class namespaces whose BasicImpl it must export, and the symbol name
// of its link-forcing integer.
struct LibraryRow {
    const char* path;
    std::vector<std::string> classes;
    std::string linkInteger;
};

const LibraryRow libraries[] = {
    {PLATFORM_BASIC_LIBRARY, {"ORVA::Platform", "ORVA::PlatformExtension"},
     "basicImpl_ORVA_Platform_v3_1_forceThisLibraryToBeLinked"},
    {MISSION_BASIC_LIBRARY, {"HALC::VKRsim", "HALC::SceneGenerator", "HALC::ForceFeedback"},
     "basicImpl_HALC_VKRsim_v4_forceThisLibraryToBeLinked"},
};

TEST(Exports, EveryFamilyShowsItsOperationsTablesAndTheLinkInteger)
{
    for (const LibraryRow& library : libraries) {
        SCOPED_TRACE(library.path);
        const auto names = dynamicSymbols(library.path);
        // An empty set means nm failed or printed nothing; ASSERT ends the whole test here,
        // leaving later rows unchecked.
        ASSERT_FALSE(names.empty()) << "nm gave nothing";
        EXPECT_TRUE(names.count(library.linkInteger));
        for (const std::string& cls : library.classes) {
            SCOPED_TRACE(cls);
            const std::string ns = cls + "::BasicImpl::";
            for (const std::string& symbol : familySymbols())
                EXPECT_TRUE(hasPrefix(names, ns + symbol)) << ns + symbol;
            for (const std::string kind : {"Discovery", "StateChange", "Destruction"}) {
                for (const std::string suffix : {"CallbackImpl", "CallbackFactoryImpl"}) {
                    // Virtual bases: both the function table and the virtual-base table.
                    EXPECT_TRUE(names.count("vtable for " + ns + kind + suffix)) << kind + suffix;
                    EXPECT_TRUE(names.count("VTT for " + ns + kind + suffix)) << kind + suffix;
                }
            }
            // These two are checked for a function table only, with no VTT.
            EXPECT_TRUE(names.count("vtable for " + ns + "SubscriptionInfoImpl"));
            EXPECT_TRUE(names.count("vtable for " + ns + "PublicationInfoImpl"));
        }
        // The copies made at static initialisation reference the nine standard integers.
        const auto taken = dynamicSymbols(library.path, true);
        // Each standard integer must show as undefined, so the library refers to it instead of
        // defining it.
        for (const char* standard :
             {"fullConversion_Time", "positionConversion_TSPI", "noConversion_Acceleration", "utilities_SRF",
              "noConversion_Orientation", "fullConversion_Position", "noConversion_Velocity", "userDefined_UniqueID",
              "csvReader_PlatformType"})
            EXPECT_TRUE(taken.count(std::string(standard) + "_forceThisLibraryToBeLinked")) << standard;
        // Helpers stay private to the library.
        for (const auto& name : names) {
            // find is case-sensitive, so the exported BasicImpl:: namespaces do not match
            // basicimpl::; each hit fails and names the symbol.
            EXPECT_EQ(name.find("basicimpl::"), std::string::npos) << name;
            EXPECT_EQ(name.find("::detail::"), std::string::npos) << name;
        }
    }
}

std::string loadedBy(const std::string& probe)
{
    // The folder lasts only for this call; the output is read into the returned string before the
    // folder goes.
    const vkrsim::test::TempDir folder("vkrsim-" + probe);
    const std::string output = folder.file("out");
    vkrsim::test::ChildProcess process({vkrsim::test::builtProgram(probe)}, output);
    // A nonzero or late exit fails the expectation, but the output is still returned and searched.
    EXPECT_EQ(process.wait(std::chrono::seconds(20)), 0);
    return vkrsim::test::readFile(output);
}

TEST(LinkForcing, CopyingTheIntegerAloneLoadsTheLibraryAndTheLocalClasses)
{
    const std::string platform = loadedBy("basicimpl-linkprobe-platform");
    // The platform probe's output must name its own library and libORVA-LocalClasses and must not
    // name the mission library; the mission probe below is the mirror case.
    EXPECT_NE(platform.find("/libORVA-Platform-v3.1-basic-v1.so"), std::string::npos) << platform;
    EXPECT_NE(platform.find("/libORVA-LocalClasses.so"), std::string::npos) << platform;
    EXPECT_EQ(platform.find("/libHALC-VKRsim-v4-basic-v1.so"), std::string::npos) << platform;

    const std::string mission = loadedBy("basicimpl-linkprobe-mission");
    EXPECT_NE(mission.find("/libHALC-VKRsim-v4-basic-v1.so"), std::string::npos) << mission;
    EXPECT_NE(mission.find("/libORVA-LocalClasses.so"), std::string::npos) << mission;
    EXPECT_EQ(mission.find("/libORVA-Platform-v3.1-basic-v1.so"), std::string::npos) << mission;

    // The same link without the copy loads neither: the integer is what does it.
    const std::string none = loadedBy("basicimpl-linkprobe-none");
    // libc.so shows that the probe did print its list, so a missing -basic-v1.so means nothing was
    // loaded rather than nothing written.
    EXPECT_NE(none.find("libc.so"), std::string::npos) << none;
    EXPECT_EQ(none.find("-basic-v1.so"), std::string::npos) << none;
}

}  // namespace
