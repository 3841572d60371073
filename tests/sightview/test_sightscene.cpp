// The sight scene as built, without a window: structure, looks, search path, giving up.

#include "sightfixtures.h"

#include "sightview/exchangedirectory.h"
#include "sightview/sightobjects.h"
#include "sightview/sightscene.h"
#include "support/childprocess.h"

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osg/PositionAttitudeTransform>
#include <osg/Projection>
#include <osg/ShapeDrawable>
#include <osg/TexEnv>
#include <osg/Texture2D>
#include <osgDB/Registry>
#include <osgText/Text>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace sightview;

using namespace sighttest;

namespace {

// Each test gets a scratch model directory holding the three overlay pictures and a panel picture,
// plus a scene file that lists that directory as its only model path. buildSightScene then finds
// these files rather than any others.
class SightScene_ : public ::testing::Test {
protected:
    // The registry's path list is reset to one nonexistent entry before every test. Each build
    // appends to that list (see AppendsModelPathsBehindTheRegistryPathsOnEveryBuild), and the list
    // lives in the registry singleton, so it would otherwise carry over between tests.
    void SetUp() override
    {
        models_ = scratch_.path() + "/models";
        std::filesystem::create_directory(models_);
        // Squares in the HUD's corner: layer 1's texel (5, 5) is red and layer 2's is green.
        // HasHudOfThreeLayersAndThePanel checks the red byte there to tell which picture each
        // layer got.
        writeSquarePng(models_ + "/qorn_static2.png", 0, 0, 10, 10, Rgb{255, 0, 0});
        writeSquarePng(models_ + "/reticule2.png", 0, 0, 20, 20, Rgb{0, 255, 0});
        writeClearPng(models_ + "/dummy.png");
        // This 64 x 48 picture becomes the panel's first picture; HasHudOfThreeLayersAndThePanel
        // expects the screen texture's image to be 64 wide.
        writeBytes(models_ + "/mg.jpg", solidJpeg(Rgb{10, 20, 30}, 64, 48));
        writeSceneFile(scratch_.path(), "239.255.42.21", {models_});
        // A copy left on drive B: would be used in place of mg.jpg (see
        // SeedsDriveBFromTheInstallationDataOnce), so each test starts without one.
        std::filesystem::remove(driveBPath("b:\\mg.jpg"));
        osgDB::Registry::instance()->setDataFilePathList(osgDB::FilePathList{"/nonexistent/first"});
        // The build tree's installation data would be searched last; only the scratch data counts.
        setenv("VKRSIM_DATA_DIR", "/nonexistent/installed", 1);
    }

