// SPDX-License-Identifier: MIT
#include "articles/FrmContent.h"
#include "articles/SourceBox.h"

#include "articles/ArticleRecord.h"
#include "articles/Attachments.h"
#include "articles/ContentLayout.h"
#include "articles/HitHighlight.h"
#include "articles/LinkLabel.h"
#include "articles/ReadingView.h"
#include "categories/CategoryModel.h"
#include "controls/Button.h"
#include "platform/ui/Units.h"
#include "store/DataErrorBox.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// The box is created without a parent; the constructor parents it later in tab order.
QLineEdit* box(const char* name, int maxLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

Button* command(const QString& caption, const char* name)
{
    auto* button = new Button(caption);
    button->setObjectName(QLatin1String(name));
    // Every command button gets the same fixed size, 1050 by 375 twips, which matches the width of
    // the attachment box above it.
    button->setFixedSize(units::twipsToPx(1050), units::twipsToPx(375));
    return button;
}

void selectText(QComboBox* box, const QString& text)
{
    // Only an exact text match is chosen; when there is none, the current selection stays.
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

FrmContent::FrmContent(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("FrmContent"));
    setAutoFillBackground(true);
    // The caption stays empty until showNewForm or showArticle puts an identifier into it.
    setCaption(QString());

    m_txtTitle = box("txtTitle", 50);
    m_txtAuthor = box("TxtAuthor", 100);
    m_txtCollection = box("TxtCollection", 100);
    m_txtDerivation = box("TxtDerivation", 100);
    m_cbBoard = new QComboBox;
    m_cbBoard->setObjectName(QStringLiteral("CbBoard"));
    m_cbClass = new QComboBox;
    m_cbClass->setObjectName(QStringLiteral("CbClass"));
    m_lbDate = new QLabel(QStringLiteral("日期："));
    m_lbDate->setObjectName(QStringLiteral("LbDate"));
    m_lbDateAndTime = new QLabel;
    m_lbDateAndTime->setObjectName(QStringLiteral("LbDateAndTime"));
    m_cbAdjunct = new QComboBox;
    m_cbAdjunct->setObjectName(QStringLiteral("CbAdjunct"));
    m_txtContent = new QPlainTextEdit;
    m_txtContent->setObjectName(QStringLiteral("txtContent"));
    // The highlighter marks keyword hits in the text box; setView below lets it mark them in the
    // reading view too.
    m_hits = new HitHighlight(m_txtContent, this);

    auto label = [this](const QString& text, const char* name) {
        auto* lab = new QLabel(text, this);
        lab->setObjectName(QLatin1String(name));
        return lab;
    };
    m_labTitle = label(QStringLiteral("标题："), "LabTitle");
    m_labAuthor = label(QStringLiteral("作者："), "LabAuthor");
    m_labBoard = label(QStringLiteral("类别："), "LabBoard");
    m_labClass = label(QStringLiteral("子类："), "LabClass");
    m_labDerivation = label(QStringLiteral("来源："), "LabDerivation");
    m_labCollection = label(QStringLiteral("收藏人："), "LabCollection");
    // Parented in reading order, which is also the order Tab walks.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_txtTitle, m_txtAuthor, m_cbBoard, m_cbClass, m_lbDate,
                                         m_lbDateAndTime, m_txtDerivation, m_txtCollection, m_txtContent})
        w->setParent(this);

    // The add button and the update button sit at the same place, row 1; at any time showNewForm
    // and showArticleCommands keep only one of them shown.
    m_cmdADUP[0] = command(QStringLiteral("添加(&A)"), "CmdADUP0");
    m_cmdADUP[1] = command(QStringLiteral("更新(&U)"), "CmdADUP1");
    m_cmdDel = command(QStringLiteral("删除(&D)"), "CmdDel");
    m_cmdPrint = command(QStringLiteral("打印(&V)"), "CmdPrint");
    m_cmdBack = command(QStringLiteral("返回(&B)"), "CmdBack");
    // The buttons sit at set places in their column: the two save buttons share one place, and the
    // back button moves between the delete button's place and the foot of the column.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("FrmInfo"));
    // Each button sits at 80 pixels plus its row times 500 twips, so row 1 is one step below the
    // attachment box.
    const int step = units::twipsToPx(500);
    auto* attachments = new QLabel(QStringLiteral("附件："), column);
    attachments->move(0, 0);
    m_cbAdjunct->setParent(column);
    m_cbAdjunct->setGeometry(0, 20, units::twipsToPx(1050), 24);
    Button* placed[] = {m_cmdADUP[0], m_cmdADUP[1], m_cmdDel, m_cmdPrint, m_cmdBack};
    const int rows[] = {1, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        placed[i]->setParent(column);
        placed[i]->move(0, 80 + rows[i] * step); // below the attachment buttons
    }
    // The update button starts hidden, and this is also what makes isNewForm true until
    // showArticleCommands runs.
    m_cmdADUP[1]->hide();

    m_column = column;
    column->setParent(this);

    m_lblPrevious = new LinkLabel(QStringLiteral("无"), true);
    m_lblPrevious->setObjectName(QStringLiteral("Lbl_Previous"));
    m_lblNext = new LinkLabel(QStringLiteral("无"), true);
    m_lblNext->setObjectName(QStringLiteral("Lbl_Next"));
    m_links = new QWidget(this);
    m_links->setObjectName(QStringLiteral("LinksRow"));
    auto* links = new QHBoxLayout(m_links);
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(new QLabel(QStringLiteral("上一条(P):")));
    links->addWidget(m_lblPrevious);
    links->addSpacing(24);
    links->addWidget(new QLabel(QStringLiteral("下一条(N):")));
    links->addWidget(m_lblNext);
    links->addStretch();

    m_reading = new ReadingView(this);
    m_reading->hide();
    m_hits->setView(m_reading);
    m_readingCommand = new QAction(QStringLiteral("阅读视图"), this);
    m_readingCommand->setObjectName(QStringLiteral("ReadingViewCommand"));
    m_readingCommand->setCheckable(true);
    m_readingCommand->setToolTip(QStringLiteral("显示排版后的文章和其中的图片（不访问网络）"));
    auto* readingButton = new QToolButton;
    readingButton->setObjectName(QStringLiteral("CmdReadingView"));
    readingButton->setDefaultAction(m_readingCommand);
    links->addWidget(readingButton);
    // setReadingView checks the action again itself; Qt does not send toggled when the state is
    // unchanged, so the two do not call each other in a loop.
    connect(m_readingCommand, &QAction::toggled, this, &FrmContent::setReadingView);
    // The view follows the text the form is given (an article opened, a capture filled in).
    connect(m_txtContent, &QPlainTextEdit::textChanged, this, [this] {
        if (readingViewShown()) {
            m_reading->showArticle(m_txtContent->toPlainText(), SourceText(m_txtDerivation));
            // The highlights are laid out again after each reload, since the reading view's
            // content has been replaced.
            m_hits->viewChanged();
        }
    });
    // Its source line follows the 来源 box: the whole address while the box shows its start.
    connect(m_txtDerivation, &QLineEdit::textChanged, this, [this] {
        if (readingViewShown()) {
            m_reading->showSource(SourceText(m_txtDerivation));
            m_hits->viewChanged();
        }
    });

    // currentIndexChanged also fires when the board is chosen in code, as in chooseCategory, so
    // those changes refill the sub-categories too.
    connect(m_cbBoard, &QComboBox::currentIndexChanged, this, &FrmContent::CbBoard_Change);
    connect(m_cmdADUP[0], &Button::Click, this, &FrmContent::addClicked);
    connect(m_cmdADUP[1], &Button::Click, this, &FrmContent::updateClicked);
    connect(m_cmdDel, &Button::Click, this, &FrmContent::deleteClicked);
    connect(m_cmdBack, &Button::Click, this, &FrmContent::backClicked);
    connect(m_cmdPrint, &Button::Click, this, &FrmContent::printClicked);
    connect(m_lblPrevious, &LinkLabel::Click, this, &FrmContent::previousClicked);
    connect(m_lblNext, &LinkLabel::Click, this, &FrmContent::nextClicked);
}

