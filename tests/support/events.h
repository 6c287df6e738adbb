// Real input events that QTest's helpers cannot give, sent to a widget as the window system
// would deliver them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace ostrane::test {

// A mouse event at a position with a fraction.
inline void SendMouse(QWidget* w, QEvent::Type type, QPointF pos,
                      Qt::MouseButton button = Qt::LeftButton) {
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), changed, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// One notch of the mouse wheel at a position (towards the person for a negative count), with
// the mouse buttons that are held meanwhile.
inline void SendWheel(QWidget* w, QPointF pos, int notches, Qt::MouseButtons held = Qt::NoButton) {
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), held,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// Text beyond ASCII, typed as key events carrying it.
inline void TypeText(QWidget* w, const QString& text) {
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// A person's double click whose second press lands a little away from the first, delivered
// through the window as the window system delivers it: press, release, a move, press, release,
// all well inside the double-click interval, so that Qt makes the second press a double click.
inline void DoubleClickAcross(QWindow* window, QPoint first, QPoint second,
                              Qt::MouseButton button = Qt::LeftButton) {
    // Clear of earlier clicks, and the clock left clear of this one.
    int t = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    const auto send = [&](QPoint at, Qt::MouseButtons held, Qt::MouseButton changed,
                          QEvent::Type type) {
        qt_handleMouseEvent(window, at, window->mapToGlobal(at), held, changed, type,
                            Qt::NoModifier, t);
        t += 20;
    };
    send(first, button, button, QEvent::MouseButtonPress);
    send(first, Qt::NoButton, button, QEvent::MouseButtonRelease);
    send(second, Qt::NoButton, Qt::NoButton, QEvent::MouseMove);
    send(second, button, button, QEvent::MouseButtonPress);
    send(second, Qt::NoButton, button, QEvent::MouseButtonRelease);
    QTest::lastMouseTimestamp = t + QTest::mouseDoubleClickInterval;
    QApplication::processEvents();
}

}  // namespace ostrane::test