    ScratchDirectory scratch_;
    std::string models_;
};

// Follows HUD child n down MatrixTransform, PositionAttitudeTransform and Geode, requiring exactly
// one child at each step. It returns null for any other shape of subtree.
const osg::Geode* layerGeode(const osg::Projection& hud, unsigned n)
{
    auto* transform = dynamic_cast<const osg::MatrixTransform*>(hud.getChild(n));
    if (!transform || transform->getNumChildren() != 1)
        return nullptr;
    auto* position = dynamic_cast<const osg::PositionAttitudeTransform*>(transform->getChild(0));
    if (!position || position->getNumChildren() != 1)
        return nullptr;
    return dynamic_cast<const osg::Geode*>(position->getChild(0));
}

TEST_F(SightScene_, HasHudOfThreeLayersAndThePanel)
{
    const SightScene scene = buildSightScene();
    ASSERT_TRUE(scene.root.valid());
    ASSERT_TRUE(scene.clockText.valid());
    // Child 0 is the HUD projection and child 1 is the panel's geode.
    ASSERT_EQ(scene.root->getNumChildren(), 2u);
    auto* hud = dynamic_cast<osg::Projection*>(scene.root->getChild(0));
    ASSERT_NE(hud, nullptr);
    // HUD units run 0..512 on both axes; this is why the texture coordinates below are the vertex
    // positions divided by 512.
    EXPECT_EQ(hud->getMatrix(), osg::Matrixd::ortho2D(0, 512, 0, 512));
    // The three layers, then the no-video sign, hidden until the frame loop shows it.
    ASSERT_EQ(hud->getNumChildren(), 4u);
    ASSERT_EQ(hud->getChild(3), scene.noVideoSign.get());
    EXPECT_EQ(scene.noVideoSign->getNodeMask(), 0u);

    struct Layer {
        osg::Vec4 colour;
        int bin;
        unsigned drawables;
        int redTexels;  // texels of the layer's own picture at (5, 5)
    };
    // Bins 99, 98 and 97 draw layer 1 last, over layers 2 and 3. Layer 1 holds the clock text and
    // its quads, layer 2 only its quads, and layer 3 nothing, because dummy.png is fully clear.
    const Layer layers[3] = {
        {osg::Vec4(0.8f, 0.8f, 0.8f, 0.8f), 99, 2, 255},
        {osg::Vec4(0.8f, 0.8f, 0.8f, 0.8f), 98, 1, 0},
        {osg::Vec4(0.8f, 0.8f, 0.8f, 0.1f), 97, 0, 0},
    };
    for (unsigned n = 0; n < 3; ++n) {
        SCOPED_TRACE("layer " + std::to_string(n + 1));
        auto* transform = dynamic_cast<const osg::MatrixTransform*>(hud->getChild(n));
        ASSERT_NE(transform, nullptr);
        // With an absolute reference frame and an identity matrix, the camera's view matrix does
        // not move the layers.
        EXPECT_EQ(transform->getReferenceFrame(), osg::Transform::ABSOLUTE_RF);
        EXPECT_TRUE(transform->getMatrix().isIdentity());
        auto* position = dynamic_cast<const osg::PositionAttitudeTransform*>(transform->getChild(0));
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(position->getPosition(), osg::Vec3d(0, 1.5, 1));
        const osg::Geode* geode = layerGeode(*hud, n);
        ASSERT_NE(geode, nullptr);
        ASSERT_EQ(geode->getNumDrawables(), layers[n].drawables);

        const osg::StateSet* state = geode->getStateSet();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->getBinNumber(), layers[n].bin);
        EXPECT_EQ(state->getBinName(), "RenderBin");
        EXPECT_EQ(state->getRenderBinMode(), osg::StateSet::USE_RENDERBIN_DETAILS);
        EXPECT_EQ(state->getMode(GL_BLEND), osg::StateAttribute::ON);
        EXPECT_EQ(state->getMode(GL_DEPTH_TEST), osg::StateAttribute::OFF);
        if (n == 2) {
            // The clear veil of this scene changes nothing: neither drawn nor textured.
            EXPECT_EQ(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE), nullptr);
            continue;
        }

