// SPDX-License-Identifier: MIT
#include "articles/ArticlePane.h"

#include "articles/ArticleList.h"
#include "articles/ArticleRecord.h"
#include "articles/ContentLayout.h"
#include "articles/Attachments.h"
#include "articles/FrmContent.h"
#include "articles/FrmPage.h"
#include "articles/LinkLabel.h"
#include "articles/Tag.h"
#include "categories/CategoryModel.h"
#include "categories/CategoryPane.h"
#include "categories/MainToolbar.h"
#include "categories/TreeNodes.h"
#include "controls/Button.h"
#include "lib/ScrivletLib.h"
#include "platform/clock/Clock.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/DataError.h"
#include "store/Global.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <optional>

namespace {

constexpr int SlideStep = 300; // twips

void selectText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// A link to a neighbouring row shows its title; without a neighbour it reads "无" and is disabled.
void setLink(LinkLabel* link, const std::optional<QString>& title)
{
    link->setText(title ? *title : QStringLiteral("无"));
    link->setToolTip(title ? *title : QString());
    link->setEnabled(title.has_value());
}

} // namespace

ArticlePane::ArticlePane(CategoryPane* categories, MainToolbar* toolbar, QWidget* parent)
    : QWidget(parent), categories_(categories), toolbar_(toolbar)
{
    setObjectName(QStringLiteral("ArticlePane"));
    Lv1 = new QTreeWidget(this);
    Lv1->setObjectName(QStringLiteral("Lv1"));
    SetupArticleList(Lv1);
    Lv1->viewport()->installEventFilter(this);
    pageBar = new FrmPage(this);
    content = new FrmContent(this);
    content->hide();
    setMinimumSize(units::twipsToPx(6000), units::twipsToPx(4000));

    connect(Lv1->header(), &QHeaderView::sectionClicked, this, &ArticlePane::Lv1_ColumnClick);
    connect(Lv1, &QTreeWidget::itemDoubleClicked, this, [this] { Lv1_DblClick(); });
    connect(pageBar, &FrmPage::pageRequested, this, &ArticlePane::ShowInfo);
    connect(content->CmdADUP[0], &Button::Click, this, [this] { CmdADUP_Click(0); });
    connect(content->CmdADUP[1], &Button::Click, this, [this] { CmdADUP_Click(1); });
    connect(content->CmdDel, &Button::Click, this, &ArticlePane::CmdDel_Click);
    connect(content->CmdBack, &Button::Click, this, &ArticlePane::CmdBack_Click);
    connect(content->CmdPrint, &Button::Click, this, &ArticlePane::CmdPrint_Click);
    connect(content, &FrmContent::doubleClicked, this, &ArticlePane::CmdBack_Click);
    connect(content->Lbl_Previous, &LinkLabel::Click, this, &ArticlePane::Lbl_Previous_Click);
    connect(content->Lbl_Next, &LinkLabel::Click, this, &ArticlePane::Lbl_Next_Click);
    layoutPanes();
}

void ArticlePane::CmdPrint_Click()
{
    Q_EMIT printRequested(Tag(content));
}

QString ArticlePane::caption() const
{
    return window()->windowTitle();
}

