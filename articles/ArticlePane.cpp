// SPDX-License-Identifier: MIT
#include "articles/ArticlePane.h"

#include "articles/ArticleList.h"
#include "articles/ArticleRecord.h"
#include "articles/Attachments.h"
#include "articles/ContentLayout.h"
#include "articles/EmptyListHint.h"
#include "articles/FindList.h"
#include "articles/FindRows.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "articles/ListLook.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/TreeNodes.h"
#include "lib/ScrivletLib.h"
#include "platform/clock/Clock.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/DataErrorBox.h"
#include "store/DraftStore.h"
#include "store/Global.h"
#include "store/Settings.h"
#include "usecases/AttachmentUseCases.h"

#include <QHeaderView>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTreeWidget>
#include <optional>

// The only message logged here is the warning in keepUnsavedTyping, written when the unsaved
// typing could not be kept; with QtInfoMsg as the threshold, info, warning and critical messages
// pass and debug messages do not.
Q_LOGGING_CATEGORY(lcArticlePane, "scrivora.articles.pane", QtInfoMsg)

namespace {

// Each move of ShowFra advances the panel by this many twips. A 9000-twip slide therefore takes 30
// moves, plus one last move that lands exactly on the target.
constexpr int SlideStep = 300; // twips

} // namespace

// `categories` must not be null, because fillListAt and AddCode ask it for the current node. The
// panel starts hidden behind the list, and every signal of the list, page bar and panel is wired
// to the handlers below.
ArticlePane::ArticlePane(CategoryPane* categories, QWidget* parent) : QWidget(parent), categories_(categories)
{
    setObjectName(QStringLiteral("ArticlePane"));
    m_lv1 = new QTreeWidget(this);
    m_lv1->setObjectName(QStringLiteral("Lv1"));
    m_hint = new EmptyListHint(m_lv1);
    SetupArticleList(m_lv1);
    // Mouse releases land on the list's viewport, not on the tree widget itself, so the filter is
    // set there and eventFilter can pass them to Lv1_MouseUp.
    m_lv1->viewport()->installEventFilter(this);
    m_pageBar = new FrmPage(this);
    m_content = new FrmContent(this);
    // While the panel is hidden, isPanelOpen is false and confirmLeave lets every step through,
    // until an article or a new form slides in.
    m_content->hide();
    setMinimumSize(units::twipsToPx(6000), units::twipsToPx(4000));

    connect(m_lv1->header(), &QHeaderView::sectionClicked, this, &ArticlePane::Lv1_ColumnClick);
    connect(m_lv1, &QTreeWidget::itemDoubleClicked, this, [this] { Lv1_DblClick(); });
    // A right-click offers the row's own commands, never the window's menu.
    m_lv1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_lv1, &QWidget::customContextMenuRequested, this, &ArticlePane::Lv1_ContextMenu);
    // The settings signal brings the new page size and the previous one, which repage needs to
    // find the reader's place again.
    connect(&Settings::instance(), &Settings::pageSizeChanged, this, &ArticlePane::repage);
    // Choosing a page in the bar reloads the list at that page and puts the panel away.
    connect(m_pageBar, &FrmPage::pageRequested, this, &ArticlePane::ShowInfo);
    // Add and update share one handler. The index (0 for add, 1 for update) is checked against the
    // form's mode before anything is stored.
    connect(m_content, &FrmContent::addClicked, this, [this] { CmdADUP_Click(0); });
    connect(m_content, &FrmContent::updateClicked, this, [this] { CmdADUP_Click(1); });
    connect(m_content, &FrmContent::deleteClicked, this, &ArticlePane::CmdDel_Click);
    connect(m_content, &FrmContent::backClicked, this, &ArticlePane::CmdBack_Click);
    connect(m_content, &FrmContent::printClicked, this, &ArticlePane::CmdPrint_Click);
    // A double click on the panel acts like its back command, so it too asks about unsaved changes
    // first.
    connect(m_content, &FrmContent::doubleClicked, this, &ArticlePane::CmdBack_Click);
    connect(m_content, &FrmContent::previousClicked, this, &ArticlePane::Lbl_Previous_Click);
    connect(m_content, &FrmContent::nextClicked, this, &ArticlePane::Lbl_Next_Click);
    layoutPanes();
}

