/*
 * Builds a local tangent plane ENU frame from six parameters. The parameters are either given
 * directly or taken from a ConfigurationFile's LTP_ getters; the second overload only packs those
 * values into FrameParameters and defers to the first.
 */
#include "rangeconfig/ltpframe.h"

namespace rangeconfig {

LtpFrameHandle setUpFrame(const FrameParameters& parameters)
{
    LtpFrameHandle frame = ORVA::LocalTangentPlaneENUspatialReferenceFrame::Interface::create();
    frame->set_ellipsoid(0);
    // A latitude outside -90..90 raises here, so the caller gets no frame.
    frame->set_latitude(parameters.latitude);
    frame->set_longitude(parameters.longitude);
    frame->set_azimuth(parameters.azimuth);
    frame->set_XFalseOrigin(parameters.xFalseOrigin);
    frame->set_YFalseOrigin(parameters.yFalseOrigin);
    frame->set_heightOffset(parameters.heightOffset);
    return frame;
}

LtpFrameHandle setUpFrame(const ConfigurationFile& config)
{
    return setUpFrame(FrameParameters{config.getLtpLatitude(), config.getLtpLongitude(), config.getLtpAzimuth(),
                                      config.getLtpXFalseOrigin(), config.getLtpYFalseOrigin(),
                                      config.getLtpHeightOffset()});
}

}  // namespace rangeconfig
