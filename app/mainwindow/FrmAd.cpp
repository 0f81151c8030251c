// SPDX-License-Identifier: MIT
#include "app/mainwindow/FrmAd.h"

#include "app/mainwindow/AppIcon.h"
#include "config/Config.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/Units.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

// Debug messages in this category are off unless enabled; warnings, such as a failed save of the
// place, are shown.
Q_LOGGING_CATEGORY(lcFloatingWindow, "scrivora.mainwindow.floating", QtInfoMsg)

namespace floating {

namespace {

// Surrounding spaces are ignored, so " 250 " reads as 250; an empty or non-numeric text gives no
// value, and the caller falls back to its default.
std::optional<int> readTwips(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A stored value is kept only when it lies in 0..limitTwips, both ends included: with a limit of
// 11520, the values 0 and 11520 are kept, while 12000, -5 or no value give the fallback.
int within(std::optional<int> stored, int limitTwips, int fallback)
{
    return stored && *stored >= 0 && *stored <= limitTwips ? *stored : fallback;
}

} // namespace

// Each coordinate is checked against its own screen size in twips: the top against the height, the
// left against the width.
Place PlaceFromConfig(const QString& adTop, const QString& adLeft, QSize screenPx)
{
    const int heightTwips = units::pxToTwips(screenPx.height());
    const int widthTwips = units::pxToTwips(screenPx.width());
    const int defaultTop = heightTwips / units::TwipsPerPixel;
    const int defaultLeft = widthTwips - widthTwips / units::TwipsPerPixel;
    return {within(readTwips(adTop), heightTwips, defaultTop),
            within(readTwips(adLeft), widthTwips, defaultLeft)};
}

} // namespace floating

// A frameless tool window kept above the others; the label is its child, so Qt deletes the label
// with the window.
FrmAd::FrmAd(_Scrivlet& lib, const QString& configPath, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), lib_(lib),
      configPath_(configPath), m_PicAd(new QLabel(this))
{
    setObjectName(QStringLiteral("FrmAd"));
    setWindowTitle(QStringLiteral("悬浮窗"));
    m_PicAd->setObjectName(QStringLiteral("PicAd"));
    m_PicAd->setPixmap(AppIcon().pixmap(48, 48));
    m_PicAd->setToolTip(QStringLiteral("悬浮窗"));
    // The label fills the window because the layout has no margins, so the mouse is handled in
    // eventFilter rather than in this widget's own handlers.
    m_PicAd->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_PicAd);
    // The window is fixed at the layout's preferred size, which follows the 48 by 48 picture, so
    // it cannot be resized.
    setFixedSize(sizeHint());
    SetWindowAlpha(this, Alpha);

    // During a system move each moveEvent restarts this single-shot timer, so the place is written
    // once, 300 ms after the last move. The timeout clears systemMove_, so later moves made by
    // code, such as placeFromConfig, are not saved.
    saveAfterMove_.setSingleShot(true);
    saveAfterMove_.setInterval(300);
    connect(&saveAfterMove_, &QTimer::timeout, this, [this] {
        systemMove_ = false;
        savePlace();
    });
}

FrmAd::~FrmAd()
{
    SetTopMost(this, false);
}

void FrmAd::placeFromConfig()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a size of 1024 by 768 is assumed for the range checks and
    // defaults.
    const QSize screenPx = screen ? screen->geometry().size() : QSize(1024, 768);
    const floating::Place place = floating::PlaceFromConfig(
        lib_.ReadIni(QLatin1String(config::Section), QStringLiteral("AdTop"), configPath_),
        lib_.ReadIni(QLatin1String(config::Section), QStringLiteral("AdLeft"), configPath_), screenPx);
    // move takes x then y, so left comes first, each turned back from twips into pixels.
    move(units::twipsToPx(place.leftTwips), units::twipsToPx(place.topTwips));
}

void FrmAd::savePlace()
{
    // The place is asked for on every move; a file that cannot be written is only logged, so that
    // dragging the window never brings up a message.
    const bool saved = config::WriteConfig(lib_, configPath_, QStringLiteral("AdTop"),
                                           QString::number(units::pxToTwips(y()))) &&
                       config::WriteConfig(lib_, configPath_, QStringLiteral("AdLeft"),
                                           QString::number(units::pxToTwips(x())));
    // The && stops early: if AdTop cannot be written, AdLeft is not tried.
    if (!saved)
        qCWarning(lcFloatingWindow) << "the floating window's place could not be written to" << configPath_;
}

void FrmAd::MenE(Qt::MouseButton button, bool allowDrag)
{
    // The window system's move is tried first; only when there is no window handle or it declines
    // does the widget follow the mouse itself.
    if (allowDrag && button == Qt::LeftButton) {
        QWindow* window = windowHandle();
        if (window && window->startSystemMove()) {
            systemMove_ = true;
            return;
        }
        manualMove_ = true;
        // The cursor's offset inside the window keeps the grabbed spot under the cursor: a window
        // at (100,50) and a cursor at (120,60) give (20,10), and a cursor at (200,90) then puts
        // the window at (180,80).
        grabOffset_ = QCursor::pos() - pos();
    } else if (button == Qt::RightButton) {
        Q_EMIT menuRequested(QCursor::pos());
    }
}

void FrmAd::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show reads the stored place; showing the window again after a hide keeps it
    // where it was.
    if (!placed_) {
        placed_ = true;
        placeFromConfig();
    }
}

void FrmAd::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (systemMove_)
        saveAfterMove_.start();
}

bool FrmAd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_PicAd)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A left press only arms the drag; right and other presses go straight to MenE, so a right
        // press opens the menu at once.
        if (mouse->button() == Qt::LeftButton) {
            armed_ = true;
            pressAt_ = mouse->globalPosition().toPoint();
        } else {
            MenE(mouse->button(), true);
        }
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->globalPosition().toPoint();
        if (manualMove_) {
            move(at - grabOffset_);
        } else if (armed_ && (at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            armed_ = false;
            MenE(Qt::LeftButton, true);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        armed_ = false;
        // A manual move is saved once, on release; a system move is saved by the timer instead.
        if (manualMove_) {
            manualMove_ = false;
            savePlace();
        }
        return true;
    case QEvent::MouseButtonDblClick:
        // Disarming here keeps the second press of a double-click from turning into a drag.
        armed_ = false;
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Q_EMIT showHideRequested();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
