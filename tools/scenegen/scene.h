#pragma once
// The scene scenegen draws: the static terrain and one aircraft-like model per Platform.

#include "tools/scenegen/view.h"

#include <osg/Group>
#include <osg/MatrixTransform>
#include <osg/ref_ptr>

#include <vector>

namespace scenegen {

struct PlatformPose {
    Vec3 position;     // metres in the frame
    Vec3 orientation;  // psi heading, theta bank, phi pitch: radians, see platformMatrix
    bool ridden = false;  // the sight rides on it (its recent track passes the eye)
};

// The sight rides on the Platform whose track passes this close to its eye; that one is not drawn.
constexpr double kOwnPlatformDistance = 1.0;  // metres

class Scene {
public:
    // `heightOffset`: the frame origin's height above the ellipsoid (metres). A frame set above
    // the ellipsoid moves the ground down by that much, so the ground stays below both the
    // origin and the ellipsoid, where uutsim flies by default.
    Scene(unsigned seed, double azimuthDegrees, double heightOffset = 0.0);
    osg::Node* root() const { return root_.get(); }
    // Shows every Platform but those ridden and any within kOwnPlatformDistance of `eye`.
    void setPlatforms(const std::vector<PlatformPose>& platforms, const Vec3& eye);

private:
    osg::ref_ptr<osg::Group> root_;
    osg::ref_ptr<osg::Group> platforms_;
    osg::ref_ptr<osg::Node> aircraft_;
    std::vector<osg::ref_ptr<osg::MatrixTransform>> transforms_;  // reused from picture to picture
};

// Body axes (x forward, y left, z up) to frame: Rz(psi) Ry(phi) Rx(theta), then the position.
// The attitude convention of the sight's view (view.h), which takes the UUT's phi (plus the tilt)
// as its elevation and its theta as its bank: psi heading from the frame's x axis towards y; phi
// pitch, positive nose down (elevation -phi); theta bank, positive right wing down. So the sight
// looks along the nose of the Platform it rides on, with its up.
osg::Matrixd platformMatrix(const PlatformPose& pose);

}  // namespace scenegen
