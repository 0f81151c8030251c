// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace report {

enum class ToolIcon {
    Contents,
    Print,
    Copy,
    Find,
    SinglePage,
    MultiplePages,
    ZoomOut,
    ZoomIn,
    PreviousPage,
    NextPage,
    Back,
    Forward,
    SaveAs,
    Close
};

// The pictures of the preview window's tools, drawn so they need no icon theme.
QIcon DrawToolIcon(ToolIcon kind);

} // namespace report
