// SPDX-License-Identifier: MIT
// The pages of a report on screen: one page, or four in a grid, at a zoom factor or fitted to the
// width of the window, with the found text marked.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRectF>
#include <vector>

namespace report {

class ReportLayout;

class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    static constexpr double FitWidth = -1;

    explicit PageView(QWidget* parent = nullptr);

    void setDocument(ReportLayout* layout);
    int currentPage() const { return current_; }
    void setCurrentPage(int index);
    // 1.0 is the page's real size; FitWidth fits the shown pages to the window's width.
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // The factor in use, with FitWidth resolved.
    double effectiveZoom() const;
    bool multiple() const { return multiple_; }
    void setMultiple(bool multiple);
    int pagesShown() const { return multiple_ ? 4 : 1; }

    void setHighlight(int page, std::vector<QRectF> rects);

Q_SIGNALS:
    void currentPageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSizeF pagePixels() const;
    int columns() const { return multiple_ ? 2 : 1; }
    void updateScrollBars();

    QPointer<ReportLayout> layout_;
    int current_ = 0;
    double zoom_ = 1.0;
    bool multiple_ = false;
    int highlightPage_ = -1;
    std::vector<QRectF> highlights_;
};

} // namespace report
