/*
 * Exercises KbutsliderCtrl as a pan knob in a 160 x 140 child of a recording parent. Its palette
 * gives each role a distinct grey, so each painted pixel can be matched to the role that drew it.
 * Tests press, move and release the mouse through drag, then read back the detent value, the
 * published panDegrees, the scroll codes the parent collected and pixels from grab(). CentreKnob
 * overrides the centre-button hooks only to record each call with its frame. SetUp resets
 * panDegrees to -1 and waits until the parent is exposed and its pending paints have run, so the
 * first paint's publication is already visible.
 */
#include "console/kbutsliderctrl.h"
#include "console/knobface.h"
#include "console/resourceids.h"
#include "stateblock/inputsignal.h"
#include "stateblock/stateblock.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace console;

namespace {

// Distinct, known 3D colours so painted pixels can be told apart.
QPalette knobPalette()
{
    // The face (Button) is 200, so a pixel of 200 means face, and any other value names the ring
    // or text role that painted it.
    QPalette p;
    p.setColor(QPalette::Button, QColor(200, 200, 200));    // face
    p.setColor(QPalette::Dark, QColor(100, 100, 100));      // shadow
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));          // dark shadow
    p.setColor(QPalette::Light, QColor(255, 255, 255));     // highlight
    p.setColor(QPalette::Midlight, QColor(230, 230, 230));  // light
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    return p;
}

// Records the scroll notifications of the knob that it holds.
class Parent : public QWidget {
public:
    std::vector<int> codes;
    void watch(KbutsliderCtrl& knob)
    {
        // Only the notification code is kept; the position argument is ignored.
        connect(&knob, &KbutsliderCtrl::scrolled, this, [this](int code, int) { codes.push_back(code); });
    }
};

class CentreKnob : public KbutsliderCtrl {
public:
    using KbutsliderCtrl::KbutsliderCtrl;
    std::vector<std::pair<char, int>> calls;  // 'd'own / 'u'p with the frame

protected:
    // These overrides record each call instead of doing the base class's work, so the tests see
    // which press and release reached the centre button and the frame at that moment.
    void OnCenterButtonDown(Qt::KeyboardModifiers, int frame) override { calls.push_back({'d', frame}); }
    void OnCenterButtonUp(Qt::KeyboardModifiers, int frame) override { calls.push_back({'u', frame}); }
};

class PanKnob : public testing::Test {
protected:
    void SetUp() override
    {
        stateBlock.panDegrees = -1;
        parent.resize(200, 160);
        // The knob is owned by parent through Qt's parent-child ownership, so the fixture keeps
        // only a raw pointer.
        knob = new CentreKnob(&parent);
        parent.watch(*knob);
        knob->setPalette(knobPalette());
        knob->setGeometry(0, 0, 160, 140);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // Runs pending events, such as the first paint, before the test reads anything.
        QApplication::processEvents();
    }

    QColor pixel(QPoint p) { return knob->grab().toImage().pixelColor(p); }

    void drag(const std::vector<QPoint>& path)
    {
        // A one-point path is a press and a release at the same spot with no move between them.
        QTest::mousePress(knob, Qt::LeftButton, {}, path.front());
        for (std::size_t i = 1; i < path.size(); ++i)
            QTest::mouseMove(knob, path[i]);
        QTest::mouseRelease(knob, Qt::LeftButton, {}, path.back());
    }

    Parent parent;
    CentreKnob* knob = nullptr;
};

// Painted colours may differ from the palette by rounding, so each channel gets a small tolerance.
bool near(const QColor& a, const QColor& b, int tolerance = 1)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(PanKnob, LaysOutAsACircleInTheLeftSquare)
{
    // The knob uses the left square, whose side is min(width, height). A side of 140 gives centre
    // (70, 70) and radius 61, and a side of 100 gives centre (50, 50) and radius 41: both are half
    // the side less 9. The mask is the circle, so the corner point (2, 2) lies outside it.
    EXPECT_EQ(knob->center(), QPoint(70, 70));
    EXPECT_EQ(knob->radius(), 61);
    EXPECT_EQ(knob->mask().boundingRect(), QRect(0, 0, 140, 140));
    EXPECT_FALSE(knob->mask().contains(QPoint(2, 2)));
    EXPECT_EQ(knob->minimum(), 0);
    EXPECT_EQ(knob->maximum(), 359);
    // The first paint publishes the detent value.
    EXPECT_EQ(stateBlock.panDegrees, 0);
    knob->resize(100, 120);
    EXPECT_EQ(knob->center(), QPoint(50, 50));
    EXPECT_EQ(knob->radius(), 41);
}

