// SPDX-License-Identifier: MIT
// The search panel: a small frame floating over the main window, dragged by its title strip. It
// makes a search request of the keyword, where to look, exact or fuzzy matching and an optional
// category and sub-category, and hands it to the article list; the store makes the statement.
#pragma once

#include "store/SearchStore.h"

#include <QFrame>
#include <QIcon>

class Button;
class QComboBox;
class QLabel;
class XpCheckBox;
class XpComboBox;

class FraSearch : public QFrame
{
    Q_OBJECT
public:
    explicit FraSearch(QWidget* parent = nullptr);

    // Centres the panel over its window, refills every box but the keyword box, shows it and puts
    // the focus into the keyword box.
    void OpenSearchPanel(const QIcon& icon);
    // The click of the find button (and Enter in the keyword box).
    void CmdFind_Click();
    // Which field the condition box names.
    search::Field field() const;

    // For tests and the window that hosts the panel: the keyword box and the option boxes.
    XpComboBox* keywordBox() const { return m_cbFindKey; }
    QComboBox* fieldBox() const { return m_cbFind; }
    QComboBox* boardBox() const { return m_cbFindBoard; }
    QComboBox* classBox() const { return m_cbFindClass; }
    QLabel* closeImage() const { return m_imgSearchClose; }

Q_SIGNALS:
    // A search was asked for; the list shows its hits and names its keyword.
    void Search(const search::Request& request);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CbFindBoard_Click();

    QLabel* m_picSearch = nullptr;      // PicSearch, the title strip
    QLabel* m_imgFind = nullptr;        // ImgFind
    QLabel* m_lbSearch = nullptr;       // LbSearch
    QLabel* m_imgSearchClose = nullptr; // ImgSearchClose
    XpComboBox* m_cbFindKey = nullptr;  // CbFindKey
    QComboBox* m_cbFind = nullptr;      // CbFind
    XpCheckBox* m_chkFind = nullptr;    // ChkFind
    QComboBox* m_cbFindBoard = nullptr; // CbFindBoard
    QComboBox* m_cbFindClass = nullptr; // CbFindClass
    Button* m_cmdFind = nullptr;        // CmdFind
    QPoint m_dragOffset;
    bool m_dragging = false;
};
