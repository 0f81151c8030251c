// SPDX-License-Identifier: MIT
#include "JetTestSupport.h"
