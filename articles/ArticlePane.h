// SPDX-License-Identifier: MIT
// The right pane of the main window: the article list with its page bar, and the article panel
// that slides over the list to show one article or the empty form for a new one.
#pragma once

#include "articles/ContentLayout.h"
#include "articles/PanelCommand.h"
#include "store/SearchStore.h"

#include <QWidget>
#include <optional>

class CategoryPane;
struct EditedArticle;
struct FormFields;
class EmptyListHint;
class FrmContent;
class FrmPage;
class QPixmap;
class QTreeWidget;
class QTreeWidgetItem;

class ArticlePane : public QWidget
{
    Q_OBJECT
public:
    explicit ArticlePane(CategoryPane* categories, QWidget* parent = nullptr);

    // The article panel, for the commands that add to it (attachments, capture).
    FrmContent* form() const { return m_content; }

    // True while the list shows search results.
    bool isSearchMode() const { return m_searchMode; }
    // Runs a search: keeps the request, lists its first page, brings the list into view and sets
    // search mode, so that the page links page through the hits.
    void showSearch(const search::Request& request);
    // The list shows a tree node's articles again (from the page in the box).
    void leaveSearch() { m_searchMode = false; }
    // Category names were changed: the list's category column shows the stored names.
    void refreshCategoryNames();
    // The count of every stored article, after a change of that count.
    void refreshCodeTotal();

    // Reloads the list for the selected tree node (or the active search) at the page in the box,
    // and puts the panel away.
    void ShowInfo();
    // Every stored article at the page in the box (the root's list); the caller reports failures.
    void listAll();
    void clearList();
    // Back to the first page without reloading.
    void resetPage();
    // Grid lines, background colour and picture of the list, as Config.ini gives them.
    void applyListLook(bool gridLines, std::optional<quint32> backColor,
                       const std::optional<QString>& picture);
    // The list's look, one setting at a time, as the view commands change it.
    bool gridLines() const;
    void setGridLines(bool on);
    void setListBackColor(quint32 bgr);
    // False, and the list left without a picture, when `path` cannot be read as one.
    bool setListPicture(const QString& path);
    // A text shown over the list while it is empty; an empty text shows none.
    void setEmptyHint(const QString& text);
    // The pictures of the panel's add and delete commands.
    void setPictures(const QPixmap& add, const QPixmap& remove);
    // Puts the panel away.
    void closePanel();
    // Every road away from the shown article passes here first. True when it may be left: nothing is
    // unsaved, the user saved it, or chose to let the changes go. False keeps the article shown: the
    // user cancelled, or the save was refused (its message said why).
    bool confirmLeave();
    // When the program must end without asking: keeps the form's unsaved typing in the data file.
    // True when there was typing to keep and it was kept.
    bool keepUnsavedTyping();
    // At start: opens the form with the typing kept at the last end, if any, still unsaved, and
    // says so; the kept copy is let go once the form holds it. True when a form was opened.
    bool reopenKeptTyping();
    // Slides `panel` in steps of 300 twips to `targetTwips`: leftwards over the list with the page
    // links hidden (show false), or rightwards out of view with them shown (show true).
    void ShowFra(QWidget* panel, int targetTwips, bool show);
    // Where the panel stands when it covers the list, and when it is put away (in twips).
    int openedLeft() const;
    int closedLeft() const;
    bool isPanelOpen() const;
    // How the window lays the panel's fields out: whether the category pane shows, and how much
    // narrower than the panel its text is (twips).
    void setArrangement(bool treeShown, int contentInset);

    // The panel's commands as the keyboard reaches them. One is available while the panel covers the
    // list and its control shows and is enabled: a control hidden for the form's mode is withdrawn.
    bool canRun(PanelCommand command) const;
    void run(PanelCommand command);
    // The panel shows a stored article, with the update button instead of the add button.
    bool updateButtonShown() const;
    // Selects the whole article text.
    void selectAllContent();
    // The page bar's links, as the keyboard reaches them.
    FrmPage* pageBar() const { return m_pageBar; }

    void AddCode();
    void OpenArticle();
    void ShowPageInfo();

    void CmdADUP_Click(int index);
    void CmdDel_Click();
    void CmdBack_Click();
    // Asks for the print preview of the shown article.
    void CmdPrint_Click();
    void Lbl_Previous_Click();
    void Lbl_Next_Click();
    void Lv1_ColumnClick(int column);
    void Lv1_MouseUp(Qt::MouseButton button);
    void Lv1_DblClick();
    // A right-click on a row chooses it as a left click does, then asks for its menu.
    void Lv1_ContextMenu(const QPoint& at);

Q_SIGNALS:
    void printRequested(const QString& id);
    // Whether a chosen row can be deleted now.
    void deleteAvailable(bool available);
    // The menu of the chosen row, at a point on the screen.
    void rowMenuRequested(const QPoint& globalPos);
    // An article found through an attachment was opened: which attachment and page hold the hit.
    void attachmentHitOpened(const QString& place);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutPanes();
    QString caption() const;
    // Refills the list for the selected tree node (or the active search) at the page in the box.
    void fillList();
    void fillListAt(int page);
    // One page of the kept search's hits into the list (inside a data command).
    void showSearchHits(int page);
    // The page size changed: list again at the page that holds the first article shown so far.
    void repage(int size, int previous);
    // The save's checks of title and content, with their messages.
    bool fieldsComplete();
    // Adds or updates the form's article; false after its message when the store refused it.
    bool storeForm(const FormFields& form, const EditedArticle& edited);
    // Saves the form for leaving it: checks, store, and the list brought up to date behind the panel.
    bool saveBeforeLeaving();
    void step(int delta);
    // The list's row of an article, if this page shows it.
    QTreeWidgetItem* rowOf(const QString& id) const;
    // An article that vanished meanwhile: say so and show the list as it is now.
    void articleGone();
    // After a delete: the page filled again from the pages after it, or the page before it when
    // it was the last one and is empty now.
    void relistAfterDelete();
    // After an article is opened from the hits of a search: the keyword marked in its text and,
    // for a hit in an attachment, that attachment chosen in the list.
    void showHitPlace(const QTreeWidgetItem* row);

    CategoryPane* categories_ = nullptr;
    QTreeWidget* m_lv1 = nullptr;    // Lv1
    FrmContent* m_content = nullptr; // FrmContent
    FrmPage* m_pageBar = nullptr;    // FrmPage
    EmptyListHint* m_hint = nullptr;
    bool m_searchMode = false; // SearchMode
    bool askingToLeave_ = false;
    bool m_listFilled = false; // a list has been loaded, so a new page size reloads it
    search::Request m_search;  // SearchSQL, kept as the request the store makes it from
    bool treeShown_ = true;
    int contentInset_ = contentlayout::InsetAfterResize;
};
