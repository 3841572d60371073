/*
 * Draws a round pan knob on top of a 0 to 359 slider and keeps a table of detent values, one of
 * which is current. A mouse press picks the detent nearest the pointer's angle, and a drag on the
 * rim moves that detent; the centre acts as a push button whose face frame changes. Every paint
 * draws the rings, the face cell, the detent dots and the value text, then publishes the current
 * detent to the state block. MoveCurrentDetent forces such a paint even while the control is
 * hidden.
 */
#include "console/kbutsliderctrl.h"

#include "console/knobface.h"
#include "console/memdc.h"
#include "console/resourceids.h"
#include "console/systemcolors.h"
#include "stateblock/inputsignal.h"
#include "stateblock/stateblock.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

using namespace console;

namespace {

// The pen is set once for each pixel, because every point of a shaded circle carries its own
// colour.
void setPixels(QPainter& p, const std::vector<PixelPoint>& pixels)
{
    for (const PixelPoint& px : pixels) {
        p.setPen(toQColor(px.color));
        p.drawPoint(px.at);
    }
}

void drawShadedCircle(QPainter& p, QPoint c, int r, COLORREF lit, COLORREF unlit)
{
    setPixels(p, shadedCircle(c, r, lit, unlit));
}

void drawDottedCircle(QPainter& p, QPoint c, int r, const QColor& color)
{
    p.setPen(color);
    for (const QPoint& point : dottedCircle(c, r))
        p.drawPoint(point);
}

}  // namespace

KbutsliderCtrl::KbutsliderCtrl(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 359);
    setSingleStep(1);
    setPageStep(10);
    setTickPosition(QSlider::NoTicks);
    setFocusPolicy(Qt::StrongFocus);
    // Hover over the centre changes the face without a button down.
    setMouseTracking(true);
    // The whole control is painted from one off-screen image; no separate erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
    LayoutKnob();
}

// For example, an index of kMaxDetents maps to slot 0, and an index of -1 maps to the last slot.
int KbutsliderCtrl::detentSlot(int index)
{
    // A negative index wraps into the table instead of writing before it.
    return ((index % kMaxDetents) + kMaxDetents) % kMaxDetents;
}

void KbutsliderCtrl::SetDetentValue(int index, int value)
{
    // The C++ remainder keeps the sign, so 400 is stored as 40 and -30 stays -30.
    m_aDetents[detentSlot(index)] = value % 360;
    if (isVisible())
        redraw();
}

// The text always shows the current detent, whichever detent was last set.
QString KbutsliderCtrl::valueText() const
{
    return QString::asprintf("Pan in Deg: %d", m_aDetents[m_nCurDetent]);
}

void KbutsliderCtrl::MoveCurrentDetent(int value)
{
    // This wraps into 0 to 359 for any sign: -10 becomes 350 and 725 becomes 5.
    m_aDetents[m_nCurDetent] = ((value % 360) + 360) % 360;
    NotifyParent(tb::THUMBTRACK);
    // repaint paints at once when the control is visible, so an unchanged counter means no paint
    // ran.
    const unsigned paints = m_nPaints;
    redraw();
    if (m_nPaints == paints) {
        // The window system paints nothing for a window it does not show; the pan must still
        // reach the state block, and only the paint puts it there.
        QPixmap scratch(size());
        render(&scratch);
    }
}

// The centre-button hooks do nothing here; pressing the centre only changes the face frame.
void KbutsliderCtrl::OnCenterButtonUp(Qt::KeyboardModifiers, int) {}
void KbutsliderCtrl::OnCenterButtonDown(Qt::KeyboardModifiers, int) {}

// The signal carries the QSlider's value(), not a detent value.
void KbutsliderCtrl::NotifyParent(int code) { emit scrolled(code, value()); }

