#pragma once
// The states of one class as comma-separated values: a header, then one row per discovery and
// state change in order, with every attribute. With a frame, a Platform's TSPI is written as
// position, orientation and velocity in that frame (tspi_ltp_*); without one, geocentric as
// recorded (tspi_*).

#include "models/localclasses/spatialreferenceframe.h"
#include "recording/reader.h"

#include <cstdint>
#include <ostream>

namespace rangeplay {

using FrameHandle = ORVA::Middleware::SmartPtr<ORVA::SpatialReferenceFrame::Interface>;

// Rows of events received in [from, to). Returns the number of rows.
std::uint64_t exportCsv(recording::Reader& reader, recording::ClassId classId, recording::Nanoseconds from,
                        recording::Nanoseconds to, const FrameHandle& frame, std::ostream& out);

// One field: numbers as the shortest text that reads back to the same value; a text quoted when
// it holds a comma, a quote or a line break.
void appendCsvNumber(std::string& row, double value);
void appendCsvText(std::string& row, const std::string& text);

}  // namespace rangeplay
