// SPDX-License-Identifier: MIT
// One library object per test, created as every client creates it.
#pragma once

#include "lib/ScrivletLib.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

class LibTest : public ::testing::Test
{
protected:
    std::unique_ptr<_Scrivlet> lib{CreateScrivlet()};
};
