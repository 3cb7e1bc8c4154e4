// Keyboard and mouse handling of Calendar: the control previews every key typed into its parts,
// runs its keyboard map and then raises its events; mouse actions on its parts open and close the
// month view and are passed on to the host as events.
//
// A host may delete the control in any of its event handlers; every raise is checked, and once
// the control is gone nothing of it is touched again and the event is reported as handled, so that
// Qt does not deliver it to the deleted part either.
#include "datewell/Calendar_p.h"

#include "datewell/Utils.h"
#include "datewell/VirtualKeys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWindow>

namespace {

short buttonCode(Qt::MouseButtons buttons)
{
    short code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

} // namespace

bool CalendarPrivate::raiseMouse(const QMouseEvent* mouse, QWidget* source)
{
    const QPointF inControl = source->mapTo(q, mouse->position().toPoint());
    const short shift = vk::ShiftMask(mouse->modifiers());
    const float x = float(Utils::PixelsToTwipsX(q, inControl.x()));
    const float y = float(Utils::PixelsToTwipsY(q, inControl.y()));
    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        return raise([&] { emit q->MouseDown(buttonCode(mouse->button()), shift, x, y); });
    case QEvent::MouseMove:
        return raise([&] { emit q->MouseMove(buttonCode(mouse->buttons()), shift, x, y); });
    case QEvent::MouseButtonRelease:
        return raise([&] { emit q->MouseUp(buttonCode(mouse->button()), shift, x, y); });
    default:
        return true;
    }
}

void CalendarPrivate::inputMethodCommitted(const QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        m_TextEdited = true;
}

void CalendarPrivate::pressOutsidePopup(const QMouseEvent* mouse)
{
    // Qt hands such a press on by itself only where the window system lets a pop-up grab the
    // pointer; the control does it itself, the same on every platform: the press goes again to
    // the window under the pointer, as a press of its own.
    picPopup->setAttribute(Qt::WA_NoMouseReplay, true);
    const QPoint global = mouse->globalPosition().toPoint();
    QWidget* under = QApplication::widgetAt(global);
    if (!under || under == picPopup || picPopup->isAncestorOf(under))
        return;
    QWindow* window = under->window()->windowHandle();
    if (!window)
        return;
    if (under == btnPopup || btnPopup->isAncestorOf(under))
        m_closingPress = mouse->timestamp();
    const QPointF local = window->mapFromGlobal(mouse->globalPosition());
    auto* press = new QMouseEvent(QEvent::MouseButtonPress, local, local, mouse->globalPosition(), mouse->button(),
                                  mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    press->setTimestamp(mouse->timestamp());
    QCoreApplication::postEvent(window, press);
}

bool CalendarPrivate::dropButtonEvent(const QMouseEvent* mouse, bool& consumed)
{
    const QEvent::Type type = mouse->type();
    consumed = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease;
    if (type == QEvent::MouseButtonDblClick)
        return true;
    if (type != QEvent::MouseButtonPress)
        return raiseMouse(mouse, btnPopup);

    // The press that closed the open month view comes here again: it only closed the view.
    const bool closingPress = m_closingPress && *m_closingPress == mouse->timestamp();
    m_closingPress.reset();
    if (m_PopupOpen) {
        HidePopup();
    } else if (!closingPress) {
        const QPointer<Calendar> alive(q);
        ShowPopup();
        if (!alive)
            return false;
    }
    if (!raiseMouse(mouse, btnPopup))
        return false;
    // The release goes to the open month view, so the button's click is raised here.
    if (mouse->button() != Qt::LeftButton)
        return true;
    txtDate->setFocus(Qt::MouseFocusReason);
    return raise([this] { emit q->Click(0); });
}

bool CalendarPrivate::textBoxEvent(const QMouseEvent* mouse)
{
    const QEvent::Type type = mouse->type();
    if (type == QEvent::MouseButtonPress && picPopup->isVisible())
        HidePopup();
    if (type == QEvent::MouseButtonDblClick)
        return raise([this] { emit q->DblClick(); });
    if (!raiseMouse(mouse, txtDate))
        return false;
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
        txtDate->rect().contains(mouse->position().toPoint()))
        return raise([this] { emit q->Click(1); });
    return true;
}

bool Calendar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const QPointer<Calendar> alive(this);

    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const short keyCode = short(vk::FromQtKey(key->key(), key->modifiers()));
        const short shift = vk::ShiftMask(key->modifiers());
        const QString text = key->text();
        const bool used = d->handleKeyDown(keyCode, shift);
        if (!alive || !d->raise([&] { emit KeyDown(keyCode, shift); }))
            return true;
        if (text.size() == 1 && !d->raise([&] { emit KeyPress(short(text.at(0).unicode())); }))
            return true;
        return used;
    }
    if (type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        return !d->raise([&] { emit KeyUp(short(vk::FromQtKey(key->key(), key->modifiers())),
                                          vk::ShiftMask(key->modifiers())); });
    }
    if (type == QEvent::InputMethod && watched == d->txtDate) {
        d->inputMethodCommitted(static_cast<QInputMethodEvent*>(event));
        return false;
    }

    if (watched == d->picPopup && type == QEvent::Hide && d->m_PopupOpen) {
        // Closed from outside (a click elsewhere): the control's state follows at once.
        d->HidePopup();
        return false;
    }

    if (!isMouseEvent(type))
        return QFrame::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);

    if (watched == d->picPopup && type == QEvent::MouseButtonPress &&
        !d->picPopup->rect().contains(mouse->position().toPoint())) {
        d->pressOutsidePopup(mouse);
        return false;
    }
    if (watched == d->btnPopup) {
        bool consumed = false;
        return !d->dropButtonEvent(mouse, consumed) || consumed;
    }
    if (watched == d->txtDate)
        return !d->textBoxEvent(mouse);

    for (int i = 0; i < 2; ++i) {
        if (watched == d->lblMoveMonth[size_t(i)]) {
            if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                d->moveMonth(i == 0 ? -1 : 1);
            return true;
        }
    }

    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        for (int i = 0; i < int(d->lblDate.size()); ++i) {
            if (watched == d->lblDate[size_t(i)]) {
                d->dayCellPressed(i);
                if (alive)
                    d->raise([this] { emit Click(2); });
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

void Calendar::mousePressEvent(QMouseEvent* event)
{
    d->raiseMouse(event, this);
}

void Calendar::mouseMoveEvent(QMouseEvent* event)
{
    d->raiseMouse(event, this);
}

void Calendar::mouseReleaseEvent(QMouseEvent* event)
{
    d->raiseMouse(event, this);
}

void Calendar::mouseDoubleClickEvent(QMouseEvent*)
{
    emit DblClick();
}