        // The layer's picture, over the cells of it that can show something: vertices at z -1 in
        // HUD units, each with the texture coordinate of its place in the 512 x 512 HUD.
        auto* quads = dynamic_cast<const osg::Geometry*>(geode->getDrawable(layers[n].drawables - 1));
        // The quads are the layer's last drawable: index 1 in layer 1, after the clock text, and
        // index 0 in layer 2.
        ASSERT_NE(quads, nullptr);
        auto* vertices = dynamic_cast<const osg::Vec3Array*>(quads->getVertexArray());
        auto* texCoords = dynamic_cast<const osg::Vec2Array*>(quads->getTexCoordArray(0));
        ASSERT_TRUE(vertices && texCoords);
        ASSERT_EQ(texCoords->size(), vertices->size());
        ASSERT_EQ(quads->getNumPrimitiveSets(), 1u);
        auto* drawn = dynamic_cast<const osg::DrawArrays*>(quads->getPrimitiveSet(0));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->getMode(), static_cast<GLenum>(GL_QUADS));
        EXPECT_EQ(drawn->getCount(), static_cast<GLsizei>(vertices->size()));
        osg::BoundingBox area;
        for (unsigned i = 0; i < vertices->size(); ++i) {
            EXPECT_EQ((*vertices)[i].z(), -1.0f);
            // For example, a vertex at (20, 0) must carry the texture coordinate (0.0390625, 0),
            // which is 20 / 512.
            EXPECT_EQ(osg::Vec2((*vertices)[i].x(), (*vertices)[i].y()), (*texCoords)[i] * 512.0f);
            area.expandBy((*vertices)[i]);
        }
        // The squares at the corner (10 and 20 units) with a cell of margin, and their wrap to the
        // far edges; the clear middle is left out.
        EXPECT_EQ(area.xMin(), 0.0f);
        EXPECT_EQ(area.yMin(), 0.0f);
        // With four vertices per quad, fewer than 40 means at most nine cells are drawn, not a
        // grid over the whole HUD.
        EXPECT_LT(vertices->size(), 40u);
        auto* colours = dynamic_cast<const osg::Vec4Array*>(quads->getColorArray());
        ASSERT_NE(colours, nullptr);
        ASSERT_EQ(colours->size(), 1u);
        EXPECT_EQ((*colours)[0], layers[n].colour);
        // One colour and one normal serve every quad, which is why each array holds a single
        // entry.
        EXPECT_EQ(colours->getBinding(), osg::Array::BIND_OVERALL);
        auto* normals = dynamic_cast<const osg::Vec3Array*>(quads->getNormalArray());
        ASSERT_NE(normals, nullptr);
        EXPECT_EQ((*normals)[0], osg::Vec3(0, 0, 1));
        EXPECT_EQ(normals->getBinding(), osg::Array::BIND_OVERALL);

        EXPECT_EQ(state->getTextureMode(0, GL_TEXTURE_2D), osg::StateAttribute::ON);
        // Without a texture environment the layers use the OpenGL default (modulate). The panel,
        // by contrast, sets BLEND.
        EXPECT_EQ(state->getTextureAttribute(0, osg::StateAttribute::TEXENV), nullptr);
        auto* texture = dynamic_cast<const osg::Texture2D*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getDataVariance(), osg::Object::DYNAMIC);
        const osg::Image* image = texture->getImage();
        ASSERT_NE(image, nullptr) << "the layer's picture was not found along the model path";
        // Byte 0 of texel (5, 5) is its red channel: 255 inside layer 1's red square and 0 inside
        // layer 2's green one.
        EXPECT_EQ(image->data(5, 5)[0], layers[n].redTexels);
    }

    // The clock: first drawable of layer 1.
    EXPECT_EQ(layerGeode(*hud, 0)->getDrawable(0), scene.clockText.get());
    // This is the text the clock shows before the frame loop writes the time; the render tests
    // check that the running clock differs from it.
    EXPECT_EQ(scene.clockText->getText().createUTF8EncodedString(), "180:12:43:56.189");
    EXPECT_EQ(scene.clockText->getCharacterHeight(), 15.0f);
    EXPECT_EQ(scene.clockText->getCharacterAspectRatio(), 1.0f);
    EXPECT_EQ(scene.clockText->getAxisAlignment(), osgText::Text::SCREEN);
    EXPECT_EQ(scene.clockText->getPosition(), osg::Vec3(50, 450, -1.5f));
    EXPECT_EQ(scene.clockText->getColor(), osg::Vec4(199, 199, 15, 1));
    EXPECT_EQ(scene.clockText->getDataVariance(), osg::Object::DYNAMIC);

    // The panel: a 5 x 0.01 x 2.5 box carrying the screen texture, blended.
    auto* panelGeode = dynamic_cast<osg::Geode*>(scene.root->getChild(1));
    ASSERT_NE(panelGeode, nullptr);
    ASSERT_EQ(panelGeode->getNumDrawables(), 1u);
    auto* panel = dynamic_cast<osg::ShapeDrawable*>(panelGeode->getDrawable(0));
    ASSERT_NE(panel, nullptr);
    auto* box = dynamic_cast<const osg::Box*>(panel->getShape());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getCenter(), osg::Vec3(0, 0, 0));
    // Doubling the half lengths gives a thin 5 x 2.5 slab in the x-z plane, centred on the origin.
    EXPECT_EQ(box->getHalfLengths() * 2.0f, osg::Vec3(5.0f, 0.01f, 2.5f));
    EXPECT_EQ(box->getDataVariance(), osg::Object::DYNAMIC);
    EXPECT_EQ(panel->getColor(), osg::Vec4(1, 1, 1, 1));
    const osg::StateSet* panelState = panelGeode->getStateSet();
    ASSERT_NE(panelState, nullptr);
    // This compares addresses: the panel carries the shared screenTexture() object itself, so
    // giving that texture a new image changes the panel.
    EXPECT_EQ(panelState->getTextureAttribute(0, osg::StateAttribute::TEXTURE), &screenTexture());
    EXPECT_EQ(panelState->getTextureMode(0, GL_TEXTURE_2D), osg::StateAttribute::ON);
    auto* texEnv = dynamic_cast<const osg::TexEnv*>(panelState->getTextureAttribute(0, osg::StateAttribute::TEXENV));
    ASSERT_NE(texEnv, nullptr);
    EXPECT_EQ(texEnv->getMode(), osg::TexEnv::BLEND);
    EXPECT_EQ(screenTexture().getDataVariance(), osg::Object::DYNAMIC);
    ASSERT_NE(screenTexture().getImage(), nullptr);
    // The width of 64 comes from the 64 x 48 mg.jpg written in SetUp.
    EXPECT_EQ(screenTexture().getImage()->s(), 64);

    // The trackball frames the panel alone: the HUD stays out of the scene's bound.
    EXPECT_LT(scene.root->getBound().radius(), 3.0f);
}