void ArticlePane::CmdPrint_Click()
{
    Q_EMIT printRequested(m_content->editedId());
}

QString ArticlePane::caption() const
{
    // The window's title serves as the caption of every message box and data-error report raised
    // from this pane.
    return window()->windowTitle();
}

void ArticlePane::layoutPanes()
{
    // The panel covers the whole pane; the page bar stands under its text, and the list ends where
    // the text does.
    m_content->resize(size());
    const contentlayout::Fields fields =
        m_content->arrange(treeShown_, contentInset_, units::pxToTwips(m_pageBar->sizeHint().height()));
    const QRect bar = units::twipsToPx(fields.FrmPage);
    m_pageBar->setGeometry(bar);
    // QRect::bottom() is one pixel short of the edge, so bottom()+1 is where the text field ends.
    // qMax keeps the height from going negative when the pane is tiny.
    m_lv1->setGeometry(0, 0, width(), qMax(0, units::twipsToPx(fields.txtContent.bottom() + 1)));
    // An open panel sits exactly over the list. A closed one starts just past the list's right
    // edge, and since the list is as wide as the pane, that is out of view.
    m_content->move(isPanelOpen() ? m_lv1->x() : m_lv1->x() + m_lv1->width(), m_lv1->y());
    m_pageBar->raise();
}

void ArticlePane::setArrangement(bool treeShown, int contentInset)
{
    treeShown_ = treeShown;
    contentInset_ = contentInset;
    layoutPanes();
}

void ArticlePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutPanes();
}

bool ArticlePane::event(QEvent* event)
{
    // The page bar asks for another height when its rows change (paging under the list, none
    // under an open article, the search note); the panes are placed by hand, so place them again.
    if (event->type() == QEvent::LayoutRequest)
        layoutPanes();
    return QWidget::event(event);
}

int ArticlePane::openedLeft() const
{
    return units::pxToTwips(m_lv1->x());
}

int ArticlePane::closedLeft() const
{
    return units::pxToTwips(m_lv1->x() + m_lv1->width());
}

bool ArticlePane::isPanelOpen() const
{
    // ShowFra hides the panel once it has been put away. Asking about visibility relative to this
    // pane gives the same answer even while the window itself is hidden or minimized.
    return m_content->isVisibleTo(const_cast<ArticlePane*>(this));
}

void ArticlePane::ShowFra(QWidget* panel, int targetTwips, bool show)
{
    // The slide starts from wherever the panel stands now, so an interrupted or repeated call
    // still ends at the target.
    int left = units::pxToTwips(panel->x());
    m_pageBar->showPaging(show);
    if (!show) {
        // The panel is shown and raised before it moves so that each step is seen over the list,
        // and the page bar is raised again to stay above the panel.
        panel->show();
        panel->raise();
        m_pageBar->raise();
        // Sliding left from 9000 to 0 moves the panel to 9000, 8700, … 300, and then the final
        // exact move puts it at 0.
        for (; left > targetTwips; left -= SlideStep)
            panel->move(units::twipsToPx(left), panel->y());
        // The last step may pass the target; the panel ends exactly over the list.
        panel->move(units::twipsToPx(targetTwips), panel->y());
        return;
    }
    // Sliding right from 0 to 9000 moves the panel to 0, 300, … 8700; then the final move and the
    // hide follow, which turns isPanelOpen false.
    for (; left < targetTwips; left += SlideStep)
        panel->move(units::twipsToPx(left), panel->y());
    // Put away, the panel acts on no article until one is opened or chosen again.
    if (panel == m_content)
        m_content->setEditing(std::nullopt);
    panel->move(units::twipsToPx(targetTwips), panel->y());
    panel->hide();
}

void ArticlePane::closePanel()
{
    // Nothing is asked here: callers that may lose typing call confirmLeave before this.
    ShowFra(m_content, closedLeft(), true);
}

void ArticlePane::ShowInfo()
{
    fillList();
    closePanel();
}

void ArticlePane::fillList()
{
    fillListAt(m_pageBar->pageNumber());
}

