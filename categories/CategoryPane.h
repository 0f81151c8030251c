// SPDX-License-Identifier: MIT
#pragma once

#include "categories/CategoryModel.h"
#include "categories/FrmBoard.h"

#include <QWidget>

class MainToolbar;
class QLabel;
class QTreeWidget;

// The left pane of the main window: the header bar "类别目录" and the category tree, with the
// category commands of the toolbar.
class CategoryPane : public QWidget
{
    Q_OBJECT
public:
    CategoryPane(MainToolbar* toolbar, QWidget* parent = nullptr);

    QLabel* PicTree = nullptr;
    QLabel* ImgCloseTree = nullptr;
    QTreeWidget* TV1 = nullptr;

    // Kind of the selected node: "Tavix", "Board" or "Class".
    QString NodeKind;
    // The node whose articles the list shows; a click on it again does not reload the list.
    QString LastNodeIndex;

    // The height of the header bar, in pixels.
    int headerHeight() const;

    // The editor's category and sub-category boxes, kept current by category changes.
    void setEditorBoxes(QComboBox* CbBoard, QComboBox* CbClass);
    CategoryViews views() const;

    void ShowCommand();
    void TV1_Click();
    // Runs one of the six category commands by its toolbar key.
    void RunCommand(const QString& key);

Q_SIGNALS:
    // A node other than the listed one was selected: list its articles from page 1.
    void listRequested();
    // A category or sub-category was removed.
    void categoryRemoved();
    // The close picture of the header bar was clicked.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrmBoard* makeDialog(const QString& caption, FrmBoard::NameKind kind, FrmBoard::DialogMode mode,
                         const QString& okCaption);
    void editName(FrmBoard* dialog);
    void removeSelected(bool category);

    MainToolbar* toolbar_ = nullptr;
    QComboBox* CbBoard_ = nullptr;
    QComboBox* CbClass_ = nullptr;
};
