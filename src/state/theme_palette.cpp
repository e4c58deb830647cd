#include "state/theme_palette.h"

#include <QPalette>
#include <QWidget>

namespace qm {

namespace ThemePalette {

void apply(QWidget* widget, const ThemeColors& colors)
{
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, colors.background);
        palette.setColor(group, QPalette::WindowText, colors.text);
        palette.setColor(group, QPalette::Base, colors.editorBackground);
        palette.setColor(group, QPalette::AlternateBase, colors.tabBackground);
        palette.setColor(group, QPalette::Text, colors.editorText);
        palette.setColor(group, QPalette::Button, colors.tabBackground);
        palette.setColor(group, QPalette::ButtonText, colors.text);
        palette.setColor(group, QPalette::Highlight, colors.selection);
        palette.setColor(group, QPalette::HighlightedText, colors.editorText);
        palette.setColor(group, QPalette::ToolTipBase, colors.tabBackground);
        palette.setColor(group, QPalette::ToolTipText, colors.text);
        palette.setColor(group, QPalette::PlaceholderText, colors.lineNumbers);
    }
    palette.setColor(QPalette::Disabled, QPalette::Window, colors.background);
    palette.setColor(QPalette::Disabled, QPalette::Base, colors.editorBackground);
    QColor dimmed = colors.text;
    dimmed.setAlphaF(0.35f);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Text, dimmed);
    widget->setPalette(palette);
}

void fillBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}

}