void ArticlePane::fillListAt(int page)
{
    // The flag is set before the load, so later page-size changes relist even when this load
    // fails.
    m_listFilled = true;
    QTreeWidgetItem* node = categories_->currentNode();
    const QString key = nodes::Key(node);
    const std::optional<NodeKind> kind = nodes::Kind(key);
    // The list is cleared outside the data command, so a failed load leaves an empty list rather
    // than the previous rows.
    m_lv1->clear();
    RunDataCommand(
        [&] {
            // An active search wins over the tree's selection.
            if (m_searchMode) {
                showSearchHits(page);
                return;
            }
            // The root lists every article (board "0", class "0"), a board lists its own number
            // with class "0", and a class lists its parent board with its own number. A class
            // without a parent, or any other node, leaves the list empty.
            if (kind == NodeKind::Tavix)
                ShowList(QStringLiteral("0"), QStringLiteral("0"), m_lv1, page, *m_pageBar);
            else if (kind == NodeKind::Board)
                ShowList(QStringLiteral("0"), nodes::Number(key), m_lv1, page, *m_pageBar);
            else if (kind == NodeKind::Class && node->parent())
                ShowList(nodes::Number(nodes::Key(node->parent())), nodes::Number(key), m_lv1, page,
                         *m_pageBar);
        },
        caption());
    // The search note follows the mode whether or not the data command succeeded.
    m_pageBar->showSearchNote(m_searchMode ? std::optional<QString>(m_search.keyword) : std::nullopt);
}

void ArticlePane::showSearch(const search::Request& request)
{
    if (!confirmLeave())
        return;
    // The request is kept before listing because showSearchHits reads it from the member.
    m_search = request;
    const bool listed = RunDataCommand([&] { showSearchHits(1); }, caption());
    closePanel();
    // A failed first page turns search mode off, so the page links go back to the tree's node
    // instead of the old search.
    m_searchMode = listed;
    m_pageBar->showSearchNote(listed ? std::optional<QString>(m_search.keyword) : std::nullopt);
}

void ArticlePane::showSearchHits(int page)
{
    // A search with "包括附件" lists the articles found through an attachment too, each naming it.
    if (m_search.attachments) {
        ShowFindRows(m_search, m_lv1, page, *m_pageBar);
        return;
    }
    ShowFindList(m_search, m_lv1, page, *m_pageBar);
    // The plain hit list gets the keyword tips. Rows found through attachments carry their own
    // attachment data instead.
    ShowHitTips(m_lv1, m_search.keyword);
}

void ArticlePane::refreshCategoryNames()
{
    RunDataCommand([&] { RefreshCategoryColumn(m_lv1); }, caption());
}

void ArticlePane::refreshCodeTotal()
{
    RunDataCommand([&] { ShowCodeTotal(*m_pageBar); }, caption());
}

void ArticlePane::listAll()
{
    // Unlike fillList, the load is not wrapped in RunDataCommand. Because of the flag, a later
    // page-size change relists through fillListAt, which follows the tree's current node.
    m_listFilled = true;
    ShowList(QStringLiteral("0"), QStringLiteral("0"), m_lv1, m_pageBar->pageNumber(), *m_pageBar);
}

void ArticlePane::repage(int size, int previous)
{
    // Nothing is listed before the start sequence loads the first page.
    if (!m_listFilled)
        return;
    // The page that holds the first article shown until now, so the reader keeps his place.
    const int firstShown = (qMax(m_pageBar->pageNumber(), 1) - 1) * previous;
    fillListAt(firstShown / size + 1);
}

void ArticlePane::clearList()
{
    m_lv1->clear();
}

void ArticlePane::resetPage()
{
    m_pageBar->resetPage();
}

void ArticlePane::applyListLook(bool gridLines, std::optional<quint32> backColor,
                                const std::optional<QString>& picture)
{
    // Grid lines are always set, while colour and picture change only when given, so a missing
    // setting keeps the list's current look.
    SetGridLines(m_lv1, gridLines);
    if (backColor)
        SetListBackColor(m_lv1, *backColor);
    if (picture)
        SetListPicture(m_lv1, *picture);
}

bool ArticlePane::gridLines() const
{
    return GridLines(m_lv1);
}

void ArticlePane::setGridLines(bool on)
{
    SetGridLines(m_lv1, on);
}

void ArticlePane::setListBackColor(quint32 bgr)
{
    SetListBackColor(m_lv1, bgr);
}

