// SPDX-License-Identifier: MIT
// What the engine keeps beside each table of the data file: its secondary indexes and the
// columns read through the text index. One list, for the program and for the engine's own
// benchmarks, which make files of the same shape without the stores.
#pragma once

#include "platform/jet/Jet.h"

#include <vector>

namespace schema {

inline std::vector<jet::TableLayout> TableLayouts()
{
    return {
        {"Article", {{"BoardID", "ClassID", "DateAndTime"}, {"DateAndTime"}}, {"Title", "Content"}},
        {"Adjunct", {{"StrID"}, {"BoardID", "ClassID"}}, {}},
        {"Board", {{"Type"}, {"Class"}}, {}},
        {"ScrivoraAttachmentPage", {{"AdjunctID"}, {"StrID"}}, {"Body"}},
    };
}

} // namespace schema