void KbutsliderCtrl::LayoutKnob()
{
    // The centre and radius follow the widget's size, so this runs at construction and on every
    // resize, and the face strip is rebuilt along with them.
    const KnobLayout layout = layoutKnob(size(), m_nDotRadius);
    m_ptCenter = layout.center;
    m_nRadius = layout.radius;
    clearMask();
    // Round control: nothing is painted or received outside the inscribed circle.
    m_rgnKnob = QRegion(layout.square, QRegion::Ellipse);
    setMask(m_rgnKnob);
    m_bmpFace = makeKnobFaceStrip(systemColors(palette()));
}

void KbutsliderCtrl::redraw()
{
    if (isVisible())
        repaint();
}

int KbutsliderCtrl::PointToValue(QPoint p) const
{
    return ::PointToValue(p, minimum(), maximum(), m_ptCenter);
}

QPoint KbutsliderCtrl::ValueToPoint(int v) const
{
    return ::ValueToPoint(v, minimum(), maximum(), m_ptCenter, m_nRadius);
}

KnobZone KbutsliderCtrl::zoneOf(QPoint p) const
{
    return knobZone(p, m_ptCenter, m_nRadius);
}

// Buttons other than the left go to QSlider. A left press always retargets the current detent, and
// only the first press of a drag starts it.
void KbutsliderCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QSlider::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    m_nCurDetent = FindNearestDetent(m_aDetents, m_nDetentCount, PointToValue(p));
    if (zoneOf(p) == KnobZone::Centre) {
        m_nPushState = 1;
        m_nFrame = 2;
        redraw();
        OnCenterButtonDown(event->modifiers(), m_nFrame);
    }
    if (!m_bDragging) {
        m_bDragging = true;
        // Qt captures the mouse for the widget that took the press until the release.
        setFocus(Qt::MouseFocusReason);
        NotifyParent(tb::THUMBTRACK);
        redraw();
    } else {
        QSlider::mousePressEvent(event);
    }
}

void KbutsliderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_nPrevFrame = m_nFrame;
    m_nPrevDetent = m_nCurDetent;
    const KnobZone zone = zoneOf(p);
    // In the centre the frame is push state plus one, so hovering shows frame 1 and a pressed
    // button shows frame 2; anywhere else shows frame 0.
    m_nFrame = zone == KnobZone::Centre ? m_nPushState + 1 : 0;
    if (zone != KnobZone::Rim) {
        // Pointing inside the rim only chooses the detent to act on.
        m_nCurDetent = FindNearestDetent(m_aDetents, m_nDetentCount, PointToValue(p));
    } else if (m_bDragging) {
        // Only a drag on the rim changes a detent's value; PointToValue turns the pointer's angle
        // into degrees.
        m_aDetents[m_nCurDetent] = PointToValue(p);
        NotifyParent(tb::THUMBTRACK);
        redraw();
    } else {
        QSlider::mouseMoveEvent(event);
    }
    // Repainting only when the frame or the detent changes keeps a hover from repainting on every
    // mouse move.
    if (m_nFrame != m_nPrevFrame || m_nCurDetent != m_nPrevDetent)
        redraw();
}

void KbutsliderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QSlider::mouseReleaseEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    if (zoneOf(p) == KnobZone::Centre) {
        m_nPushState = 0;
        redraw();
        OnCenterButtonUp(event->modifiers(), m_nFrame);
    }
    // Ending the drag notifies the parent once more and repaints the dots from sunken back to
    // raised.
    if (m_bDragging) {
        m_bDragging = false;
        NotifyParent(tb::THUMBTRACK);
        redraw();
    } else {
        QSlider::mouseReleaseEvent(event);
    }
}

void KbutsliderCtrl::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    LayoutKnob();
}

void KbutsliderCtrl::changeEvent(QEvent* event)
{
    QSlider::changeEvent(event);
    // The face strip is drawn in the 3D colours of the moment.
    if (event->type() == QEvent::PaletteChange)
        m_bmpFace = makeKnobFaceStrip(systemColors(palette()));
}

