// SPDX-License-Identifier: MIT
// The program's own push button: a flat face that takes a fill colour of its own under the mouse
// and while pressed, with a thin raised or sunken edge.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/ui/Units.h"

class PropertyBag;

class Button : public QWidget
{
    Q_OBJECT

public:
    // Layouts of picture and caption on the face.
    enum Layout : qint32 {
        PictureLeft = 0,  // picture left of the caption, the pair centred
        PictureAbove = 1, // picture above the caption, the pair centred
        PictureRight = 2, // picture right of the caption, the pair centred
    };

    explicit Button(QWidget* parent = nullptr);
    explicit Button(const QString& caption, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    // The caption as read out: without the access-key marker ("&&" reads as "&").
    QString plainCaption() const;
    void setCaption(const QString& caption);
    // Colours are &HBBGGRR values; the system colours follow the palette.
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    quint32 mouseOnColor() const { return m_mouseOnColor; }
    void setMouseOnColor(quint32 color);
    quint32 mouseDownColor() const { return m_mouseDownColor; }
    void setMouseDownColor(quint32 color);
    quint32 styleColor() const { return m_styleColor; }
    void setStyleColor(quint32 color);
    quint32 style3DColor1() const { return m_style3DColor1; }
    void setStyle3DColor1(quint32 color);
    quint32 style3DColor2() const { return m_style3DColor2; }
    void setStyle3DColor2(quint32 color);
    // Style; named so as not to hide QWidget::style().
    qint32 buttonStyle() const { return m_style; }
    void setButtonStyle(qint32 style);
    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap& picture);
    bool ifDraw() const { return m_ifDraw; }
    void setIfDraw(bool ifDraw);
    // Enabled and Font are the widget's own (isEnabled/setEnabled, font/setFont).

    // The fill colour in use now (BackColor, MouseOnColor or MouseDownColor) and the edge drawn.
    quint32 fillColor() const { return m_fill; }
    enum class Edge { None, Raised, Sunken };
    Edge edge() const { return m_edge; }
    bool isHovered() const { return m_hover; }

    // Redraws the whole face with the current fill colour.
    void SetButton();
    // Returns to the normal look: fill colour BackColor, no edge.
    void Undown();

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void Click();
    // Button and Shift are masks (1 left/shift, 2 right/ctrl, 4 middle/alt); X and Y are in twips.
    void MouseDown(qint16 button, qint16 shift, float x, float y);
    void MouseUp(qint16 button, qint16 shift, float x, float y);
    void MouseMove(qint16 button, qint16 shift, float x, float y);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void init();
    void leaveFace();
    void drawContent(QPainter& painter, const QRect& face) const;
    QColor faceColor(quint32 color) const;
    int mnemonicFlag() const;
    void updateAccessKey();

    QString m_caption;
    quint32 m_backColor = units::SysButtonFace;
    quint32 m_foreColor = units::SysButtonText;
    quint32 m_mouseOnColor = 0x87CDFC;
    quint32 m_mouseDownColor = 0xC5D6D9;
    quint32 m_styleColor = 0xB17600;
    quint32 m_style3DColor1 = 0xFFFFFF;
    quint32 m_style3DColor2 = 0x808080;
    qint32 m_style = PictureLeft;
    QPixmap m_picture;
    bool m_ifDraw = false;

    quint32 m_fill = units::SysButtonFace;
    Edge m_edge = Edge::None;
    bool m_hover = false;
    bool m_mouseDown = false;
    bool m_keyDown = false;
    int m_accessKeyId = 0;
};
