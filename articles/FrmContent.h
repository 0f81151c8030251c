// SPDX-License-Identifier: MIT
// The article panel: one article's fields, its commands and the links to the neighbouring articles
// of the list. It slides over the article list; what its commands do is the article pane's work.
#pragma once

#include "articles/ContentLayout.h"
#include "articles/PanelCommand.h"

#include <QGroupBox>
#include <optional>

class Button;
class LinkLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class HitHighlight;
class QPlainTextEdit;
class QAction;
class ReadingView;

// The article the panel's commands act on: a new form's identifier (not stored yet) or a stored
// article's.
struct EditedArticle
{
    QString id;
    bool isNew = false;
};

// What the user typed into the form, as the save routine takes it.
struct FormFields
{
    QString board, subCategory, title, author, collection, derivation, content;
    bool operator==(const FormFields&) const = default;
};

class FrmContent : public QGroupBox
{
    Q_OBJECT
public:
    explicit FrmContent(QWidget* parent = nullptr);

    // "编号：" followed by the identifier.
    static QString CaptionPrefix() { return QStringLiteral("编号："); }
    // The identifier in the caption: its text from the fourth character on.
    QString captionId() const { return title().mid(3); }

    // The empty form for a new article numbered `id`: empty boxes, only the add and back commands,
    // no neighbours, the date given.
    void showNewForm(const QString& id, const QString& date);
    // True while the form is a new article's (its add command shows).
    bool isNewForm() const;
    // Loads the stored article into the form and records it as the edited one; false when it is gone.
    bool showArticle(const QString& id);
    // The commands of a stored article: update, delete, print, and back standing 500 twips above
    // `pageBar`, yet inside its column.
    void showArticleCommands(const QWidget* pageBar);
    // Picks the category of a new article: the first category when `board` is empty, else `board`
    // with its first sub-category, or `subCategory` when one is given.
    void chooseCategory(const std::optional<QString>& board, const std::optional<QString>& subCategory);
    // The neighbouring rows' titles; none reads "无" and disables its link.
    void setNeighbours(const std::optional<QString>& previous, const std::optional<QString>& next);

    const std::optional<EditedArticle>& editing() const { return m_editing; }
    // The edited article's identifier, empty when none is.
    QString editedId() const { return m_editing ? m_editing->id : QString(); }
    // A row chosen in the list while the panel is away becomes the article the commands act on.
    void setEditing(std::optional<EditedArticle> article) { m_editing = std::move(article); }

    FormFields fields() const;
    // Puts typing kept from an earlier run back into the boxes; it stays unsaved.
    void restoreFields(const FormFields& typed);
    // True when anything but spaces was typed into the content or one of the four line boxes.
    bool hasTypedText() const;
    // True when the form holds what no store has: a stored article whose fields differ from what was
    // loaded or last saved, or a new form with typed text.
    bool hasUnsavedChanges() const;
    // What the form shows now counts as kept: after a save, or when the user lets the changes go.
    void markUnchanged();
    void setContentText(const QString& text);
    // A captured page's title and address into the title and source boxes (each within its box's
    // length); an empty one leaves its box as it is.
    void setTitleAndSource(const QString& title, const QString& source);
    void focusTitle();
    void focusContent();
    // The reading view ("阅读视图"): the content shown formatted, with its pictures, over the
    // content box, which stays as it is underneath, and above it the whole source address. The
    // command toggles it.
    void setReadingView(bool on);
    bool readingViewShown() const;
    QAction* readingViewCommand() const { return m_readingCommand; }
    const ReadingView* readingView() const { return m_reading; }
    // Where files are dropped into the form.
    QWidget* dropTarget() const;
    // The pictures of the add and delete commands.
    void setPictures(const QPixmap& add, const QPixmap& remove);

    // The category and sub-category boxes, kept current by the category routines.
    QComboBox* categoryBox() const { return m_cbBoard; }
    QComboBox* subCategoryBox() const { return m_cbClass; }
    // Refills the sub-category box for the chosen category.
    void refillSubCategories();

