// Keyboard and mouse handling of Calendar: the control previews every key typed into its parts,
// runs its keyboard map and then raises its events; mouse actions on its parts open and close the
// month view and are passed on to the host as events.
#include "datewell/Calendar_p.h"

#include "datewell/Utils.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

int virtualKey(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return vk::PageUp;
    case Qt::Key_PageDown:
        return vk::PageDown;
    case Qt::Key_End:
        return vk::End;
    case Qt::Key_Home:
        return vk::Home;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

short shiftMask(Qt::KeyboardModifiers modifiers)
{
    short mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= vk::ShiftMask;
    if (modifiers & Qt::ControlModifier)
        mask |= vk::CtrlMask;
    if (modifiers & Qt::AltModifier)
        mask |= vk::AltMask;
    return mask;
}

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

} // namespace

void CalendarPrivate::raiseMouse(QEvent* event, QWidget* source)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF inControl = source->mapTo(q, mouse->position().toPoint());
    const short shift = shiftMask(mouse->modifiers());
    const float x = float(Utils::PixelsToTwipsX(q, inControl.x()));
    const float y = float(Utils::PixelsToTwipsY(q, inControl.y()));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        emit q->MouseDown(buttonCode(mouse->button()), shift, x, y);
        break;
    case QEvent::MouseMove:
        emit q->MouseMove(buttonCode(mouse->buttons()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease:
        emit q->MouseUp(buttonCode(mouse->button()), shift, x, y);
        break;
    default:
        break;
    }
}

bool Calendar::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();

    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const short keyCode = short(virtualKey(key->key()));
        const short shift = shiftMask(key->modifiers());
        const bool used = d->handleKeyDown(keyCode, shift);
        emit KeyDown(keyCode, shift);
        if (key->text().size() == 1)
            emit KeyPress(short(key->text().at(0).unicode()));
        return used;
    }
    if (type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        emit KeyUp(short(virtualKey(key->key())), shiftMask(key->modifiers()));
        return false;
    }

    if (watched == d->picPopup && type == QEvent::Hide && d->m_PopupOpen) {
        // Closed from outside (a click elsewhere): the control's state follows at once.
        d->HidePopup();
        return false;
    }

    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                            type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    if (!mouseEvent)
        return QFrame::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);

    if (watched == d->btnPopup) {
        if (type == QEvent::MouseButtonPress) {
            if (d->m_PopupOpen)
                d->HidePopup();
            else
                d->ShowPopup();
            d->raiseMouse(event, d->btnPopup);
            // The release goes to the open month view, so the button's click is raised here.
            if (mouse->button() == Qt::LeftButton) {
                d->txtDate->setFocus(Qt::MouseFocusReason);
                emit Click(0);
            }
            return true;
        }
        if (type != QEvent::MouseButtonDblClick)
            d->raiseMouse(event, d->btnPopup);
        return type == QEvent::MouseButtonRelease;
    }

    if (watched == d->txtDate) {
        if (type == QEvent::MouseButtonPress && d->picPopup->isVisible())
            d->HidePopup();
        if (type == QEvent::MouseButtonDblClick) {
            emit DblClick();
        } else {
            d->raiseMouse(event, d->txtDate);
            if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
                d->txtDate->rect().contains(mouse->position().toPoint()))
                emit Click(1);
        }
        return false;
    }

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
                emit Click(2);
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
