// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon, drawn in code so it scales cleanly.
QIcon AppIcon();

// The splash picture: the product name on a calm background.
QPixmap SplashPicture(qreal devicePixelRatio = 1.0);
