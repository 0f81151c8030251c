// SPDX-License-Identifier: MIT
// A label used as a link: it reports a left click, and a disabled one takes no click. With hover
// on, the mouse over it turns its text red (&HFF) and underlined until the mouse leaves.
#pragma once

#include <QLabel>

class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(const QString& caption, bool hover = false, QWidget* parent = nullptr);

    bool isHot() const { return hot_; }

Q_SIGNALS:
    void Click();

protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHot(bool hot);

    bool hover_ = false;
    bool hot_ = false;
};
