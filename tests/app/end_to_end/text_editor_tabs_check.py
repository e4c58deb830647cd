# The text editor's tab strip in the real program, used through the
# accessibility tree: each tab is a title button and a close button named
# after its file, the title says when the tab is edited, pressing a title
# selects the tab, and pressing a close button closes that tab alone.
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_client import *

BUTTONS = ('push button',)


def button_names(prefix=''):
    return sorted(name(e) for e in showing_elements() if role(e) == 'push button' and name(e).startswith(prefix))


def text_view():
    return next(e for e in showing_elements() if role(e) == 'text')


program()
press('Switch to Text Editor')
find('Untitled', BUTTONS, timeout=10)
find('Close Untitled', BUTTONS)
passed('a new window has one tab: "Untitled" and "Close Untitled"')

hidden = [name(e) for e in all_elements() if name(e) in ('New Note', 'New Heading', 'Note Source', 'Note Preview')]
assert not hidden, hidden
passed('the hidden notes pane is absent from the accessibility tree')

press('New Tab')
wait_for(lambda: button_names('Close Untitled') == ['Close Untitled'] * 2, 'a second tab')
focus(text_view())
type_text('second <b>&amp;</b>')
wait_for(lambda: 'Untitled, edited' in button_names(), 'the edited tab to say so')
assert text_of(text_view()) == 'second <b>&amp;</b>', text_of(text_view())
passed('typing into the new tab names its title "Untitled, edited"')
shot('text-editor-tabs-light')

# The first tab's title: the only "Untitled" left unedited.
press('Untitled', BUTTONS)
wait_for(lambda: text_of(text_view()) == '', 'the first tab to be shown')
passed('pressing a tab title selects that tab')

press('Toggle Theme')
shot('text-editor-tabs-dark')
press('Close Untitled', BUTTONS)
wait_for(lambda: button_names('Close Untitled') == ['Close Untitled'], 'the unedited tab to close')
wait_for(lambda: text_of(text_view()) == 'second <b>&amp;</b>', 'the edited tab to be shown')
assert button_names('Untitled') == ['Untitled, edited'], button_names('Untitled')
passed('pressing "Close Untitled" closes that tab and leaves the edited one')
