// SPDX-License-Identifier: MIT
// The page bar under the article list: the counts of the current list, the four page links and the
// page box. The current page is the text of the page box and the page count the caption of LbPage;
// the links and the box read these texts back.
#pragma once

#include <QWidget>
#include <optional>

class LinkLabel;
class QFrame;
class QLabel;
class QLineEdit;

class FrmPage : public QWidget
{
    Q_OBJECT
public:
    explicit FrmPage(QWidget* parent = nullptr);

    enum class Link { First, Previous, Next, Last };
    // A link takes a click while it shows and is enabled.
    bool linkUsable(Link link) const;
    // Follows a link as its click does.
    void followLink(Link link);

    // Writes the page into the box and enables the links for it.
    void Page(int page);
    // One listed page: the count of records and pages, the rows shown, then the page itself.
    void showCounts(qint64 records, qint64 pages, qint64 rowsShown, int page, bool boxEnabled);
    // The count of every stored article.
    void setCodeTotal(qint64 total);
    // An empty list: zero counts, page "1", no link enabled.
    void ShowEmpty();
    // A search without hits: zero counts, the page box and the links disabled.
    void showNoHits();
    // While the list shows search hits: a note naming the keyword and the number of hits (as the
    // record count shows it); none hides the note.
    void showSearchNote(const std::optional<QString>& keyword);
    bool searchNoteShown() const;
    // Back to the first page, without reloading anything.
    void resetPage();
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
    void enableLinks(bool first, bool previous, bool next, bool last);

    bool repairing_ = false;
    QLabel* m_lbPage = nullptr;             // LbPage, after "总页数:"
    QLabel* m_lbRecordNum = nullptr;        // LbRecordNum, after "总记录数:"
    QLabel* m_lblNowPage = nullptr;         // Lbl_NowPage, after "当前页数量:"
    QLabel* m_lblCodeTotal = nullptr;       // Lbl_CodeTotal, after "库存数量:"
    LinkLabel* m_lblFirstPage = nullptr;    // Lbl_FirstPage
    LinkLabel* m_lblPreviousPage = nullptr; // Lbl_PreviousPage
    LinkLabel* m_lblNextPage = nullptr;     // Lbl_NextPage
    LinkLabel* m_lblLastPage = nullptr;     // Lbl_LastPage
    QLabel* m_labToPageNum = nullptr;       // LabToPageNum, "到第"
    QFrame* m_shapePage = nullptr;          // ShapePage, the frame around the page box
    QLineEdit* m_txtPage = nullptr;         // Txt_Page
    QLabel* m_labPage = nullptr;            // LabPage, "页"
    QLabel* m_lbSearchNote = nullptr;       // what the list holds while it shows search hits
};
