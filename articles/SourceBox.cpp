// SPDX-License-Identifier: MIT
#include "articles/SourceBox.h"

#include <QLineEdit>
#include <QVariant>

namespace {

constexpr char WholeAddress[] = "wholeAddress";

} // namespace

void SetSourceText(QLineEdit* box, const QString& address)
{
    // Before the text: whoever follows the box's changes reads the whole address with its start.
    box->setProperty(WholeAddress, address.size() > box->maxLength() ? QVariant(address) : QVariant());
    box->setText(address);
}

QString SourceText(const QLineEdit* box)
{
    const QString whole = box->property(WholeAddress).toString();
    const QString shown = box->text();
    return !shown.isEmpty() && whole.startsWith(shown) && shown.size() == box->maxLength() ? whole : shown;
}