void FrmContent::showNewForm(const QString& id, const QString& date)
{
    // A new form offers only add and back: printing, updating and deleting need a stored article.
    m_cmdPrint->hide();
    m_cmdADUP[0]->show();
    m_cmdADUP[1]->hide();
    m_cmdDel->hide();
    // The back button moves up into the delete button's place, which the hidden delete button
    // leaves empty.
    m_cmdBack->move(m_cmdBack->x(), m_cmdDel->y());
    setCaption(id);
    // A new form belongs to no stored article; nothing in it may delete or update an older one.
    m_editing = EditedArticle{id, true};
    // A new identifier lists none, unless files were added to it before.
    RunDataCommand([&] { ListAttachments(id, m_cbAdjunct); }, window()->windowTitle());
    m_lbDateAndTime->setText(date);
    clearFields();
    // The baseline is taken after the fields are cleared, so any typing after this point counts
    // against an empty form.
    markUnchanged();
    setNeighbours(std::nullopt, std::nullopt);
}

void FrmContent::clearFields()
{
    for (QLineEdit* box : lineBoxes())
        box->clear();
    m_txtContent->clear();
}

bool FrmContent::showArticle(const QString& id)
{
    setCaption(id);
    m_editing = EditedArticle{id, false};
    const bool loaded = LoadArticle(id, m_cbBoard, m_cbClass, m_txtTitle, m_txtAuthor, m_txtCollection,
                                    m_txtDerivation, m_lbDateAndTime, m_txtContent, m_cbAdjunct);
    // The baseline moves only when the article loads; if loading fails, the previous baseline
    // stays.
    if (loaded)
        markUnchanged();
    return loaded;
}

