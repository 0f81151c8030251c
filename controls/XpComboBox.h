// SPDX-License-Identifier: MIT
// The program's own drop-down list: a text box, a button that opens the list, and the list itself,
// carried in a top-level popup so that it can reach beyond the form's borders.
#pragma once

#include <QWidget>

#include "platform/ui/Units.h"

class PropertyBag;
class QFrame;
class QKeyEvent;
class QLineEdit;
class QListWidget;

class XpComboBox : public QWidget
{
    Q_OBJECT

public:
    // Height of one list row and the most rows shown before the rest scroll.
    static constexpr int RowTwips = 210;
    static constexpr int VisibleRows = 9;

    explicit XpComboBox(QWidget* parent = nullptr);
    ~XpComboBox() override;

    QString text() const;
    void setText(const QString& text);
    // Colours are &HBBGGRR values; the system colours follow the palette.
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 foreColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    qint16 listIndex() const { return m_listTag; }
    // Selects an item and takes its text; -1 selects none. Answers false for a position outside the
    // list, which changes nothing.
    bool setListIndex(int index);
    bool locked() const { return m_locked; }
    void setLocked(bool locked);
    bool lockedKb() const { return m_lockedKb; }
    void setLockedKb(bool lockedKb) { m_lockedKb = lockedKb; }
    bool echo() const { return m_echo; }
    void setEcho(bool echo) { m_echo = echo; }
    // Width of the opened list in twips; 0 means the control's width.
    int listWidth() const { return m_listWidth; }
    void setListWidth(int twips);
    // 0 means no limit; negative values are refused.
    qint32 maxLength() const { return m_maxLength; }
    bool setMaxLength(qint32 length);
    // Enabled and Font are the widget's own (isEnabled/setEnabled, font/setFont).

    QString List(int index) const;
    int ListCount() const;
    // Adds an item at the end (index -1) or at a position. Answers false when nothing was added:
    // a position outside 0..ListCount, or, while Echo is false, an existing item that begins with
    // the text.
    bool AddItem(const QString& item, int index = -1);
    void Clear();
    bool RemoveItem(int index);

    // The list box's prefix search: the first item after startAfter (-1 for the top), wrapping
    // round, whose text begins with prefix, ignoring letter case; -1 when none does.
    int FindPrefix(const QString& prefix, int startAfter = -1) const;
    // The item under a point given in the list's pixel coordinates; -1 when no item is there.
    int ItemFromPoint(const QPoint& listPoint) const;

    void ShowList();
    void HideList();
    bool isListVisible() const;
    // The list's height by the row rule, in twips.
    int listHeightTwips() const { return m_listHeightTwips; }

    // The parts, for hosts that need to reach them (and for tests).
    QLineEdit* textBox() const { return m_txt; }
    QWidget* dropButton() const { return m_cmd; }
    QListWidget* list() const { return m_lst; }
    QFrame* listCarrier() const { return m_pic; }

    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void Change();
    void DblClick();
    // KeyAscii may be changed by the receiver: 0 drops the key, another value types that character.
    void KeyPress(qint16& keyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    bool typeText(const QString& text);
    void typeCharacter(char32_t codePoint);
    void moveSelection(int delta);
    void selectRow(int row);
    void choose(int row);
    void applyPrefix();
    void updateListHeight();
    int rowHeightPx() const;
    void applyColors();
    void setTextFromList(const QString& text);

    QLineEdit* m_txt = nullptr;   // Txt_ComboList
    QWidget* m_cmd = nullptr;     // Cmd_ComboList
    QListWidget* m_lst = nullptr; // Lst_ComboList
    QFrame* m_pic = nullptr;      // Pic_ComboList, a top-level popup

    quint32 m_backColor = units::SysWindow;
    quint32 m_foreColor = 0;
    qint16 m_listTag = -1; // the list's kept position
    QString m_typedPrefix; // the text box's kept prefix
    bool m_locked = false;
    bool m_lockedKb = false;
    bool m_echo = true;
    int m_listWidth = 0;
    qint32 m_maxLength = 0;
    int m_listHeightTwips = RowTwips;
    bool m_forwardingKey = false;
};
