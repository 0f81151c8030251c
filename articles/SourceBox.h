// SPDX-License-Identifier: MIT
// The 来源 box holds the first characters of an address, as many as the article's row keeps; a
// longer address (a captured page with a long query) rides whole with the box for as long as the
// box still shows its start, so saving the form keeps all of it.
#pragma once

#include <QString>

class QLineEdit;

void SetSourceText(QLineEdit* box, const QString& address);

// The whole address when the box still shows its start, else what the box shows.
QString SourceText(const QLineEdit* box);
