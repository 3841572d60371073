#pragma once
// The local tangent plane frame in which the range's positions are expressed: set up from
// config.txt by the session thread and scenegen, from the command line by uutsim.

#include "middleware/smartptr.h"
#include "models/localclasses/localtangentplane.h"
#include "rangeconfig/configurationfile.h"

namespace rangeconfig {

using LtpFrameHandle = ORVA::Middleware::SmartPtr<ORVA::LocalTangentPlaneENUspatialReferenceFrame::Interface>;

// The frame's parameters, handed to it unchanged.
struct FrameParameters {
    double latitude = 0.0;      // degrees, WGS-84
    double longitude = 0.0;     // degrees
    double azimuth = 0.0;       // degrees, the frame's y axis clockwise from north
    double xFalseOrigin = 0.0;  // metres
    double yFalseOrigin = 0.0;  // metres
    double heightOffset = 0.0;  // metres above the ellipsoid
};

// A new frame: WGS-84, then latitude, longitude, azimuth, X and Y false origins and height
// offset. Raises what the frame raises (a latitude outside -90..90).
LtpFrameHandle setUpFrame(const FrameParameters& parameters);

// The same, with the six ORVA.LTP_ values of config.txt.
LtpFrameHandle setUpFrame(const ConfigurationFile& config);

}  // namespace rangeconfig