void ArticlePane::layoutPanes()
{
    // The panel covers the whole pane; the page bar stands under its text, and the list ends where
    // the text does.
    content->resize(size());
    const contentlayout::Fields fields =
        content->arrange(treeShown_, contentInset_, units::pxToTwips(pageBar->sizeHint().height()));
    const QRect bar = units::twipsToPx(fields.FrmPage);
    pageBar->setGeometry(bar);
    Lv1->setGeometry(0, 0, width(), qMax(0, units::twipsToPx(fields.txtContent.bottom() + 1)));
    content->move(isPanelOpen() ? Lv1->x() : Lv1->x() + Lv1->width(), Lv1->y());
    pageBar->raise();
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

int ArticlePane::openedLeft() const
{
    return units::pxToTwips(Lv1->x());
}

int ArticlePane::closedLeft() const
{
    return units::pxToTwips(Lv1->x() + Lv1->width());
}

bool ArticlePane::isPanelOpen() const
{
    return content->isVisibleTo(const_cast<ArticlePane*>(this));
}

void ArticlePane::ShowFra(QWidget* panel, int targetTwips, bool show)
{
    int left = units::pxToTwips(panel->x());
    pageBar->showPaging(show);
    if (!show) {
        panel->show();
        panel->raise();
        pageBar->raise();
        for (; left > targetTwips; left -= SlideStep)
            panel->move(units::twipsToPx(left), panel->y());
        // The last step may pass the target; the panel ends exactly over the list.
        panel->move(units::twipsToPx(targetTwips), panel->y());
        return;
    }
    for (; left < targetTwips; left += SlideStep)
        panel->move(units::twipsToPx(left), panel->y());
    SetTag(panel, QString());
    panel->move(units::twipsToPx(targetTwips), panel->y());
    panel->hide();
}

void ArticlePane::ShowInfo()
{
    QTreeWidgetItem* node = categories_->TV1->currentItem();
    const QString key = nodes::Key(node);
    categories_->NodeKind = nodes::Kind(key);
    Lv1->clear();
    const int page = pageBar->pageNumber();
    RunDataCommand(
        [&] {
            if (SearchMode) {
                if (ShowFindList)
                    ShowFindList(SearchSQL, Lv1, page);
                return;
            }
            const QString& kind = categories_->NodeKind;
            if (kind == QLatin1String("Tavix"))
                ShowList(QStringLiteral("0"), QStringLiteral("0"), Lv1, page, *pageBar);
            else if (kind == QLatin1String("Board"))
                ShowList(QStringLiteral("0"), nodes::Number(key), Lv1, page, *pageBar);
            else if (kind == QLatin1String("Class") && node->parent())
                ShowList(nodes::Number(nodes::Key(node->parent())), nodes::Number(key), Lv1, page, *pageBar);
        },
        caption());
    ShowFra(content, closedLeft(), true);
}

void ArticlePane::AddCode()
{
    content->CmdPrint->hide();
    content->CmdADUP[0]->show();
    content->CmdADUP[1]->hide();
    content->CmdDel->hide();
    content->CmdBack->move(content->CmdBack->x(), content->CmdDel->y());
    toolbar_->button(QStringLiteral("DelCode"))->setEnabled(false);

    content->setCaption(Global::Lib().RanID());
    // A new form belongs to no article yet; nothing in it may delete or update an older one.
    SetTag(content->txtTitle, QString());
    // A new identifier lists none, unless files were added to it before.
    RunDataCommand([&] { ListAttachments(content->captionId(), content->CbAdjunct); }, caption());
    content->LbDateAndTime->setText(appclock::now().toString(article::DateFormat));
    ShowFra(content, openedLeft(), false);

    for (QLineEdit* box : content->lineBoxes())
        box->clear();
    content->txtContent->clear();
    pageBar->Txt_Page->clear();

    RunDataCommand(
        [&] {
            QTreeWidgetItem* node = categories_->TV1->currentItem();
            const QString kind = nodes::Kind(nodes::Key(node));
            if (kind == QLatin1String("Tavix")) {
                content->CbBoard->setCurrentIndex(content->CbBoard->count() > 0 ? 0 : -1);
            } else if (kind == QLatin1String("Board")) {
                selectText(content->CbBoard, nodes::Name(node->text(0)));
                FillClassList(content->CbBoard->currentText(), content->CbClass);
                content->CbClass->setCurrentIndex(0);
            } else if (kind == QLatin1String("Class") && node->parent()) {
                selectText(content->CbBoard, nodes::Name(node->parent()->text(0)));
                FillClassList(content->CbBoard->currentText(), content->CbClass);
                selectText(content->CbClass, nodes::Name(node->text(0)));
            }
        },
        caption());

    setLink(content->Lbl_Previous, std::nullopt);
    setLink(content->Lbl_Next, std::nullopt);
    pageBar->Txt_Page->setText(QStringLiteral("1"));
    content->txtTitle->setFocus();
}

void ArticlePane::OpenArticle()
{
    if (Lv1->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* row = Lv1->currentItem() ? Lv1->currentItem() : Lv1->topLevelItem(0);
    Lv1->setCurrentItem(row);
    const QString id = row->text(0);
    content->setCaption(id);
    SetTag(content, id);
    bool found = false;
    if (!RunDataCommand(
            [&] {
                found = LoadArticle(id, content->CbBoard, content->CbClass, content->txtTitle,
                                    content->TxtAuthor, content->TxtCollection, content->TxtDerivation,
                                    content->LbDateAndTime, content->txtContent, content->CbAdjunct);
            },
            caption()))
        return;
    if (!found) {
        articleGone();
        return;
    }
    ShowFra(content, openedLeft(), false);
    ShowPageInfo();
    content->CmdPrint->show();
    content->CmdADUP[0]->hide();
    content->CmdADUP[1]->show();
    content->CmdDel->show();
    // The back button stands 500 twips above the top of the page bar, yet inside its column.
    QWidget* column = content->CmdBack->parentWidget();
    const int top = column->mapFrom(this, pageBar->mapTo(this, QPoint(0, 0))).y() - units::twipsToPx(500);
    const int lowest = column->height() - content->CmdBack->height();
    content->CmdBack->move(content->CmdBack->x(),
                           qMax(content->CmdPrint->y() + content->CmdPrint->height(), qMin(top, lowest)));
}

void ArticlePane::ShowPageInfo()
{
    const int count = Lv1->topLevelItemCount();
    const int index = Lv1->indexOfTopLevelItem(Lv1->currentItem()) + 1;
    auto titleOf = [this](int row) { return GetArticleTitle(Lv1->topLevelItem(row - 1)->text(0)); };
    std::optional<QString> previous, next;
    RunDataCommand(
        [&] {
            if (index > 1 && index <= count)
                previous = titleOf(index - 1);
            if (index >= 1 && index < count)
                next = titleOf(index + 1);
        },
        caption());
    setLink(content->Lbl_Previous, previous);
    setLink(content->Lbl_Next, next);
}

void ArticlePane::step(int delta)
{
    const int index = Lv1->indexOfTopLevelItem(Lv1->currentItem()) + delta;
    if (index < 0 || index >= Lv1->topLevelItemCount())
        return;
    Lv1->setCurrentItem(Lv1->topLevelItem(index));
    OpenArticle();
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
    ShowInfo();
}

void ArticlePane::CmdADUP_Click(int index)
{
    if (content->txtTitle->text().isEmpty()) {
        MsgBox(QStringLiteral("标题不能为空！"), msgbox::Critical, caption());
        content->txtTitle->setFocus();
        return;
    }
    if (content->txtContent->toPlainText().isEmpty()) {
        MsgBox(QStringLiteral("内容不能为空！"), msgbox::Critical, caption());
        content->txtContent->setFocus();
        return;
    }
    auto save = [this](const QString& id, bool add) {
        bool saved = false;
        const bool ran = RunDataCommand(
            [&] {
                saved = SaveArticle(id, content->CbBoard->currentText(), content->CbClass->currentText(),
                                    content->txtTitle->text(), content->TxtAuthor->text(),
                                    content->TxtCollection->text(), content->TxtDerivation->text(),
                                    content->txtContent->toPlainText(), categories_->TV1, add);
            },
            caption());
        return ran ? std::optional<bool>(saved) : std::nullopt;
    };
    if (index == 0) {
        const auto saved = save(content->captionId(), true);
        if (!saved)
            return;
        if (!*saved) {
            MsgBox(QStringLiteral("该文章已存在！"), msgbox::Critical, caption());
            return;
        }
    } else {
        if (MsgBox(QStringLiteral("确认要更新该文章吗？"), msgbox::YesNo | msgbox::Question, caption()) !=
            msgbox::Yes)
            return;
        const auto saved = save(Tag(content), false);
        if (!saved)
            return;
        if (!*saved) {
            MsgBox(QStringLiteral("文章更新失败！"), msgbox::Critical, caption());
            return;
        }
        if (MsgBox(QStringLiteral("是否要返回列表？"),
                   msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2,
                   QStringLiteral("提示")) != msgbox::Yes)
            return;
    }
    ShowInfo();
}

void ArticlePane::CmdDel_Click()
{
    const bool fromPanel = isPanelOpen();
    QTreeWidgetItem* row = fromPanel ? nullptr : Lv1->selectedItems().value(0);
    if (!fromPanel && !row)
        return;
    if (MsgBox(QStringLiteral("你确认要删除该文章吗？"),
               msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, caption()) != msgbox::Yes)
        return;
    if (row)
        Lv1->setCurrentItem(row);
    const QString id = fromPanel ? Tag(content->txtTitle) : row->text(0);
    bool deleted = false;
    if (!RunDataCommand([&] { deleted = DeleteArticle(id, categories_->TV1, Lv1); }, caption()))
        return;
    if (!deleted) {
        articleGone();
        return;
    }
    if (fromPanel)
        ShowFra(content, closedLeft(), true);
    else
        Lv1->clearSelection();
    // No row is chosen now; deleting again needs a new choice.
    toolbar_->button(QStringLiteral("DelCode"))->setEnabled(false);
}

void ArticlePane::CmdBack_Click()
{
    ShowFra(content, closedLeft(), true);
}

void ArticlePane::Lv1_ColumnClick(int column)
{
    SortArticleList(Lv1, column);
}

void ArticlePane::Lv1_MouseUp(Qt::MouseButton button)
{
    if (button != Qt::LeftButton || Lv1->topLevelItemCount() == 0 || !Lv1->currentItem())
        return;
    SetTag(content, Lv1->currentItem()->text(0));
    toolbar_->button(QStringLiteral("DelCode"))->setEnabled(true);
}

void ArticlePane::Lv1_DblClick()
{
    if (Lv1->topLevelItemCount() > 0)
        OpenArticle();
}

bool ArticlePane::eventFilter(QObject* watched, QEvent* event)
{
    if (Lv1 && watched == Lv1->viewport() && event->type() == QEvent::MouseButtonRelease)
        Lv1_MouseUp(static_cast<QMouseEvent*>(event)->button());
    return QWidget::eventFilter(watched, event);
}
