/*
 * Each Columns specialisation has three parts that must agree on order: describe appends column
 * names and types, put writes values to a sink, and get reads them back from a source.
 * stateColumns, putState and getState run those parts over a class's attributes through the
 * class's own visit, so one attribute order governs the table layout, writing and reading. Plain
 * numbers and texts take one column each. The middleware pointer types spread over one column per
 * member, read and written in a fixed member order.
 */
#pragma once
// How each attribute type lies in a table: one column for a number, a flag or a text, one per
// member for a local class ("platformID_siteID", "tspi_position_x", ...). Values go out to a sink
// and come back from a source column by column in that order, so the store, the replay and the
// export share one description:
//   Sink:   integer(std::int64_t), real(double), text(const std::string&)
//   Source: std::int64_t integer(), double real(), std::string text()
// An attribute type with no Columns specialisation does not compile.

#include "models/localclasses/platformtype.h"
#include "models/localclasses/time.h"
#include "models/localclasses/tspi.h"
#include "models/localclasses/uniqueid.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace recording {

enum class ColumnType { Integer, Real, Text };

// A column's name as it appears in the table, and the kind of value it holds.
struct Column {
    std::string name;
    ColumnType type;
};

const char* sqlType(ColumnType type);

// The unnamed second parameter lets the partial specialisations below select on type traits
// through enable_if.
template <class T, class = void>
struct Columns;

// Integers, flags and enumerations.
template <class T>
struct Columns<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>> {
    // Every integer width, bool and enumeration shares one 64-bit integer column; an enumeration
    // is stored as its underlying value.
    static void describe(const std::string& name, std::vector<Column>& out) { out.push_back({name, ColumnType::Integer}); }
    template <class Sink>
    static void put(const T& value, Sink& sink) { sink.integer(static_cast<std::int64_t>(value)); }
    template <class Source>
    static void get(T& value, Source& source)
    {
        // Any non-zero integer comes back as true.
        if constexpr (std::is_same_v<T, bool>)
            value = source.integer() != 0;
        else
            value = static_cast<T>(source.integer());
    }
};

// Floating-point numbers; a float goes out as the double of the same value and comes back exact.
template <class T>
struct Columns<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void describe(const std::string& name, std::vector<Column>& out) { out.push_back({name, ColumnType::Real}); }
    template <class Sink>
    static void put(const T& value, Sink& sink) { sink.real(static_cast<double>(value)); }
    template <class Source>
    static void get(T& value, Source& source) { value = static_cast<T>(source.real()); }
};

template <>
struct Columns<std::string> {
    static void describe(const std::string& name, std::vector<Column>& out) { out.push_back({name, ColumnType::Text}); }
    template <class Sink>
    static void put(const std::string& value, Sink& sink) { sink.text(value); }
    template <class Source>
    static void get(std::string& value, Source& source) { value = source.text(); }
};

template <>
struct Columns<ORVA::Middleware::SmartPtr<ORVA::UniqueID::Interface>> {
    using T = ORVA::Middleware::SmartPtr<ORVA::UniqueID::Interface>;
    static void describe(const std::string& name, std::vector<Column>& out)
    {
        // "platformID" gives "platformID_siteID", "platformID_applicationID" and
        // "platformID_objectID".
        for (const char* member : {"_siteID", "_applicationID", "_objectID"})
            out.push_back({name + member, ColumnType::Integer});
    }
    template <class Sink>
    static void put(const T& value, Sink& sink)
    {
        // put dereferences the pointer, so an attribute of this type must be set before it is
        // written.
        sink.integer(value->get_siteID());
        sink.integer(value->get_applicationID());
        sink.integer(value->get_objectID());
    }
    template <class Source>
    static void get(T& value, Source& source)
    {
        // Each read is its own statement because function arguments are evaluated in no set order;
        // only the last value may be read inside the create call.
        const auto site = static_cast<std::uint16_t>(source.integer());
        const auto application = static_cast<std::uint16_t>(source.integer());
        value = ORVA::UniqueID::Interface::create(site, application, static_cast<std::uint32_t>(source.integer()));
    }
};

