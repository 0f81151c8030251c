// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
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

// Makes library objects with `factory` instead of loading the library; an empty function goes
// back to loading it. Tests use this to reach the library's dialog seam in their own process.
void SetObjectFactory(std::function<_Scrivlet*()> factory);