bool ArticlePane::setListPicture(const QString& path)
{
    if (SetListPicture(m_lv1, path))
        return true;
    // A picture that fails to load is not left half-applied: the list goes back to no picture.
    ClearListPicture(m_lv1);
    return false;
}

void ArticlePane::setEmptyHint(const QString& text)
{
    m_hint->setText(text);
}

void ArticlePane::setPictures(const QPixmap& add, const QPixmap& remove)
{
    m_content->setPictures(add, remove);
}

void ArticlePane::AddCode()
{
    if (!confirmLeave())
        return;
    // A new form holds nothing stored, so the delete command is withdrawn at once.
    Q_EMIT deleteAvailable(false);
    // The new article gets its number from the library's RanID and the current time in the article
    // date format; no keyword is marked in a fresh form.
    m_content->showNewForm(Global::Lib().RanID(), appclock::now().toString(article::DateFormat));
    m_content->showKeyword(QString());
    ShowFra(m_content, openedLeft(), false);

    RunDataCommand(
        [&] {
            QTreeWidgetItem* node = categories_->currentNode();
            const std::optional<NodeKind> kind = nodes::Kind(nodes::Key(node));
            // The category boxes start from the tree's selection: nothing chosen for the root, the
            // board's name for a board, and both the parent board and the class for a class. Names
            // come from the node captions through nodes::Name.
            if (kind == NodeKind::Tavix)
                m_content->chooseCategory(std::nullopt, std::nullopt);
            else if (kind == NodeKind::Board)
                m_content->chooseCategory(nodes::Name(node->text(0)), std::nullopt);
            else if (kind == NodeKind::Class && node->parent())
                m_content->chooseCategory(nodes::Name(node->parent()->text(0)), nodes::Name(node->text(0)));
        },
        caption());

    // The page box goes back to the first page, so the list shown when the form is closed through
    // ShowInfo starts at page 1.
    m_pageBar->resetPage();
    m_content->focusTitle();
}

void ArticlePane::OpenArticle()
{
    // confirmLeave may save and refill the list, so the row to open is read only after it.
    if (m_lv1->topLevelItemCount() == 0 || !confirmLeave())
        return;
    // With no chosen row, the first row of the page is opened.
    QTreeWidgetItem* row = m_lv1->currentItem() ? m_lv1->currentItem() : m_lv1->topLevelItem(0);
    m_lv1->setCurrentItem(row);
    const QString id = row->text(0);
    bool found = false;
    // Column 0 of a row holds the article's number. A data error stops here with the panel as it
    // was. `found` is false when no stored article has that number.
    if (!RunDataCommand([&] { found = m_content->showArticle(id); }, caption()))
        return;
    if (!found) {
        articleGone();
        return;
    }
    ShowFra(m_content, openedLeft(), false);
    // The neighbour links are computed from the list while the row is current, and only then do
    // the panel's commands and the search place follow.
    ShowPageInfo();
    m_content->showArticleCommands(m_pageBar);
    showHitPlace(row);
}

void ArticlePane::showHitPlace(const QTreeWidgetItem* row)
{
    m_content->showKeyword(m_searchMode ? m_search.keyword : QString());
    // Outside search mode, and for rows that carry no attachment, the id is 0, and any earlier
    // attachment mark is cleared.
    const qint64 adjunctId = m_searchMode ? row->data(0, findrows::AttachmentIdRole).toLongLong() : 0;
    if (adjunctId == 0) {
        m_content->showAttachmentHit(0, QString());
        return;
    }
    const QString place = findrows::placeText(row->data(0, findrows::AttachmentNameRole).toString(),
                                              row->data(0, findrows::AttachmentPageRole).toInt());
    m_content->showAttachmentHit(adjunctId, place);
    Q_EMIT attachmentHitOpened(QStringLiteral("“%1”出现在%2").arg(m_search.keyword, place));
}

void ArticlePane::ShowPageInfo()
{
    const int count = m_lv1->topLevelItemCount();
    // Positions here count from 1. A missing current row gives -1 + 1 = 0, and then neither link
    // is filled.
    const int index = m_lv1->indexOfTopLevelItem(m_lv1->currentItem()) + 1;
    auto titleOf = [this](int row) { return GetArticleTitle(m_lv1->topLevelItem(row - 1)->text(0)); };
    std::optional<QString> previous, next;
    RunDataCommand(
        [&] {
            // With 5 rows at position 1, only `next` is filled, with the title of row 2. At
            // position 5, only `previous` is filled, with row 4's title. Titles come from the
            // store, so a data error leaves the rest empty.
            if (index > 1 && index <= count)
                previous = titleOf(index - 1);
            if (index >= 1 && index < count)
                next = titleOf(index + 1);
        },
        caption());
    m_content->setNeighbours(previous, next);
}

