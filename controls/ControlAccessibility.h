// SPDX-License-Identifier: MIT
// Tells assistive technology what the self-painted controls are: a push button and a check box
// with its state, each with a default action, so they can be used without a mouse.
#pragma once

namespace controlaccessibility {

// Installs the accessibility factory once per process; safe to call from every constructor.
void install();

} // namespace controlaccessibility
