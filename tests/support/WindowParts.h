#pragma once

// The main window's own parts, found as a user's tools find them: by their
// kind and name among the window's children.
#include "app/panels/Panels.h"
#include "widgets/ResponsePane.h"

#include <QWidget>

inline ResponsePane& paneOf(const QWidget& window)
{
    return *window.findChild<ResponsePane*>(QStringLiteral("txtTerm"));
}

inline Panels& panelsOf(const QWidget& window)
{
    return *window.findChild<Panels*>(QString(), Qt::FindDirectChildrenOnly);
}