void ArticlePane::step(int delta)
{
    // Previous on the first row gives -1, and Next on the last gives the row count; both do
    // nothing.
    const int index = m_lv1->indexOfTopLevelItem(m_lv1->currentItem()) + delta;
    if (index < 0 || index >= m_lv1->topLevelItemCount())
        return;
    const QString neighbour = m_lv1->topLevelItem(index)->text(0);
    // Asked before the row moves: kept on the article, the links still lead to its neighbours.
    if (!confirmLeave())
        return;
    // A save on the way refills the list, and the saved article moves to the top: the neighbour is
    // found again by its number.
    QTreeWidgetItem* row = rowOf(neighbour);
    if (!row)
        return;
    m_lv1->setCurrentItem(row);
    // OpenArticle asks confirmLeave again. By then the changes were saved or let go, and the form
    // was marked unchanged.
    OpenArticle();
}

QTreeWidgetItem* ArticlePane::rowOf(const QString& id) const
{
    // This compares column 0 of each top-level row of the current page and returns the first
    // match.
    for (int row = 0; row < m_lv1->topLevelItemCount(); ++row) {
        if (m_lv1->topLevelItem(row)->text(0) == id)
            return m_lv1->topLevelItem(row);
    }
    return nullptr;
}

void ArticlePane::Lbl_Previous_Click()
{
    step(-1);
}

void ArticlePane::Lbl_Next_Click()
{
    step(+1);
}

void ArticlePane::articleGone()
{
    MsgBox(QStringLiteral("该文章已不存在！"), msgbox::Critical, caption());
    // ShowInfo refills the list and also puts the panel away, so the vanished article is no longer
    // shown.
    ShowInfo();
}

bool ArticlePane::fieldsComplete()
{
    const FormFields form = m_content->fields();
    // The title is checked before the content, and only the first empty field gets the message and
    // the focus.
    if (form.title.isEmpty()) {
        MsgBox(QStringLiteral("标题不能为空！"), msgbox::Critical, caption());
        m_content->focusTitle();
        return false;
    }
    if (form.content.isEmpty()) {
        MsgBox(QStringLiteral("内容不能为空！"), msgbox::Critical, caption());
        m_content->focusContent();
        return false;
    }
    return true;
}

bool ArticlePane::storeForm(const FormFields& form, const EditedArticle& edited)
{
    bool saved = false;
    const bool ran = RunDataCommand(
        [&] {
            // The tree's captions follow the stored counts through StoreEvents.
            saved = SaveArticle(edited.id, form.board, form.subCategory, form.title, form.author,
                                form.collection, form.derivation, form.content, nullptr, edited.isNew);
        },
        caption());
    // `ran` is false after RunDataCommand has already reported a data error. `saved` is false when
    // the store refused: for a new article its number already exists, and for an update the update
    // failed.
    if (!ran)
        return false;
    if (!saved) {
        MsgBox(edited.isNew ? QStringLiteral("该文章已存在！") : QStringLiteral("文章更新失败！"),
               msgbox::Critical, caption());
        return false;
    }
    m_content->markUnchanged();
    // Only an added article changes the total count shown in the page bar.
    if (edited.isNew)
        refreshCodeTotal();
    return true;
}

void ArticlePane::CmdADUP_Click(int index)
{
    // The field checks come before the mode check, so their messages appear even for the command
    // that does not match the form.
    if (!fieldsComplete())
        return;
    // Each command acts on its own kind of article only: add on a new form, update on a stored one.
    const std::optional<EditedArticle> edited = m_content->editing();
    if (!edited || edited->isNew != (index == 0))
        return;
    // An update asks for confirmation, while an add stores at once.
    if (!edited->isNew && MsgBox(QStringLiteral("确认要更新该文章吗？"), msgbox::YesNo | msgbox::Question,
                                 caption()) != msgbox::Yes)
        return;
    if (!storeForm(m_content->fields(), *edited))
        return;
    // After an update the user chooses whether to go back, with No as the default. After an add
    // the list is always shown again.
    if (!edited->isNew &&
        MsgBox(QStringLiteral("是否要返回列表？"), msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2,
               QStringLiteral("提示")) != msgbox::Yes)
        return;
    ShowInfo();
}