    // The attachment list and the command column it stands in, for the attachment commands.
    QComboBox* attachmentList() const { return m_cbAdjunct; }
    QWidget* commandColumn() const;

    // A command takes a click while its control shows in the panel and is enabled; a control hidden
    // for the form's mode is withdrawn.
    bool commandAvailable(PanelCommand command) const;
    // Runs a command as a click on its control does.
    void runCommand(PanelCommand command);
    // Selects the whole article text.
    void selectAllContent();
    // Marks every place of a search's keyword in the text and goes to the first (F3 / Shift+F3 go
    // on); an empty keyword takes the marks away. Returns the places found.
    int showKeyword(const QString& keyword);
    HitHighlight* keywordPlaces() const { return m_hits; }
    // Chooses the attachment of row `adjunctId` in the attachment list and names `place` (which
    // attachment, which page) in its tooltip; nothing happens when the list does not hold it.
    void showAttachmentHit(qint64 adjunctId, const QString& place);
    // The form shows a stored article's update command.
    bool updateButtonShown() const;

    // Places the fields for the panel's present size (figures in twips: `inset` is how much narrower
    // than the panel the text is, `pageBarHeight` the height of the page bar under the text) and
    // returns where they went.
    contentlayout::Fields arrange(bool treeShown, int inset, int pageBarHeight);

Q_SIGNALS:
    void doubleClicked();
    void addClicked();
    void updateClicked();
    void deleteClicked();
    void backClicked();
    void printClicked();
    void previousClicked();
    void nextClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void setCaption(const QString& id) { setTitle(CaptionPrefix() + id); }
    void CbBoard_Change();
    void clearFields();
    QList<QLineEdit*> lineBoxes() const
    {
        return {m_txtTitle, m_txtAuthor, m_txtCollection, m_txtDerivation};
    }

    std::optional<EditedArticle> m_editing;
    // The fields as loaded, saved or given up last; typing back to them leaves nothing unsaved.
    FormFields m_kept;
    // How many files the form listed then: a new article's files belong to no article until it is saved.
    int m_keptAttachments = 0;
    int attachmentCount() const;
    QLineEdit* m_txtTitle = nullptr;        // txtTitle
    QLineEdit* m_txtAuthor = nullptr;       // TxtAuthor
    QLineEdit* m_txtCollection = nullptr;   // TxtCollection
    QLineEdit* m_txtDerivation = nullptr;   // TxtDerivation
    QPlainTextEdit* m_txtContent = nullptr; // txtContent
    HitHighlight* m_hits = nullptr;
    QComboBox* m_cbBoard = nullptr;            // CbBoard
    QComboBox* m_cbClass = nullptr;            // CbClass
    QLabel* m_lbDate = nullptr;                // LbDate
    QLabel* m_lbDateAndTime = nullptr;         // LbDateAndTime
    QComboBox* m_cbAdjunct = nullptr;          // CbAdjunct
    Button* m_cmdADUP[2] = {nullptr, nullptr}; // CmdADUP: 0 adds a new article, 1 saves changes
    Button* m_cmdDel = nullptr;                // CmdDel
    Button* m_cmdBack = nullptr;               // CmdBack
    Button* m_cmdPrint = nullptr;              // CmdPrint
    LinkLabel* m_lblPrevious = nullptr;        // Lbl_Previous
    LinkLabel* m_lblNext = nullptr;            // Lbl_Next
    int captionHeight() const;

    QLabel* m_labTitle = nullptr;      // "标题："
    QLabel* m_labAuthor = nullptr;     // "作者："
    QLabel* m_labBoard = nullptr;      // "类别："
    QLabel* m_labClass = nullptr;      // "子类："
    QLabel* m_labDerivation = nullptr; // "来源："
    QLabel* m_labCollection = nullptr; // "收藏人："
    QWidget* m_links = nullptr;        // the previous and next article
    QWidget* m_column = nullptr;       // FrmInfo: attachments and command buttons
    ReadingView* m_reading = nullptr;  // over txtContent while the reading view is on
    QAction* m_readingCommand = nullptr;
};
