/*
 * Writes the recorded states of one class as CSV. exportCsv turns the class id into a traits type
 * through recording::withClass and writes the header built by header. Then, for each event with a
 * state, it writes the fixed event columns followed by values. values walks the attributes in the
 * same visit order as header, so the fields line up with the header.
 */
#include "tools/rangeplay/csvexport.h"

#include "recording/columns.h"

#include <charconv>
#include <type_traits>

namespace rangeplay {

namespace {

using TspiHandle = ORVA::Middleware::SmartPtr<ORVA::TSPI::Interface>;

// Adapts a row to the integer/real/text calls of recording::Columns<T>::put. Each field is
// preceded by a comma because the row already holds the fixed event columns.
class RowSink {
public:
    explicit RowSink(std::string& row) : row_(row) {}
    void integer(std::int64_t v)
    {
        row_ += ',';
        row_ += std::to_string(v);
    }
    void real(double v)
    {
        row_ += ',';
        appendCsvNumber(row_, v);
    }
    void text(const std::string& v)
    {
        row_ += ',';
        appendCsvText(row_, v);
    }

private:
    std::string& row_;
};

template <class Class>
void header(const FrameHandle& frame, std::string& line)
{
    // These fixed columns must stay in the order exportCsv writes them.
    line = "position,received,published,object,sdoId,event,version";
    std::vector<recording::Column> columns;
    // A default Attributes value is visited only for each member's name and type; its values are
    // not read.
    const typename Class::Attributes attributes;
    Class::visit(attributes, [&](const char* name, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        // With a frame, a TSPI attribute named tspi gives nine real columns, tspi_ltp_x through
        // tspi_ltp_vz. Without a frame it falls through to the description recording::Columns
        // gives it.
        if constexpr (std::is_same_v<T, TspiHandle>) {
            if (frame) {
                for (const char* member : {"x", "y", "z", "psi", "theta", "phi", "vx", "vy", "vz"})
                    columns.push_back({std::string(name) + "_ltp_" + member, recording::ColumnType::Real});
                return;
            }
        }
        recording::Columns<T>::describe(name, columns);
    });
    for (const auto& column : columns)
        line += "," + column.name;
}

template <class Class>
void values(const typename Class::Attributes& attributes, const FrameHandle& frame, std::string& row)
{
    RowSink sink(row);
    Class::visit(attributes, [&](const char*, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, TspiHandle>) {
            if (frame) {
                // This must use the same frame as header, or the row has a different field count
                // from the header. Position comes as doubles; orientation and velocity are floats
                // widened to double, in the same nine-column order.
                const auto p = value->getPositionIn(frame);
                const auto o = value->getOrientationIn(frame);
                const auto v = value->getVelocityIn(frame);
                for (double d : {p->get_x(), p->get_y(), p->get_z()})
                    sink.real(d);
                for (float f : {o->get_psi(), o->get_theta(), o->get_phi(), v->get_x(), v->get_y(), v->get_z()})
                    sink.real(static_cast<double>(f));
                return;
            }
        }
        recording::Columns<T>::put(value, sink);
    });
}

}  // namespace

void appendCsvNumber(std::string& row, double value)
{
    // 32 chars hold the shortest round-trip form of any double, and result.ptr marks its end. For
    // example, 0.1 appends "0.1".
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    row.append(text, result.ptr);
}

void appendCsvText(std::string& row, const std::string& text)
{
    // Only a text holding a comma, quote, CR or LF is quoted, and inner quotes are doubled. For
    // example, say "hi" becomes "say ""hi""".
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        row += text;
        return;
    }
    row += '"';
    for (char c : text) {
        if (c == '"')
            row += '"';
        row += c;
    }
    row += '"';
}

std::uint64_t exportCsv(recording::Reader& reader, recording::ClassId classId, recording::Nanoseconds from,
                        recording::Nanoseconds to, const FrameHandle& frame, std::ostream& out)
{
    // Only the requested class is read, so the reader skips events of the others.
    recording::ClassSet only{};
    only[static_cast<std::size_t>(classId)] = true;
    return recording::withClass(classId, [&](auto traits) {
        using Class = decltype(traits);
        std::string line;
        header<Class>(frame, line);
        out << line << '\n';
        std::uint64_t rows = 0;
        auto events = reader.events(from, only);
        recording::ObjectEvent event;
        // The loop stops at the first event received at or after `to`, so it takes the reader's
        // events as ordered by reception time.
        while (events.next(event) && event.received < to) {
            // An event without a state gives no row and is not counted.
            if (!event.state)
                continue;
            line.clear();
            // The position is in seconds since the recording's start: an event received 2.5e9 ns
            // after start writes 2.5.
            appendCsvNumber(line, static_cast<double>(event.received - reader.start()) / 1e9);
            // An unknown publish time leaves its field empty. The event kind is written as its
            // single character.
            line += ',' + std::to_string(event.received) + ',' +
                    (event.published ? std::to_string(*event.published) : std::string()) + ',' +
                    std::to_string(event.object) + ',' + event.sdoId + ',' + static_cast<char>(event.kind) + ',' +
                    std::to_string(event.version);
            // The traits chosen by withClass determine the state type, so this cast matches the
            // class the events were filtered to.
            values<Class>(static_cast<const typename Class::State&>(*event.state).attributes(), frame, line);
            out << line << '\n';
            ++rows;
        }
        out.flush();
        return rows;
    });
}

}  // namespace rangeplay
