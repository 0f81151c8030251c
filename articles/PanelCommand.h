// SPDX-License-Identifier: MIT
#pragma once

// The article panel's commands, as the keyboard names them.
enum class PanelCommand { Print, Previous, Next, Back, Delete, Add, Update };
