// SPDX-License-Identifier: MIT
// The preview window: the built-in toolbar, the pages, a find bar and a status line.
#pragma once

#include "platform/report/ViewerTools.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QToolBar;
class QWidget;

namespace report {

class PageView;
class ReportLayout;

// Identifiers of the built-in tools.
enum BuiltinTool : int {
    ToolContents = 1001,
    ToolPrint,
    ToolCopy,
    ToolFind,
    ToolSinglePage,
    ToolMultiplePages,
    ToolZoomOut,
    ToolZoomIn,
    ToolZoom,
    ToolPreviousPage,
    ToolNextPage,
    ToolPageNumber,
    ToolBack,
    ToolForward,
};

class ReportViewer : public QDialog
{
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);

    ViewerTools& Tools() { return *tools_; }
    void setDocument(ReportLayout* layout);
    PageView* view() const { return view_; }
    QString documentName;

    // The built-in actions.
    bool print();
    void copy();
    void showFind();
    bool findNext(const QString& text);
    void setMultiple(bool multiple);
    void zoomBy(int steps);
    void setZoom(double zoom);
    void goToPage(int index);
    void back();
    void forward();
    QString statusText() const;
    // A note in the status line, kept until the page or the zoom changes.
    void showNote(const QString& text);

    // Test seam for printing: the next print request takes this answer (configure the printer and
    // return true to print, false to cancel) instead of showing the print dialog.
    static void setNextPrintAnswer(std::function<bool(QPrinter&)> answer);

private:
    struct ViewState
    {
        int page;
        double zoom;
        bool multiple;
        bool operator==(const ViewState&) const = default;
    };
    void buildTools();
    void onTool(Tool* tool);
    ViewState state() const;
    void apply(const ViewState& s);
    void navigate(const ViewState& s);
    void refreshControls();
    // Finds in a formatted document and turns to the match's page.
    bool findInDocument(const QString& text);
    // Shows the current match; false while its page is not laid out yet.
    bool showMatch();

    ViewerTools* tools_ = nullptr;
    QToolBar* bar_ = nullptr;
    PageView* view_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findText_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QLabel* status_ = nullptr;
    QPointer<ReportLayout> layout_;
    std::vector<ViewState> backStack_, forwardStack_;
    int matchFlow_ = 0;
    qsizetype matchOffset_ = -1;
    qsizetype matchLength_ = 0;
    QMetaObject::Connection pendingMatch_;
    bool applying_ = false;
    QString note_;
    ViewState noteState_{};
};

} // namespace report
