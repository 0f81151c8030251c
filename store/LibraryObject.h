// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <memory>
#include <stdexcept>

class _Scrivlet;

// A library object that could not be created: unknown class name or missing library.
class LibraryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Creates an object by its class name ("ScrivletLib.Scrivlet"), loading its library from the
// program's own folder. Throws LibraryError on an unknown name or a missing library.
std::unique_ptr<_Scrivlet> CreateObject(const QString& progId);
