#include "KeyTip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

namespace {

const char* const badgeStyle =
    "QLabel { background: #fdfdfd; color: #15428b; border: 1px solid #6d8fc4; border-radius: 2px;"
    " padding: 0 3px; font-weight: bold; }";

} // namespace

KeyTip::KeyTip(QAbstractButton* button, const QString& letter)
    : QObject(button), button_(button), letter_(letter.toUpper())
{
    badge_ = new QLabel(letter_, button->window());
    badge_->setStyleSheet(QString::fromLatin1(badgeStyle));
    badge_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->hide();
    qApp->installEventFilter(this);
}

bool KeyTip::isShown() const
{
    return badge_ && badge_->isVisible();
}

bool KeyTip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Keys for other windows (a dialog, an open menu) are theirs.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || widget->window() != button_->window())
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (event->type() == QEvent::KeyPress)
            return keyPress(key);
        keyRelease(key);
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationDeactivate:
        altAlone_ = false;
        show(false);
        return false;
    default:
        return false;
    }
}

// A key event goes to the focused control and then up to its parents; each sees the same
// event, so every step here gives the same outcome when repeated.
bool KeyTip::keyPress(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Alt) {
        // Platforms differ in whether the Alt key's own press carries the Alt modifier.
        if (!key.isAutoRepeat())
            altAlone_ = (key.modifiers() & ~Qt::AltModifier) == Qt::NoModifier;
        return false;
    }
    altAlone_ = false;
    if (!isShown())
        return false;
    show(false);
    if (key.modifiers() == Qt::NoModifier && key.text().compare(letter_, Qt::CaseInsensitive) == 0) {
        // After this event has been handled, as a click with the mouse would come.
        QMetaObject::invokeMethod(button_, &QAbstractButton::animateClick, Qt::QueuedConnection);
        return true;
    }
    return key.key() == Qt::Key_Escape;
}

void KeyTip::keyRelease(const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Alt || key.isAutoRepeat() || !altAlone_)
        return;
    altAlone_ = false;
    show(!isShown());
}

void KeyTip::show(bool shown)
{
    if (!badge_ || shown == isShown())
        return;
    if (shown) {
        if (badge_->parentWidget() != button_->window())
            badge_->setParent(button_->window());
        const QPoint corner = button_->mapTo(button_->window(), button_->rect().bottomRight());
        badge_->adjustSize();
        badge_->move(corner - QPoint(badge_->width() / 2, badge_->height() / 2));
        badge_->raise();
    }
    badge_->setVisible(shown);
}