template <>
struct Columns<ORVA::Middleware::SmartPtr<ORVA::Time::Interface>> {
    using T = ORVA::Middleware::SmartPtr<ORVA::Time::Interface>;
    static void describe(const std::string& name, std::vector<Column>& out)
    {
        out.push_back({name + "_seconds", ColumnType::Integer});
        out.push_back({name + "_nanoseconds", ColumnType::Integer});
    }
    template <class Sink>
    static void put(const T& value, Sink& sink)
    {
        sink.integer(value->get_seconds());
        sink.integer(value->get_nanoseconds());
    }
    // Raises ORVA::Middleware::Exception for nanoseconds of a billion or more.
    template <class Source>
    static void get(T& value, Source& source)
    {
        // Seconds are read into a local first, for the same reason of argument order.
        const std::int64_t seconds = source.integer();
        value = ORVA::Time::Interface::create(seconds, static_cast<std::uint32_t>(source.integer()));
    }
};

template <>
struct Columns<ORVA::Middleware::SmartPtr<ORVA::PlatformType::Interface>> {
    using T = ORVA::Middleware::SmartPtr<ORVA::PlatformType::Interface>;
    static void describe(const std::string& name, std::vector<Column>& out)
    {
        out.push_back({name + "_typeIndex", ColumnType::Integer});
        out.push_back({name + "_databaseVersion", ColumnType::Integer});
    }
    template <class Sink>
    static void put(const T& value, Sink& sink)
    {
        sink.integer(value->get_typeIndex());
        sink.integer(value->get_databaseVersion());
    }
    template <class Source>
    static void get(T& value, Source& source)
    {
        // Type index before database version, the order describe and put use.
        const auto index = static_cast<std::uint32_t>(source.integer());
        value = ORVA::PlatformType::Interface::create(index, static_cast<std::uint32_t>(source.integer()));
    }
};

// Geocentric, as the TSPI holds it: metres, radians (z-y-x), m/s.
template <>
struct Columns<ORVA::Middleware::SmartPtr<ORVA::TSPI::Interface>> {
    using T = ORVA::Middleware::SmartPtr<ORVA::TSPI::Interface>;
    static void describe(const std::string& name, std::vector<Column>& out)
    {
        for (const char* member : {"_position_x", "_position_y", "_position_z", "_orientation_psi",
                                   "_orientation_theta", "_orientation_phi", "_velocity_x", "_velocity_y",
                                   "_velocity_z"})
            out.push_back({name + member, ColumnType::Real});
    }
    template <class Sink>
    static void put(const T& value, Sink& sink)
    {
        // Position, orientation and velocity in turn, each vector's elements in order; this must
        // match the nine names describe gives.
        for (const auto* v : {&value->geocentricPosition(), &value->geocentricOrientation(), &value->geocentricVelocity()})
            for (double d : *v)
                sink.real(d);
    }
    template <class Source>
    static void get(T& value, Source& source)
    {
        // Filled in the order put wrote them, then passed to create as position, orientation and
        // velocity.
        ORVA::TSPI::Vector3 v[3];
        for (auto& vector : v)
            for (double& d : vector)
                d = source.real();
        value = ORVA::TSPI::Interface::create(v[0], v[1], v[2]);
    }
};

// The columns of class `Class`'s states, in model order.
template <class Class>
std::vector<Column> stateColumns()
{
    std::vector<Column> out;
    // A default Attributes serves only to give visit its members' names and types; its values are
    // never read.
    const typename Class::Attributes attributes;
    Class::visit(attributes, [&out](const char* name, const auto& value) {
        Columns<std::decay_t<decltype(value)>>::describe(name, out);
    });
    return out;
}

template <class Class, class Sink>
void putState(const typename Class::Attributes& attributes, Sink& sink)
{
    // Uses the same visit as stateColumns, so values go out in the described column order.
    Class::visit(attributes, [&sink](const char*, const auto& value) {
        Columns<std::decay_t<decltype(value)>>::put(value, sink);
    });
}

template <class Class, class Source>
typename Class::Attributes getState(Source& source)
{
    typename Class::Attributes attributes;
    // The lambda takes a non-const reference so get assigns each member in place; visit's A
    // deduces to the non-const Attributes.
    Class::visit(attributes, [&source](const char*, auto& value) {
        Columns<std::decay_t<decltype(value)>>::get(value, source);
    });
    return attributes;
}

}  // namespace recording
