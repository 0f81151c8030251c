// SPDX-License-Identifier: MIT
// The page bar under the article list: the counts of the current list, the four page links and the
// page box. The current page is the text of Txt_Page and the page count the caption of LbPage; the
// links and the box read these texts back.
#pragma once

#include <QWidget>

class LinkLabel;
class QFrame;
class QLabel;
class QLineEdit;

class FrmPage : public QWidget
{
    Q_OBJECT
public:
    explicit FrmPage(QWidget* parent = nullptr);

    QLabel* LbPage = nullptr;        // after "总页数:"
    QLabel* LbRecordNum = nullptr;   // after "总记录数:"
    QLabel* Lbl_NowPage = nullptr;   // after "当前页数量:"
    QLabel* Lbl_CodeTotal = nullptr; // after "库存数量:"
    LinkLabel* Lbl_FirstPage = nullptr;
    LinkLabel* Lbl_PreviousPage = nullptr;
    LinkLabel* Lbl_NextPage = nullptr;
    LinkLabel* Lbl_LastPage = nullptr;
    QLabel* LabToPageNum = nullptr; // "到第"
    QFrame* ShapePage = nullptr;    // the frame around the page box
    QLineEdit* Txt_Page = nullptr;
    QLabel* LabPage = nullptr; // "页"

    enum class Link { First, Previous, Next, Last };
    // A link takes a click while it shows and is enabled.
    bool linkUsable(Link link) const;
    // Follows a link as its click does.
    void followLink(Link link);

    // Writes the page into the box and enables the links for it.
    void Page(int page);
    // An empty list: zero counts, page "1", no link enabled.
    void ShowEmpty();
    // The box's text as a whole number; 0 when it is not one.
    int pageNumber() const;
    // Shows or hides the page links and the box (the counts stay).
    void showPaging(bool show);
    // Repairs the box's text after a change: not a number or below 1 gives "1", above the page
    // count gives the page count.
    void Txt_Page_Change();

Q_SIGNALS:
    // A page link or Enter in the box: reload the list at the page in the box.
    void pageRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const QString& page);

    bool repairing_ = false;
};
