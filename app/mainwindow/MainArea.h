// SPDX-License-Identifier: MIT
// The main window's central area: the category pane, the splitter Pic_SizeWE and the right pane,
// placed by the rules of MainLayout on every resize, on every splitter drag and when the category
// pane is shown or hidden.
#pragma once

#include "app/mainwindow/MainLayout.h"

#include <QWidget>

class ArticlePane;
class CategoryPane;

// The vertical bar between the category pane and the right pane. It only reports the mouse; the
// area decides where it may go.
class SplitterBar : public QWidget
{
    Q_OBJECT
public:
    explicit SplitterBar(QWidget* parent = nullptr);
    bool dragging() const { return dragging_; }

Q_SIGNALS:
    void dragMoved(const QPoint& globalPos);
    void dragEnded(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool dragging_ = false;
};

class MainArea : public QWidget
{
    Q_OBJECT
public:
    // `toolbar` is the bar above this area; its height counts in the window's layout.
    MainArea(CategoryPane* categories, ArticlePane* articles, QWidget* toolbar, QWidget* parent = nullptr);

    SplitterBar* Pic_SizeWE() const { return splitter_; }
    bool treeShown() const { return treeShown_; }
    // Shows or hides the category pane with its splitter, and lays the panes out again.
    void setTreeShown(bool shown);
    // The tree's width in twips.
    int treeWidth() const { return treeWidth_; }
    // The splitter drag in twips of the screen: `cursorX` is where the cursor is. Moves the splitter
    // when the cursor keeps its distance from both window edges; otherwise leaves it.
    void dragSplitterTo(int cursorX);
    // The end of a drag: the panes follow a splitter that moved.
    void endSplitterDrag();
    // The layout for the present size.
    void arrange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    mainlayout::Frame frame() const;
    void apply(const mainlayout::Panes& panes, int contentInset);

    CategoryPane* categories_;
    ArticlePane* articles_;
    QWidget* toolbar_;
    SplitterBar* splitter_;
    bool treeShown_ = true;
    int treeWidth_ = mainlayout::DefaultTreeWidth;
    bool splitterMoved_ = false;
    int splitterLeft_ = 0; // twips, while dragging
};