bool ArticlePane::saveBeforeLeaving()
{
    const std::optional<EditedArticle> edited = m_content->editing();
    if (!edited || !fieldsComplete() || !storeForm(m_content->fields(), *edited))
        return false;
    // The list behind the panel shows the saved title, or the new article among the others, and
    // keeps its row chosen so that the links still step from it.
    fillList();
    if (QTreeWidgetItem* row = rowOf(edited->id))
        m_lv1->setCurrentItem(row);
    return true;
}

bool ArticlePane::confirmLeave()
{
    if (!isPanelOpen() || !m_content->hasUnsavedChanges())
        return true;
    // One question at a time: a capture that comes while it is open (the clipboard timers) waits.
    if (askingToLeave_)
        return false;
    askingToLeave_ = true;
    // The guard clears the flag on every return below, including the save path.
    const auto asked = qScopeGuard([this] { askingToLeave_ = false; });
    const bool isNew = m_content->editing()->isNew;
    const int answer = MsgBox(isNew ? QStringLiteral("新文章还没有保存，是否保存？")
                                    : QStringLiteral("文章已修改，是否保存？"),
                              msgbox::YesNoCancel | msgbox::Question | msgbox::DefaultButton3, caption());
    if (answer == msgbox::Yes)
        return saveBeforeLeaving();
    if (answer == msgbox::No) {
        // A new article let go takes the files added to its form along: nothing else could
        // ever show or remove them.
        if (isNew)
            RunDataCommand([&] { attachments::discardUnsaved(m_content->editing()->id); }, caption());
        m_content->markUnchanged();
        return true;
    }
    return false;
}

bool ArticlePane::keepUnsavedTyping()
{
    // This is the same test that confirmLeave uses first: a closed panel or an unchanged form
    // leaves nothing to keep.
    if (!isPanelOpen() || !m_content->hasUnsavedChanges())
        return false;
    const FormFields typed = m_content->fields();
    // The draft keeps the form's number and mode with the typed fields and the time it was kept,
    // so reopenKeptTyping can tell a new article from a stored one.
    const DraftRow draft{m_content->editing()->id,
                         m_content->editing()->isNew,
                         typed.board,
                         typed.subCategory,
                         typed.title,
                         typed.author,
                         typed.collection,
                         typed.derivation,
                         typed.content,
                         appclock::now().toString(article::DateFormat)};
    // No message can be shown now: a failure is only logged.
    try {
        // DraftStore::keep reports failure by throwing, which is why it is called outside
        // RunDataCommand, whose reports need a message box.
        DraftStore::keep(draft);
        return true;
    } catch (const std::exception& e) {
        qCWarning(lcArticlePane) << "the unsaved typing could not be kept:" << e.what();
        return false;
    }
}

bool ArticlePane::reopenKeptTyping()
{
    std::optional<DraftRow> draft;
    // A data error or an empty draft store both mean there is nothing to reopen.
    if (!RunDataCommand([&] { draft = DraftStore::kept(); }, caption()) || !draft)
        return false;
    bool stored = false;
    if (!draft->isNew)
        RunDataCommand([&] { stored = m_content->showArticle(draft->articleId); }, caption());
    if (stored) {
        m_content->showArticleCommands(m_pageBar);
        // The list is not positioned on this article, so the panel offers no neighbour links.
        m_content->setNeighbours(std::nullopt, std::nullopt);
    } else {
        // A new article's form, or an article deleted since: the typing comes back as a new article.
        m_content->showNewForm(draft->isNew ? draft->articleId : Global::Lib().RanID(),
                               appclock::now().toString(article::DateFormat));
    }
    ShowFra(m_content, openedLeft(), false);
    m_content->restoreFields({draft->board, draft->subCategory, draft->title, draft->author,
                              draft->collection, draft->derivation, draft->content});
    // The form holds the typing now; it is kept again should the program have to end once more.
    RunDataCommand([] { DraftStore::clear(); }, caption());
    MsgBox(QStringLiteral("程序上次结束时（%1）有一篇文章没有保存，已把当时的内容放回编辑框。\r\n"
                          "请检查后保存；不需要时点“返回”并选择不保存。")
               .arg(draft->keptAt),
           msgbox::Information, caption());
    m_content->focusContent();
    return true;
}