// Every build appends the scene file's model paths and then VKRSIM_DATA_DIR to whatever the
// registry already lists, without removing duplicates.
TEST_F(SightScene_, AppendsModelPathsBehindTheRegistryPathsOnEveryBuild)
{
    const std::string second = scratch_.path() + "/second";
    std::filesystem::create_directory(second);
    // Of two model paths holding the same picture, the first listed supplies it.
    writeSquarePng(second + "/qorn_static2.png", 0, 0, 10, 10, Rgb{0, 0, 255});
    // Both directories hold qorn_static2.png: red in models_, listed first, and blue in second.
    writeSceneFile(scratch_.path(), "239.255.42.21", {models_, second});

    const SightScene first = buildSightScene();
    ASSERT_TRUE(first.root.valid());
    EXPECT_EQ(osgDB::Registry::instance()->getDataFilePathList(),
              (osgDB::FilePathList{"/nonexistent/first", models_, second, "/nonexistent/installed"}));
    auto* hud = dynamic_cast<osg::Projection*>(first.root->getChild(0));
    auto* texture = dynamic_cast<const osg::Texture2D*>(
        layerGeode(*hud, 0)->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    ASSERT_NE(texture->getImage(), nullptr);
    // A red byte of 255 shows that the picture came from models_, the first model path.
    EXPECT_EQ(texture->getImage()->data(5, 5)[0], 255);

    // A second build repeats the three appended entries after the first three.
    ASSERT_TRUE(buildSightScene().root.valid());
    EXPECT_EQ(osgDB::Registry::instance()->getDataFilePathList(),
              (osgDB::FilePathList{"/nonexistent/first", models_, second, "/nonexistent/installed", models_,
                                   second, "/nonexistent/installed"}));
}

// Without reticule2.png, layer 2 keeps its texture attribute but with no image, and its geometry
// falls back to a single quad.
TEST_F(SightScene_, MissingOverlayLeavesItsLayerWithoutPicture)
{
    std::filesystem::remove(models_ + "/reticule2.png");
    const SightScene scene = buildSightScene();
    ASSERT_TRUE(scene.root.valid());
    auto* hud = dynamic_cast<osg::Projection*>(scene.root->getChild(0));
    auto texture = [&](unsigned n) {
        return dynamic_cast<const osg::Texture2D*>(
            layerGeode(*hud, n)->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE));
    };
    EXPECT_NE(texture(0)->getImage(), nullptr);
    ASSERT_NE(texture(1), nullptr);
    EXPECT_EQ(texture(1)->getImage(), nullptr);
    // Drawn over the whole HUD in its colour alone.
    auto* quads = dynamic_cast<const osg::Geometry*>(layerGeode(*hud, 1)->getDrawable(0));
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->getVertexArray()->getNumElements(), 4u);
    // A radius of 256 * sqrt(2), about 362, is half the diagonal of a quad covering the whole 512
    // x 512 HUD.
    EXPECT_EQ(quads->getBound().radius(), osg::Vec2(256, 256).length());
}

// With no usable panel picture, whether the file is missing or unreadable and no drive-B copy
// exists, the build returns an empty scene and prints one line.
TEST_F(SightScene_, GivesUpWithoutFirstPanelPicture)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> mg;  // empty: no file at all
    };
    const Case cases[] = {
        {"no mg.jpg", {}},
        {"mg.jpg is no picture", {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(models_ + "/mg.jpg");
        // The drive-B copy is removed on each pass, because a copy seeded by an earlier build
        // would still supply the picture.
        std::filesystem::remove(driveBPath("b:\\mg.jpg"));
        if (!c.mg.empty())
            writeBytes(models_ + "/mg.jpg", c.mg);
        ::testing::internal::CaptureStdout();
        const SightScene scene = buildSightScene();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(scene.root.valid());
        EXPECT_FALSE(scene.clockText.valid());
        EXPECT_EQ(out, " couldn't load texture, quitting.\n");
    }
}

// The first build copies the mg.jpg it found along the model path to drive B:.
TEST_F(SightScene_, SeedsDriveBFromTheInstallationDataOnce)
{
    ASSERT_TRUE(buildSightScene().root.valid());
    const std::string seeded = driveBPath("b:\\mg.jpg");
    EXPECT_EQ(vkrsim::test::readFile(seeded), vkrsim::test::readFile(models_ + "/mg.jpg"));
    // The operator's picture on drive B: is kept.
    const auto own = solidJpeg(Rgb{200, 100, 50}, 32, 32);
    // A different 32 x 32 picture is placed on drive B:. The next build shows it (width 32) rather
    // than mg.jpg from the model path, and the copy is not written over.
    writeBytes(seeded, own);
    ASSERT_TRUE(buildSightScene().root.valid());
    EXPECT_EQ(screenTexture().getImage()->s(), 32);
}

}  // namespace
