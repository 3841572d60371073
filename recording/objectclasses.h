#pragma once
// The object classes a recording holds, each reached through one traits type made from the class's
// attribute list, so that a new attribute of a model reaches the recording, the replay and the
// export with no change here.
//
// A traits type gives the class's types (Attributes, State, Updater, Proxy, SubscriptionInfo,
// ServantTraits, PublicationInfo, RemoteMethodsFactoryInterface), its identity `id`, and
// `visit(attributes, visitor)`, which calls `visitor(name, value)` for every attribute in model
// order. withClass(id, f) calls f with the traits of the class `id` names.

#include "models/mission/forcefeedback.h"
#include "models/mission/scenegenerator.h"
#include "models/mission/vkrsim.h"
#include "models/platform/platform.h"
#include "models/platform/platformextension.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace recording {

enum class ClassId { Platform, PlatformExtension, VKRsim, SceneGenerator, ForceFeedback };
constexpr std::size_t kClassCount = 5;

struct ClassNames {
    ClassId id;
    const char* full;   // "ORVA::Platform", as the middleware names it
    const char* table;  // "Platform": the table of its states, and the short name on command lines
};

const std::array<ClassNames, kClassCount>& classNames();
const ClassNames& namesOf(ClassId id);
// The class named `text`, full or short, letter case aside: "Platform", "orva::platform".
std::optional<ClassId> findClass(std::string_view text);

#define VKRSIM_RECORDING_VISIT(type, name, form) visitor(#name, attributes.name);

#define VKRSIM_RECORDING_CLASS(CLASS, NS, ATTRIBUTES)                                   \
    struct CLASS##Class {                                                               \
        static constexpr ClassId id = ClassId::CLASS;                                   \
        using Attributes = NS::Attributes;                                              \
        using State = NS::ImmutablePublicationState;                                    \
        using Updater = NS::PublicationStateUpdater;                                    \
        using Proxy = NS::Proxy;                                                        \
        using SubscriptionInfo = NS::SubscriptionInfo;                                  \
        using ServantTraits = NS::ServantTraits;                                        \
        using PublicationInfo = NS::PublicationInfo;                                    \
        using RemoteMethodsFactoryInterface = NS::RemoteMethodsFactoryInterface;        \
        template <class A, class Visitor>                                               \
        static void visit(A& attributes, Visitor&& visitor)                             \
        {                                                                               \
            ATTRIBUTES(VKRSIM_RECORDING_VISIT)                                          \
        }                                                                               \
    }

VKRSIM_RECORDING_CLASS(Platform, ORVA::Platform, ORVA_PLATFORM_ATTRIBUTES);
VKRSIM_RECORDING_CLASS(PlatformExtension, ORVA::PlatformExtension, ORVA_PLATFORMEXTENSION_ATTRIBUTES);
VKRSIM_RECORDING_CLASS(VKRsim, HALC::VKRsim, HALC_VKRSIM_ATTRIBUTES);
VKRSIM_RECORDING_CLASS(SceneGenerator, HALC::SceneGenerator, HALC_SCENEGENERATOR_ATTRIBUTES);
VKRSIM_RECORDING_CLASS(ForceFeedback, HALC::ForceFeedback, HALC_FORCEFEEDBACK_ATTRIBUTES);

#undef VKRSIM_RECORDING_CLASS

template <class F>
decltype(auto) withClass(ClassId id, F&& f)
{
    switch (id) {
    case ClassId::Platform: return f(PlatformClass{});
    case ClassId::PlatformExtension: return f(PlatformExtensionClass{});
    case ClassId::VKRsim: return f(VKRsimClass{});
    case ClassId::SceneGenerator: return f(SceneGeneratorClass{});
    case ClassId::ForceFeedback: break;
    }
    return f(ForceFeedbackClass{});
}

// Calls f with the traits of every class, in the order of ClassId.
template <class F>
void forEachClass(F&& f)
{
    for (const auto& names : classNames())
        withClass(names.id, f);
}

}  // namespace recording