void ArticlePane::CmdDel_Click()
{
    const bool fromPanel = isPanelOpen();
    // With the panel open, the delete acts on the form's article; otherwise it acts on the first
    // selected row, and with no such row nothing happens.
    QTreeWidgetItem* row = fromPanel ? nullptr : m_lv1->selectedItems().value(0);
    if (!fromPanel && !row)
        return;
    if (MsgBox(QStringLiteral("你确认要删除该文章吗？"),
               msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, caption()) != msgbox::Yes)
        return;
    // DeleteArticle removes the list's current row, so the selected row is made current first.
    if (row)
        m_lv1->setCurrentItem(row);
    // A new form deletes nothing: its number belongs to no stored article.
    const std::optional<EditedArticle>& edited = m_content->editing();
    const QString id = fromPanel ? (edited && !edited->isNew ? edited->id : QString()) : row->text(0);
    bool deleted = false;
    // No tree is passed, so the node captions are not touched here. The list is passed so that its
    // current row is removed on success.
    if (!RunDataCommand([&] { deleted = DeleteArticle(id, nullptr, m_lv1); }, caption()))
        return;
    if (!deleted) {
        articleGone();
        return;
    }
    relistAfterDelete();
    // No row is chosen now; deleting again needs a new choice.
    Q_EMIT deleteAvailable(false);
}

void ArticlePane::relistAfterDelete()
{
    // The page is read before ShowInfo. Example: if page 4 held one row and that row is deleted,
    // page 4 lists empty, so page 3 is chosen and listed again.
    const int page = m_pageBar->pageNumber();
    ShowInfo();
    // The only row of the last page went: the page before it is the last one now.
    if (m_lv1->topLevelItemCount() == 0 && page > 1) {
        m_pageBar->Page(page - 1);
        ShowInfo();
    }
    refreshCodeTotal();
}

void ArticlePane::CmdBack_Click()
{
    if (confirmLeave())
        closePanel();
}

void ArticlePane::Lv1_ColumnClick(int column)
{
    SortArticleList(m_lv1, column);
}

void ArticlePane::Lv1_MouseUp(Qt::MouseButton button)
{
    // While the panel shows an article, its commands act on that one, whatever row is chosen.
    if (button != Qt::LeftButton || m_lv1->topLevelItemCount() == 0 || !m_lv1->currentItem() || isPanelOpen())
        return;
    // With the panel closed, a chosen row becomes the form's stored article, so delete and print
    // act on it without opening it.
    m_content->setEditing(EditedArticle{m_lv1->currentItem()->text(0), false});
    Q_EMIT deleteAvailable(true);
}

void ArticlePane::Lv1_ContextMenu(const QPoint& at)
{
    // `at` is in the viewport's coordinates, which is what itemAt takes and what the viewport's
    // mapToGlobal converts. A click beside the rows shows no menu.
    QTreeWidgetItem* row = m_lv1->itemAt(at);
    if (!row)
        return;
    m_lv1->setCurrentItem(row);
    // While the panel is open, the menu still appears, but Lv1_MouseUp leaves the form's article
    // unchanged.
    Lv1_MouseUp(Qt::LeftButton);
    Q_EMIT rowMenuRequested(m_lv1->viewport()->mapToGlobal(at));
}

void ArticlePane::Lv1_DblClick()
{
    // The double-clicked row is already current, so OpenArticle opens it.
    if (m_lv1->topLevelItemCount() > 0)
        OpenArticle();
}

bool ArticlePane::eventFilter(QObject* watched, QEvent* event)
{
    // Only releases on the list's viewport are handled, and the event still goes on to the list
    // because the base filter's result is returned.
    if (m_lv1 && watched == m_lv1->viewport() && event->type() == QEvent::MouseButtonRelease)
        Lv1_MouseUp(static_cast<QMouseEvent*>(event)->button());
    return QWidget::eventFilter(watched, event);
}