void KbutsliderCtrl::paintEvent(QPaintEvent* event)
{
    // MoveCurrentDetent reads this counter to learn whether a paint took place.
    ++m_nPaints;
    const SystemColors sys = systemColors(palette());
    QPainter target(this);
    target.setBackground(toQColor(sys.btnFace));
    CMemDC mem(target, event->rect());
    QPainter& dc = mem.dc();

    dc.setBrush(Qt::NoBrush);
    dc.fillRect(rect(), toQColor(sys.btnFace));

    // Outer pair sunken, inner pair raised.
    const int r = m_nRadius;
    drawShadedCircle(dc, m_ptCenter, r, sys.darkShadow3d, sys.btnHighlight);
    drawShadedCircle(dc, m_ptCenter, r - 1, sys.btnShadow, sys.light3d);
    drawShadedCircle(dc, m_ptCenter, r - 3, sys.btnHighlight, sys.darkShadow3d);
    drawShadedCircle(dc, m_ptCenter, r - 4, sys.light3d, sys.btnShadow);

    // The face cell is centred on the knob, and the source column is picked by frame: frame 2
    // reads from x = 2 * kKnobFaceCell in the strip.
    const QRect faceTarget(m_ptCenter.x() - kKnobFaceCell / 2, m_ptCenter.y() - kKnobFaceCell / 2,
                           kKnobFaceCell, kKnobFaceCell);
    const QRect faceSource(kKnobFaceCell * m_nFrame, 0, kKnobFaceCell, kKnobFaceCell);
    if (!m_bmpFace.isNull())
        dc.drawImage(faceTarget, m_bmpFace, faceSource);

    const bool focused = hasFocus();
    const int m = m_nDotRadius;
    // Each dot is first filled with the face colour to hide the rings beneath, then given two
    // rings, sunken during a drag and raised otherwise. With focus it gets a dotted ring, and the
    // current detent gets a second, inner one.
    for (int i = 0; i < m_nDetentCount; ++i) {
        const QPoint c = ValueToPoint(m_aDetents[i]);
        dc.setPen(Qt::NoPen);
        dc.setBrush(toQColor(sys.btnFace));
        dc.drawEllipse(c, m, m);
        dc.setBrush(Qt::NoBrush);
        if (m_bDragging) {
            drawShadedCircle(dc, c, m - 1, sys.darkShadow3d, sys.btnHighlight);
            drawShadedCircle(dc, c, m - 2, sys.btnShadow, sys.light3d);
        } else {
            drawShadedCircle(dc, c, m - 1, sys.btnHighlight, sys.darkShadow3d);
            drawShadedCircle(dc, c, m - 2, sys.light3d, sys.btnShadow);
        }
        if (focused) {
            drawDottedCircle(dc, c, m - 4, Qt::black);
            if (i == m_nCurDetent)
                drawDottedCircle(dc, c, m - 6, Qt::black);
        }
    }

    const QString text = valueText();
    // The value as painted is the pan the session publishes; a new one is published at once.
    const int pan = m_aDetents[m_nCurDetent];
    // operatorInput is raised only on a change, so repaints that leave the pan unchanged raise
    // nothing.
    const bool moved = stateBlock.panDegrees != pan;
    stateBlock.panDegrees = pan;
    if (moved)
        stateblock::operatorInput().raise();
    if (QWidget* parent = parentWidget())
        dc.setFont(parent->font());
    // The text is centred on the knob's centre, measured in the parent's font.
    const QSize extent = dc.fontMetrics().size(Qt::TextSingleLine, text);
    const QPoint origin(m_ptCenter.x() - extent.width() / 2, m_ptCenter.y() - extent.height() / 2);
    const QRect textRect(origin, extent);
    dc.setBackgroundMode(Qt::TransparentMode);
    if (isEnabled()) {
        dc.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        dc.drawText(textRect, Qt::AlignCenter, text);
    } else {
        // Embossed: a lit copy one pixel down-right under the shadow-coloured text.
        dc.setPen(toQColor(sys.btnHighlight));
        dc.drawText(textRect.translated(1, 1), Qt::AlignCenter, text);
        dc.setPen(toQColor(sys.btnShadow));
        dc.drawText(textRect, Qt::AlignCenter, text);
    }
}
