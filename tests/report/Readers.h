// SPDX-License-Identifier: MIT
// Outside programs that read what the exports wrote: poppler's pdftotext and pdffonts, unrtf,
// Python's mail parser and headless Chromium. A test whose reader is missing skips.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's path, or empty when it is not installed.
QString FindReader(const QString& name);
// Runs a reader and returns its standard output, or nothing when it failed or took too long.
std::optional<QString> RunReader(const QString& program, const QStringList& args, int timeoutMs = 60000);
// Headless Chromium: the page's DOM after loading, and a screenshot of it.
std::optional<QString> ChromiumDom(const QString& file);
bool ChromiumScreenshot(const QString& file, const QString& png);
QString Chromium();

#define REQUIRE_READER(var, name)                                                                            \
    const QString var = FindReader(QStringLiteral(name));                                                    \
    if (var.isEmpty())                                                                                       \
    GTEST_SKIP() << name " is not installed (scripts/install-deps.sh installs it)"