void FrmContent::showArticleCommands(const QWidget* pageBar)
{
    m_cmdPrint->show();
    m_cmdADUP[0]->hide();
    m_cmdADUP[1]->show();
    m_cmdDel->show();
    QWidget* column = m_cmdBack->parentWidget();
    const QWidget* top = window();
    // The top edge of the page bar is mapped through the window into the column's coordinates, and
    // a place 500 twips above it is chosen.
    const int above = column->mapFrom(top, pageBar->mapTo(top, QPoint(0, 0))).y() - units::twipsToPx(500);
    const int lowest = column->height() - m_cmdBack->height();
    // The back button goes no lower than the foot of the column and no higher than the bottom of
    // the print button; when the two limits clash, the print limit wins.
    m_cmdBack->move(m_cmdBack->x(), qMax(m_cmdPrint->y() + m_cmdPrint->height(), qMin(above, lowest)));
}

void FrmContent::chooseCategory(const std::optional<QString>& board,
                                const std::optional<QString>& subCategory)
{
    if (!board) {
        // Without a board, the first board is chosen, or none if the box is empty; the
        // sub-category box is not set here.
        m_cbBoard->setCurrentIndex(m_cbBoard->count() > 0 ? 0 : -1);
        return;
    }
    selectText(m_cbBoard, *board);
    // The sub-categories are refilled directly from the board now shown, so the sub-category
    // chosen next comes from the new list.
    FillClassList(m_cbBoard->currentText(), m_cbClass);
    if (subCategory)
        selectText(m_cbClass, *subCategory);
    else
        m_cbClass->setCurrentIndex(0);
}

void FrmContent::setNeighbours(const std::optional<QString>& previous, const std::optional<QString>& next)
{
    setLink(m_lblPrevious, previous);
    setLink(m_lblNext, next);
}