TEST_F(PanKnob, DragFromTopToRightEdgeShowsNinety)
{
    // The path runs along the rim (radius 61) from the dot at the top, (70, 9), clockwise to the
    // right edge, (131, 70): a quarter turn.
    drag({{70, 9}, {90, 12}, {113, 27}, {128, 50}, {131, 70}});
    EXPECT_EQ(knob->GetDetentValue(0), 90);
    EXPECT_EQ(knob->valueText(), QStringLiteral("Pan in Deg: 90"));
    EXPECT_EQ(stateBlock.panDegrees, 90);
    EXPECT_FALSE(knob->isDragging());
    // The trackbar's own position is not the knob's value.
    EXPECT_EQ(knob->value(), 0);
    // Lets queued notifications reach the parent; every move during the drag is reported as
    // THUMBTRACK.
    QApplication::processEvents();
    ASSERT_GE(parent.codes.size(), 3u);
    for (int code : parent.codes)
        EXPECT_EQ(code, tb::THUMBTRACK);
}

TEST_F(PanKnob, PressAndReleaseWithoutMovingOrDraggingInsideChangeNothing)
{
    struct Row {
        const char* name;
        std::vector<QPoint> path;
    };
    // Each row starts from 0 with panDegrees at -1. A press with no move, or moves that stay
    // inside the rim (the inner points lie within 40 of the centre), must leave the value at 0 and
    // published as 0.
    const Row rows[] = {
        {"press at the rim, no move", {{131, 70}}},
        {"press on the dot, no move", {{70, 9}}},
        {"inner zone only", {{100, 70}, {105, 80}, {70, 110}, {40, 75}, {70, 35}}},
        {"centre then inner", {{70, 70}, {100, 75}, {70, 105}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        knob->SetDetentValue(0, 0);
        stateBlock.panDegrees = -1;
        drag(row.path);
        EXPECT_EQ(knob->GetDetentValue(0), 0);
        EXPECT_EQ(stateBlock.panDegrees, 0);
    }
}

// The knob tells the session thread of each new pan it paints, and of nothing else.
TEST_F(PanKnob, RaisesTheOperatorInputOnlyWhenThePanChanges)
{
    // Counts operator-input notifications; it is attached for this test only and detached at its
    // end.
    struct Listener final : stateblock::InputListener {
        int calls = 0;
        void inputChanged() noexcept override { ++calls; }
    } listener;
    stateblock::operatorInput().attach(listener);
    // A press on the dot, a move to where the dot already is and a forced repaint leave the pan at
    // 0 and raise nothing. The quarter-turn drag then raises exactly one notification, though the
    // mouse moves twice.
    drag({{70, 9}, {70, 9}});
    knob->repaint();
    EXPECT_EQ(listener.calls, 0);
    drag({{70, 9}, {131, 70}, {131, 70}});
    EXPECT_EQ(listener.calls, 1);
    stateblock::operatorInput().detach(listener);
}

TEST_F(PanKnob, SetDetentValueReducesIndexAndValue)
{
    // Values are reduced modulo 360 (370 to 10, 720 to 0). The index wraps as over 16 slots: 17
    // lands on slot 1 and -1 on slot 15, and neither touches slot 0.
    knob->SetDetentValue(0, 370);
    EXPECT_EQ(knob->GetDetentValue(0), 10);
    EXPECT_EQ(stateBlock.panDegrees, 10);  // visible: redrawn at once
    knob->SetDetentValue(17, 5);
    EXPECT_EQ(knob->GetDetentValue(1), 5);
    EXPECT_EQ(knob->GetDetentValue(0), 10);
    knob->SetDetentValue(0, 720);
    EXPECT_EQ(knob->GetDetentValue(0), 0);
    // A negative index stays inside the table.
    knob->SetDetentValue(-1, 33);
    EXPECT_EQ(knob->GetDetentValue(15), 33);
    EXPECT_EQ(knob->GetDetentValue(0), 0);
}

TEST_F(PanKnob, CentreButtonPressesAndReleasesWithItsFrame)
{
    // Hovering over the centre sets frame 1. Pressing there sets pushState 1 and frame 2, which is
    // the frame the down hook records.
    QTest::mouseMove(knob, {75, 72});
    EXPECT_EQ(knob->frame(), 1);  // pointer over the centre
    QTest::mousePress(knob, Qt::LeftButton, {}, {70, 70});
    EXPECT_EQ(knob->pushState(), 1);
    EXPECT_EQ(knob->frame(), 2);
    QTest::mouseRelease(knob, Qt::LeftButton, {}, {72, 70});
    EXPECT_EQ(knob->pushState(), 0);
    ASSERT_EQ(knob->calls.size(), 2u);
    EXPECT_EQ(knob->calls[0], std::make_pair('d', 2));
    EXPECT_EQ(knob->calls[1].first, 'u');
    // A release outside the centre leaves the button held.
    QTest::mousePress(knob, Qt::LeftButton, {}, {70, 70});
    // Released at (70, 110), outside the centre: no up hook runs, so the third recorded call is
    // the second down.
    QTest::mouseRelease(knob, Qt::LeftButton, {}, {70, 110});
    EXPECT_EQ(knob->pushState(), 1);
    EXPECT_EQ(knob->calls.size(), 3u);
}

TEST_F(PanKnob, PaintsSunkenOuterAndRaisedInnerRings)
{
    // The outer ring is sunken: dark shadow, then shadow, at the upper left, and highlight, then
    // light, at the lower right. The inner ring is raised, with the roles swapped. On the diagonal
    // a radius r lies about r / 1.414 from the centre, so 61 gives 43.1, hence the offset 43.
    const QImage image = knob->grab().toImage();
    // Diagonal pixels of the rings at R, R-1, R-3, R-4 (61, 60, 58, 57): 43, 42, 41, 40 px out.
    struct Row {
        int offset;
        QColor upperLeft;
        QColor lowerRight;
    };
    const Row rows[] = {
        {43, QColor(0, 0, 0), QColor(255, 255, 255)},        // dark shadow / highlight
        {42, QColor(100, 100, 100), QColor(230, 230, 230)},  // shadow / light
        {41, QColor(255, 255, 255), QColor(0, 0, 0)},        // highlight / dark shadow
        {40, QColor(230, 230, 230), QColor(100, 100, 100)},  // light / shadow
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        const QColor ul = image.pixelColor(70 - row.offset, 70 - row.offset);
        const QColor lr = image.pixelColor(70 + row.offset, 70 + row.offset);
        EXPECT_TRUE(near(ul, row.upperLeft)) << ul.name().toStdString();
        EXPECT_TRUE(near(lr, row.lowerRight)) << lr.name().toStdString();
    }
    // Between the rings and outside them: the face colour.
    EXPECT_EQ(image.pixelColor(70, 70 - 46), QColor(200, 200, 200));
    EXPECT_EQ(image.pixelColor(5, 70), QColor(200, 200, 200));
}

TEST_F(PanKnob, PaintsTheDetentDotAtItsValue)
{
    const QColor face(200, 200, 200);
    // At 0 the dot sits at the top; the right edge shows the ring.
    QImage image = knob->grab().toImage();
    // (70, 9) on the top of the rim shows the face while the dot sits there at 0. At 90 the dot
    // moves to (131, 70), and the top shows the ring again.
    EXPECT_EQ(image.pixelColor(70, 9), face);
    EXPECT_NE(image.pixelColor(131, 70), face);

    knob->SetDetentValue(0, 90);
    image = knob->grab().toImage();
    EXPECT_EQ(image.pixelColor(131, 70), face);
    EXPECT_NE(image.pixelColor(70, 9), face);
    // Raised when idle: the inner ring (radius 6) light at its upper left, shadow at its lower
    // right; sunken while dragged.
    EXPECT_TRUE(near(image.pixelColor(131 - 4, 70 - 4), QColor(230, 230, 230)));
    EXPECT_TRUE(near(image.pixelColor(131 + 4, 70 + 4), QColor(100, 100, 100)));
    QTest::mousePress(knob, Qt::LeftButton, {}, {131, 70});
    image = knob->grab().toImage();
    EXPECT_TRUE(near(image.pixelColor(131 - 4, 70 - 4), QColor(100, 100, 100)));
    EXPECT_TRUE(near(image.pixelColor(131 + 4, 70 + 4), QColor(230, 230, 230)));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, {131, 70});
    EXPECT_EQ(knob->GetDetentValue(0), 90);
}

TEST_F(PanKnob, FocusMarksTheCurrentDetentWithDottedCircles)
{
    knob->SetDetentValue(0, 90);
    // The window must be active for setFocus to give the knob focus; without focus, (131, 74)
    // shows the face.
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    knob->clearFocus();
    ASSERT_FALSE(knob->hasFocus());
    EXPECT_EQ(knob->grab().toImage().pixelColor(131, 70 + 4), QColor(200, 200, 200));
    knob->setFocus();
    ASSERT_TRUE(knob->hasFocus());
    const QImage image = knob->grab().toImage();
    // With focus, (131, 74) and (133, 70) turn black: they lie on the dotted circles of radius 4
    // and 2 around the dot, whose centre keeps the face colour.
    EXPECT_EQ(image.pixelColor(131, 70 + 4), QColor(0, 0, 0));  // radius 4
    EXPECT_EQ(image.pixelColor(131 + 2, 70), QColor(0, 0, 0));  // radius 2: current detent
    EXPECT_EQ(image.pixelColor(131, 70), QColor(200, 200, 200));
}

TEST_F(PanKnob, FaceShowsTheCellOfItsFrame)
{
    // The strip holds three 40 x 40 cells side by side, one for each frame, and no two cells are
    // alike.
    const QImage strip = makeKnobFaceStrip(systemColors(knobPalette()));
    ASSERT_EQ(strip.size(), QSize(120, 40));
    const QImage cells[] = {strip.copy(0, 0, 40, 40), strip.copy(40, 0, 40, 40), strip.copy(80, 0, 40, 40)};
    EXPECT_NE(cells[0], cells[1]);
    EXPECT_NE(cells[0], cells[2]);
    EXPECT_NE(cells[1], cells[2]);
    // The painted centre square is the cell of the current frame: normal, then pressed.
    auto face = [this] { return knob->grab().toImage().copy(50, 50, 40, 40); };
    const QImage idle = face();
    EXPECT_EQ(idle.pixelColor(8, 8), cells[0].pixelColor(8, 8));
    QTest::mousePress(knob, Qt::LeftButton, {}, {70, 70});
    const QImage pressed = face();
    EXPECT_EQ(pressed.pixelColor(8, 8), cells[2].pixelColor(8, 8));
    EXPECT_NE(pressed.pixelColor(8, 8), idle.pixelColor(8, 8));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, {70, 70});
}

TEST_F(PanKnob, DisabledKnobEmbossesItsTextInTheSameRingColours)
{
    // The text's left part, outside the face cell.
    auto textColours = [this] {
        const QImage image = knob->grab().toImage();
        std::set<QRgb> colours;
        // Columns 22 to 48 and rows 60 to 80 cover the text to the left of the face square, which
        // starts at x = 50.
        for (int y = 60; y <= 80; ++y)
            for (int x = 22; x < 49; ++x)
                colours.insert(image.pixel(x, y));
        return colours;
    };
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), shadow = qRgb(100, 100, 100);
    const auto enabled = textColours();
    EXPECT_TRUE(enabled.count(black));
    // Disabled, the text loses its black and is drawn in highlight white and shadow grey, the same
    // colours the rings use.
    knob->setEnabled(false);
    const auto disabled = textColours();
    EXPECT_FALSE(disabled.count(black));
    EXPECT_TRUE(disabled.count(white));
    EXPECT_TRUE(disabled.count(shadow));
    // The rings keep the desktop's colours.
    EXPECT_TRUE(near(knob->grab().toImage().pixelColor(70 - 43, 70 - 43), QColor(0, 0, 0)));
}

}  // namespace
