// Real input events that QTest's helpers cannot give, sent to a widget as the window system
// would deliver them.
#pragma once

#include <functional>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace ostrane::test {

// A mouse event at a position with a fraction.
inline void SendMouse(QWidget* w, QEvent::Type type, QPointF pos,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, pos, w->mapToGlobal(pos), changed, held, modifiers);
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

// A turn of the mouse wheel over a widget: angle in eighths of a degree (120 a notch), positive
// away from the user; inverted as a desktop with inverted scrolling reports it; with the mouse
// buttons that are held meanwhile. True when a handler took it.
inline bool SendWheel(QWidget* w, QPointF pos, int angle, bool inverted = false,
                      Qt::MouseButtons held = Qt::NoButton) {
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, inverted ? -angle : angle),
                      held, Qt::NoModifier, Qt::NoScrollPhase, inverted);
    event.ignore();  // taken only where a handler takes it
    QApplication::sendEvent(w, &event);
    return event.isAccepted();
}

// What came of a drag and drop: whether the target took the drag as it entered and over the
// spot, and the action it chose for the drop (Qt::IgnoreAction where it refused it).
struct DropResult {
    bool entered = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// Drags the data onto the window at a position in its coordinates and drops it there, as the
// window system does: to the widget under the position that accepts drops or to the nearest
// such widget above it; nothing reaches anything when none does. Shift held proposes a move.
inline DropResult DragAndDrop(QWidget* window, QPoint pos, const QMimeData& data,
                              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction |
                                                        Qt::LinkAction,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = window->childAt(pos);
    if (!target) target = window;
    while (target && !target->isWindow() && !target->acceptDrops())
        target = target->parentWidget();
    DropResult result;
    if (!target || !target->acceptDrops()) return result;
    const QPoint at = target->mapFrom(window, pos);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return result;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &move);
    result.entered = move.isAccepted();
    if (!result.entered) return result;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(target, &drop);
    if (drop.isAccepted()) result.action = drop.dropAction();
    return result;
}

// Handles events until the condition holds or a second has passed.
inline bool Eventually(const std::function<bool()>& holds) {
    QElapsedTimer clock;
    clock.start();
    while (!holds() && clock.elapsed() < 1000)
        QTest::qWait(5);
    return holds();
}

}  // namespace ostrane::test
