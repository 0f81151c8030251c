// SPDX-License-Identifier: MIT
// The program's own check box: three values (unchecked, checked, greyed), a hover look, and a
// 10 ms timer that notices when the pointer has left.
#pragma once

#include <QWidget>

#include "controls/BoxStrip.h"
#include "platform/ui/Units.h"

class PropertyBag;
class QLabel;
class QTimer;

class XpCheckBox : public QWidget
{
    Q_OBJECT

public:
    enum CheckValue : qint32 { Unchecked = 0, Checked = 1, Greyed = 2 };

    explicit XpCheckBox(QWidget* parent = nullptr);
    explicit XpCheckBox(const QString& caption, QWidget* parent = nullptr);

    QString caption() const;
    void setCaption(const QString& caption);
    qint32 value() const { return m_value; }
    // Values outside 0..2 have no image and are refused; answers whether the value was taken.
    bool setValue(qint32 value);
    qint32 checkBoxLook() const { return m_checkBoxLook; }
    void setCheckBoxLook(qint32 look) { m_checkBoxLook = look; }
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    // Enabled and Font are the widget's own (isEnabled/setEnabled, font/setFont).

    // The click behaviour: raises Click, then advances Value (0 → 1, 1 → 0, 2 → 0) and redraws.
    void click();

    // The strip cell the box shows now.
    int currentCell() const;
    // Where the focus frame is drawn while the control has the focus.
    QRect focusFrame() const;
    // The look last drawn (normal, hover or pressed), before the disabled substitution.
    boxstrip::Look look() const { return m_look; }

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    // KeyCode and Shift may be changed by the receiver.
    void KeyDown(qint16& keyCode, qint16& shift);
    void KeyPress(qint16& keyAscii);
    void KeyUp(qint16 keyCode, qint16 shift);
    void MouseOut();
    // Button and Shift are masks (1 left/shift, 2 right/ctrl, 4 middle/alt); X and Y are in twips.
    void MouseDown(qint16 button, qint16 shift, float x, float y);
    void MouseMove(qint16 button, qint16 shift, float x, float y);
    void MouseUp(qint16 button, qint16 shift, float x, float y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void init();
    void redraw(boxstrip::Look look);
    void mouseMoveBehaviour(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF pos);
    void onTimer1();
    void applyForeColor();

    QWidget* m_p = nullptr;  // the box
    QLabel* m_lbl = nullptr; // the caption
    QTimer* m_timer1 = nullptr;

    qint32 m_value = Unchecked;
    qint32 m_checkBoxLook = 0;
    quint32 m_backColor = units::SysButtonFace;
    quint32 m_foreColor = 0;
    boxstrip::Look m_look = boxstrip::Normal;
    bool m_mouseHeld = false;
    bool m_spaceHeld = false;
};