FormFields FrmContent::fields() const
{
    // SourceText gives the whole address from the source box, not only the part the box shows.
    return {m_cbBoard->currentText(),   m_cbClass->currentText(), m_txtTitle->text(),
            m_txtAuthor->text(),        m_txtCollection->text(),  SourceText(m_txtDerivation),
            m_txtContent->toPlainText()};
}

void FrmContent::restoreFields(const FormFields& typed)
{
    // An empty board or sub-category counts as none: the first board, or the sub-category at index
    // 0.
    chooseCategory(typed.board.isEmpty() ? std::nullopt : std::optional<QString>(typed.board),
                   typed.subCategory.isEmpty() ? std::nullopt : std::optional<QString>(typed.subCategory));
    m_txtTitle->setText(typed.title);
    m_txtAuthor->setText(typed.author);
    m_txtCollection->setText(typed.collection);
    SetSourceText(m_txtDerivation, typed.derivation);
    m_txtContent->setPlainText(typed.content);
}

bool FrmContent::hasTypedText() const
{
    // Text that is only whitespace does not count as typed.
    if (!m_txtContent->toPlainText().trimmed().isEmpty())
        return true;
    for (const QLineEdit* box : lineBoxes()) {
        if (!box->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

bool FrmContent::hasUnsavedChanges() const
{
    // Before any article or new form is shown, there is nothing to save.
    if (!m_editing)
        return false;
    const FormFields now = fields();
    if (!m_editing->isNew)
        return now != m_kept;
    // A new form's category is preselected from the tree, not typed: only its texts count.
    auto texts = [](const FormFields& f) {
        return QStringList{f.title, f.author, f.collection, f.derivation, f.content};
    };
    // Worked case: a new form with no text whose files go from 0 to 1 is unsaved; so is one where
    // a title has been typed, while a form with no text and no new files is not.
    return (hasTypedText() && texts(now) != texts(m_kept)) || attachmentCount() > m_keptAttachments;
}

void FrmContent::markUnchanged()
{
    m_kept = fields();
    m_keptAttachments = attachmentCount();
}

int FrmContent::attachmentCount() const
{
    // The list's first item sums the files up; each file's item carries its stored name.
    int files = 0;
    for (int i = 0; i < m_cbAdjunct->count(); ++i)
        files += m_cbAdjunct->itemData(i).isValid() ? 1 : 0;
    return files;
}

bool FrmContent::isNewForm() const
{
    // The add button shows only on a new article's form.
    return !m_cmdADUP[0]->isHidden();
}

void FrmContent::setContentText(const QString& text)
{
    m_txtContent->setPlainText(text);
}

void FrmContent::setTitleAndSource(const QString& title, const QString& source)
{
    if (!title.isEmpty())
        m_txtTitle->setText(title.simplified());
    if (!source.isEmpty())
        SetSourceText(m_txtDerivation, source);
}

void FrmContent::focusTitle()
{
    m_txtTitle->setFocus();
}

void FrmContent::focusContent()
{
    m_txtContent->setFocus();
}

void FrmContent::setReadingView(bool on)
{
    // Setting the check keeps the action in step when this is called directly and not through the
    // action.
    m_readingCommand->setChecked(on);
    if (on) {
        m_reading->showArticle(m_txtContent->toPlainText(), SourceText(m_txtDerivation));
        // The reading view covers the text box exactly; arrange keeps it there after each resize.
        m_reading->setGeometry(m_txtContent->geometry());
        m_reading->show();
        m_reading->raise();
        m_hits->viewChanged();
    } else {
        m_reading->hide();
    }
}

bool FrmContent::readingViewShown() const
{
    return !m_reading->isHidden();
}

QWidget* FrmContent::dropTarget() const
{
    // Dropped items are taken by the text box's viewport, the widget that actually receives the
    // drop events.
    return m_txtContent->viewport();
}

void FrmContent::setPictures(const QPixmap& add, const QPixmap& remove)
{
    m_cmdADUP[0]->setPicture(add);
    m_cmdDel->setPicture(remove);
}

QWidget* FrmContent::commandColumn() const
{
    return m_cbAdjunct->parentWidget();
}

void FrmContent::refillSubCategories()
{
    // Unlike CbBoard_Change, this refill is not wrapped in RunDataCommand.
    FillClassList(m_cbBoard->currentText(), m_cbClass);
}

void FrmContent::CbBoard_Change()
{
    RunDataCommand([this] { FillClassList(m_cbBoard->currentText(), m_cbClass); }, window()->windowTitle());
}

void FrmContent::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The group box's own handling runs first; only a left double-click emits the signal.
    QGroupBox::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}

int FrmContent::captionHeight() const
{
    // The group box draws its caption in the top margin that its contents rectangle leaves out.
    return qMax(contentsRect().top(), fontMetrics().height());
}

contentlayout::Fields FrmContent::arrange(bool treeShown, int inset, int pageBarHeight)
{
    contentlayout::Frame frame;
    // Arrange works in twips, so every pixel measure is converted here; inset and pageBarHeight
    // arrive in twips already.
    frame.width = units::pxToTwips(width());
    frame.height = units::pxToTwips(height());
    frame.treeShown = treeShown;
    frame.inset = inset;
    frame.captionHeight = units::pxToTwips(captionHeight());
    // A row is as tall as the taller of a line box and a combo box, so both kinds fit in it.
    frame.rowHeight = units::pxToTwips(qMax(m_txtTitle->sizeHint().height(), m_cbBoard->sizeHint().height()));
    frame.pageBarHeight = pageBarHeight;
    // The date label is as wide as a full date and time in its font plus 4 pixels.
    frame.dateWidth = units::pxToTwips(
        m_lbDateAndTime->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 4);
    frame.dateLabelWidth = units::pxToTwips(m_lbDate->sizeHint().width());
    const contentlayout::Fields f = contentlayout::Arrange(frame);
    // A control that cannot take its place is left where it is; the others still move.
    const std::pair<QWidget*, QRect> places[] = {
        {m_labTitle, f.labTitle},
        {m_txtTitle, f.txtTitle},
        {m_labAuthor, f.labAuthor},
        {m_txtAuthor, f.TxtAuthor},
        {m_labBoard, f.labBoard},
        {m_cbBoard, f.CbBoard},
        {m_labClass, f.labClass},
        {m_cbClass, f.CbClass},
        {m_lbDate, f.LbDate},
        {m_lbDateAndTime, f.LbDateAndTime},
        {m_labDerivation, f.labDerivation},
        {m_txtDerivation, f.TxtDerivation},
        {m_labCollection, f.labCollection},
        {m_txtCollection, f.TxtCollection},
        {m_links, f.links},
        {m_txtContent, f.txtContent},
        {m_column, f.FrmInfo},
    };
    for (const auto& [widget, rect] : places)
        widget->setGeometry(units::twipsToPx(rect));
    // The reading view is laid over the text box again, since the text box may just have moved.
    m_reading->setGeometry(m_txtContent->geometry());
    return f;
}

int FrmContent::showKeyword(const QString& keyword)
{
    return m_hits->show(keyword);
}

void FrmContent::showAttachmentHit(qint64 adjunctId, const QString& place)
{
    // The tip is cleared first, so the place of an earlier hit does not linger; an id of 0, or one
    // not in the list, leaves the selection as it is.
    m_cbAdjunct->setToolTip(QString());
    const int index = m_cbAdjunct->findData(adjunctId);
    if (adjunctId == 0 || index < 0)
        return;
    m_cbAdjunct->setCurrentIndex(index);
    m_cbAdjunct->setToolTip(place);
}
