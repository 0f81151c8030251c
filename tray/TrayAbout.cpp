// SPDX-License-Identifier: MIT
#include "tray/TrayAbout.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// Builds the name, version and link labels, then the OK button, and stacks them top to bottom in
// that order; each label gets an object name matching its field.
TrayAbout::TrayAbout(QWidget* parent) : QDialog(parent)
{
    const QString title = QLatin1String(Title);
    setObjectName(QStringLiteral("TrayAbout"));
    setWindowTitle(QStringLiteral("关于 Tavix ") + title + QStringLiteral(" 控件"));

    m_lblName = new QLabel(QStringLiteral("Tavix ") + title + QStringLiteral(" ActiveX 控件"), this);
    m_lblName->setObjectName(QStringLiteral("lblName"));
    QFont bold = m_lblName->font();
    bold.setBold(true);
    m_lblName->setFont(bold);
    // The version line comes from the class's Major, Minor and Revision constants, so with 1, 0
    // and 0 it reads "版本 1.0.0".
    m_lblVersion = new QLabel(QStringLiteral("版本 %1.%2.%3").arg(Major).arg(Minor).arg(Revision), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblLink = new QLabel(this);
    m_lblLink->setObjectName(QStringLiteral("lblLink"));
    m_lblLink->setTextFormat(Qt::RichText);
    // The href is linkTarget's fully encoded file URL, so spaces or other non-ASCII characters in
    // the program's directory stay inside the quoted attribute.
    m_lblLink->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                           .arg(linkTarget().toString(QUrl::FullyEncoded), QStringLiteral("说明文件")));
    // The link opens with the desktop's own program for it.
    m_lblLink->setOpenExternalLinks(false);
    // With external links off, a click emits linkActivated with the href text, which is turned
    // back into a URL here and opened.
    connect(m_lblLink, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    // The only button accepts and closes the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblName);
    layout->addWidget(m_lblVersion);
    layout->addWidget(m_lblLink);
    layout->addWidget(buttons);
}

// Reads back the text set in the constructor.
QString TrayAbout::nameLine() const
{
    return m_lblName->text();
}

QString TrayAbout::versionLine() const
{
    return m_lblVersion->text();
}

// Depends only on the application directory, not on any label, so the constructor can call it
// before the link label has text.
QUrl TrayAbout::linkTarget() const
{
    // The read-me beside the program, which the program's own help falls back to.
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Readme.txt"));
}
