/*
 * Translates theme color roles into QPalette roles and puts the result on widgets. palette() works
 * on a copy of the base it is given and touches no widget; apply() feeds it the widget's current
 * palette and sets what comes back, so roles the theme does not name keep their colors.
 */
#include "state/theme_palette.h"

#include <QPalette>
#include <QWidget>

namespace qm {

namespace ThemePalette {

QPalette palette(const ThemeColors& colors, QPalette base)
{
    // All three groups get the same colors, so a window that loses focus does not change its look.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        base.setColor(group, QPalette::Window, colors.background);
        base.setColor(group, QPalette::WindowText, colors.text);
        base.setColor(group, QPalette::Base, colors.editorBackground);
        base.setColor(group, QPalette::AlternateBase, colors.tabBackground);
        base.setColor(group, QPalette::Text, colors.editorText);
        base.setColor(group, QPalette::Button, colors.tabBackground);
        base.setColor(group, QPalette::ButtonText, colors.text);
        // The highlight is translucent in both themes, and selected text keeps the editor's text
        // color.
        base.setColor(group, QPalette::Highlight, colors.selection);
        base.setColor(group, QPalette::HighlightedText, colors.editorText);
        base.setColor(group, QPalette::ToolTipBase, colors.tabBackground);
        base.setColor(group, QPalette::ToolTipText, colors.text);
        base.setColor(group, QPalette::PlaceholderText, colors.lineNumbers);
        base.setColor(group, QPalette::Link, colors.tabSelected);
    }
    QColor dimmed = colors.text;
    dimmed.setAlphaF(0.35f);
    // These have to follow the loop, which gives the Disabled group full-strength text and would
    // overwrite them.
    base.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    base.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    base.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    // The style draws disabled text over a copy in this color, one pixel
    // off: in the dark theme a white copy made disabled menu entries look enabled.
    base.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    return base;
}

void apply(QWidget* widget, const ThemeColors& colors) { widget->setPalette(palette(colors, widget->palette())); }

void fillBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    // Without a group argument the color is set for the active, inactive and disabled states at
    // once.
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Plain child widgets do not paint their Window color by default; this turns it on.
    widget->setAutoFillBackground(true);
}

QColor secondaryText(const ThemeColors& colors)
{
    QColor color = colors.text;
    color.setAlphaF(0.55f);
    return color;
}

}

}
