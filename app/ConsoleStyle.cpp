/*
 * Fusion for everything, except that the toolbar extension arrow is drawn by an
 * OverflowArrowEngine in the widget's button-text colour.
 */
#include "app/ConsoleStyle.h"

#include "app/OverflowArrowEngine.h"

#include <QIcon>
#include <QStyleFactory>
#include <QWidget>

ConsoleStyle::ConsoleStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QIcon ConsoleStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon != SP_ToolBarHorizontalExtensionButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Without a widget, the colour comes from the style's standard palette.
    const QColor colour = (widget ? widget->palette() : standardPalette()).color(QPalette::ButtonText);
    return QIcon(new OverflowArrowEngine(colour));
}
