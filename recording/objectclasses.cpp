/*
 * Holds the table of recorded class names and finds a class by either of its names, ignoring
 * letter case.
 */
#include "recording/objectclasses.h"

#include <cctype>

namespace recording {

const std::array<ClassNames, kClassCount>& classNames()
{
    // Entries must stay in ClassId order, because namesOf indexes this array by the enumerator's
    // value.
    static const std::array<ClassNames, kClassCount> names = {{
        {ClassId::Platform, "ORVA::Platform", "Platform"},
        {ClassId::PlatformExtension, "ORVA::PlatformExtension", "PlatformExtension"},
        {ClassId::VKRsim, "HALC::VKRsim", "VKRsim"},
        {ClassId::SceneGenerator, "HALC::SceneGenerator", "SceneGenerator"},
        {ClassId::ForceFeedback, "HALC::ForceFeedback", "ForceFeedback"},
    }};
    return names;
}

const ClassNames& namesOf(ClassId id) { return classNames()[static_cast<std::size_t>(id)]; }

std::optional<ClassId> findClass(std::string_view text)
{
    // Letters are compared through tolower; the cast to unsigned char keeps negative char values
    // away from tolower.
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    // The first entry whose full or table name matches wins; "vkrsim" finds VKRsim by its table
    // name.
    for (const auto& names : classNames())
        if (same(text, names.full) || same(text, names.table))
            return names.id;
    return std::nullopt;
}

}  // namespace recording
