# The notes window in the real program as a writer uses it in the first hour,
# through the accessibility tree and the pointer: typing after a layout switch
# goes on at the caret, the source opens where the preview was read, a tick
# below a line holding a carriage return writes its own box, a sweep over the
# sidebar opens nothing, a search refreshes when the open note is read again
# from disk, and a search shows the matching notes inside folders by name.
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from atspi_client import *

home = os.environ['QUILLMERE_HOME']
notes = os.path.join(home, 'Documents/Quillmere/Notes')
BUTTONS = ('push button',)
ROWS = ('tree item',)
TABS = ('page tab',)
LINES = 150


def path(name):
    return os.path.join(notes, name)


def read(name):
    with open(path(name), 'rb') as file:
        return file.read()


def write(name, data, later=0):
    os.makedirs(os.path.dirname(path(name)), exist_ok=True)
    with open(path(name), 'wb') as file:
        file.write(data)
    if later:
        moment = time.time() + later
        os.utime(path(name), (moment, moment))


def tabs():
    return sorted(name(e) for e in showing_elements() if role(e) in TABS)


def open_note(title):
    click(*centre_of(find(title, ROWS)))
    find(title, TABS)


find('No notes yet', ('filler', 'label'), timeout=20)
write('Long.md', '\n'.join(f'line {n:03}' for n in range(LINES)).encode())
write('Ticks.md', b'one&#13;two\n- [ ] a\n- [ ] b')
write('Fruit.md', b'apples')
for box in range(4):
    for n in range(3):
        write(f'Box {box}/Note {box * 3 + n}.md', b'plain text')
write('Box 2/Heron.md', b'a heron at dawn')
press('New Note', BUTTONS)  # lists the folder again
find('Long', ROWS, timeout=10)

# Typing after a layout switch goes on at the caret.
open_note('Long')
press('Edit', BUTTONS)
source = find('Note Source', ('text',))
focus(source)
caret_to_end(source)
type_text('END1')
press('Side-by-Side Preview', ('check box',))
focus(find('Note Source', ('text',)))
type_text('END2')
wait_for(lambda: read('Long.md').endswith(b'END1END2'), 'the typing at the end of the note')
assert read('Long.md').startswith(b'line 000\n'), read('Long.md')[:20]
passed('typing after switching to side by side goes on at the caret')

# From the preview scrolled down, the source opens at the lines being read.
press('Side-by-Side Preview', ('check box',))
press('Preview', BUTTONS)
preview = find('Note Preview', ('text',))
x, y = centre_of(preview)
for _ in range(12):
    click(x, y, button='b5c')
left, top, _, _ = preview.GetExtents(dbus.UInt32(0), dbus_interface='org.a11y.atspi.Component')
offset = int(preview.GetOffsetAtPoint(dbus.Int32(left + 60), dbus.Int32(top + 60), dbus.UInt32(0),
                                      dbus_interface=TEXT))
shown = text_of(preview)
read_line = int(re.findall(r'line (\d+)', shown[:offset + 9])[-1])
assert read_line > 20, f'the preview did not scroll ({read_line})'
shot('preview-scrolled')
press('Edit', BUTTONS)
focus(find('Note Source', ('text',)))
type_text('@')
wait_for(lambda: b'@line' in read('Long.md'), 'the typing in the note')
typed_line = int(re.search(rb'@line (\d+)', read('Long.md')).group(1))
assert read_line - 3 <= typed_line <= read_line + 3, (read_line, typed_line)
passed(f'from the preview at line {read_line}, typing in the source lands at line {typed_line}')

# A carriage return inside a line above the list never moves a tick to another box.
open_note('Ticks')  # a note opens in its preview
preview = find('Note Preview', ('text',))
before = read('Ticks.md')
click(*centre_of_character(preview, text_of(preview).index('\u2610  a')))
wait_for(lambda: read('Ticks.md') != before, 'the tick on disk')
assert read('Ticks.md') == b'one&#13;two\n- [x] a\n- [ ] b', read('Ticks.md')
passed('the box clicked is the box written')

# A press on a folder that sweeps over the notes opens none of them.
open_tabs = tabs()
folder = centre_of(find('Box 0', ROWS))
rows = [centre_of(find(title, ROWS)) for title in ('Fruit', 'Long', 'Ticks', 'Untitled')]
end = max(rows, key=lambda point: abs(point[1] - folder[1]))
mouse(*folder, 'abs')
time.sleep(0.2)
mouse(*folder, 'b1p')
steps = 12
for step in range(1, steps + 1):
    mouse(folder[0], folder[1] + (end[1] - folder[1]) * step // steps, 'abs')
    time.sleep(0.08)
mouse(folder[0], end[1], 'b1r')
time.sleep(0.6)
assert tabs() == open_tabs, (open_tabs, tabs())
passed('sweeping the sidebar from a folder opens no note')

# The search sees the open note read again from disk.
open_note('Fruit')
press('Edit', BUTTONS)
press('Search Notes', BUTTONS)
field = find('Search notes', ('text',))
focus(field)
type_text('kiwi')
find('No notes contain \u201ckiwi\u201d.', timeout=10)
source = find('Note Source', ('text',))
focus(source)
caret_to_end(source)
type_text(' mine')
wait_for(lambda: read('Fruit.md').endswith(b'mine'), 'the edit saved')
write('Fruit.md', b'a kiwi from elsewhere', later=2)
focus(source)
type_text(' too')
press('Keep My Edits as a Copy', BUTTONS)
wait_for(lambda: os.path.exists(path('Fruit (conflict).md')), 'the copy')
find('Fruit', ROWS, timeout=10)
assert not exists('No notes contain \u201ckiwi\u201d.')
shot('search-refreshed')
passed('the search shows the note read again from disk')
press('Close Search', BUTTONS)

# A search shows the notes it matches inside folders by name.
press('Search Notes', BUTTONS)
field = find('Search notes', ('text',))
focus(field)
type_text('heron')
find('Heron', ROWS, timeout=20)
assert exists('Box 2', ROWS) and not exists('Box 1', ROWS)
shot('search-in-folders')
passed('a search over foldered notes shows the matching note by name')
press('Close Search', BUTTONS)
find('Box 1', ROWS, timeout=10)
assert not exists('Heron', ROWS), 'closing the search closes the folder it opened'
passed('closing the search shows the folders as they were')
