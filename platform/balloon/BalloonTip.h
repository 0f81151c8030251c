// SPDX-License-Identifier: MIT
// A balloon-style tooltip attached to one widget: shown while the pointer rests on the widget,
// with an optional title and title icon, its own colours and a maximum text width.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPointer>

class QLabel;

namespace balloon {

// Title icons, numbered as the platform's tooltips number them.
enum class Icon { None = 0, Info = 1, Warning = 2, Error = 3 };

struct Style
{
    QString title;
    Icon icon = Icon::None;
    QColor background = QColor(0xFF, 0xFB, 0xEF);
    QColor foreground = Qt::black;
    int maxTextWidth = 80; // pixels
};

class BalloonTip : public QFrame
{
    Q_OBJECT
public:
    // Replaces an earlier balloon of `owner`; the balloon is a child object of the owner and
    // lives as long as it does.
    static BalloonTip* attach(QWidget* owner, const QString& text, const Style& style);

    QString text() const;
    QString title() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BalloonTip(QWidget* owner, const QString& text, const Style& style);
    void popUp(const QPoint& globalPos);

    QPointer<QWidget> owner_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
};

} // namespace balloon
